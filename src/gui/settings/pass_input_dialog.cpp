/*
 * Implements the modal access-code dialog that CPassInput::Ask runs. The constructor sizes the
 * dialog and builds a password field with a digits-only validator and two skin buttons. Check
 * passes the field's text to settings::AccessCodeAccepted for the dialog's mode: success records
 * accepted_ and closes the dialog, failure warns and waits for another try. Ask reads accepted_
 * after exec() returns, and reject clears it.
 */
#include "gui/settings/pass_input_dialog.h"

#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "gui/settings/skin_button.h"
#include "gui/shell/product_box.h"
#include "startup/application.h"
#include "ui/dialog_units.h"
#include "ui/skin_message_box.h"

namespace app {

namespace {

// The template: 182 x 65 dialog units in "Arial" 9; the buttons are placed
// in pixels below the field.
constexpr int kWidthUnits = 182;
constexpr int kHeightUnits = 65;
const QRect kCheckGeometry(100, 70, 100, 20);
const QRect kCloseGeometry(200, 70, 100, 20);
constexpr int kEditWidth = 180;
constexpr int kEditHeight = 22;
constexpr int kEditTop = 30;
constexpr int kMargin = 10;

// Takes the field's text and overwrites Qt's copy of it.
std::string TakeText(QLineEdit& edit) {
    // Unlike the settings window's TakeText, this version also clears the field, so every read
    // leaves it empty.
    QString text = edit.text();
    std::string bytes = text.toStdString();
    text.fill(QChar(0));
    edit.clear();
    return bytes;
}

}  // namespace

CPassInput::CPassInput(settings::AccessMode mode, QWidget* parent) : QDialog(parent), mode_(mode) {
    setObjectName(QString::number(kDialogId));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    setWindowTitle(QString::fromUtf8(kCaption));
    QFont font(QStringLiteral("Arial"), 9);
    setFont(font);
    const zui::DialogUnits units(font);
    // The size is the larger of the template size and what the buttons need. The close button ends
    // at x 299 and y 89, so the dialog is at least 310 by 100 pixels.
    const int width = std::max(units.ToPixelsX(kWidthUnits), kCloseGeometry.right() + 1 + kMargin);
    const int height =
        std::max(units.ToPixelsY(kHeightUnits), kCloseGeometry.bottom() + 1 + kMargin);
    setFixedSize(width, height);

    edit_ = new QLineEdit(this);
    edit_->setObjectName(QString::number(kCodeEdit));
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setAlignment(Qt::AlignHCenter);
    // Digits only: anything else is refused as it is typed or pasted.
    edit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit_));
    // The field is centred horizontally; for example, in a 310-pixel dialog the 180-pixel field
    // starts at x 65.
    edit_->setGeometry((width - kEditWidth) / 2, kEditTop, kEditWidth, kEditHeight);

    QPushButton* check = MakeSkinButton(this, kCheckButton, kCheckBitmap, "설정");
    check->setGeometry(kCheckGeometry);
    // As the default button, Check runs OnCheck when Enter is pressed in the field. The close
    // button is kept from becoming the default when it has the focus.
    check->setDefault(true);
    connect(check, &QPushButton::clicked, this, &CPassInput::OnCheck);
    QPushButton* close = MakeSkinButton(this, kCloseButton, kCloseBitmap, "종료");
    close->setGeometry(kCloseGeometry);
    close->setAutoDefault(false);
    // Close goes through the overridden reject, so accepted_ is cleared before the dialog ends.
    connect(close, &QPushButton::clicked, this, &CPassInput::reject);
    edit_->setFocus();
}

CPassInput::~CPassInput() {
    // The field is cleared when the dialog goes; the returned text is discarded.
    TakeText(*edit_);
}

bool CPassInput::Ask(settings::AccessMode mode, QWidget* parent) {
    CPassInput dialog(mode, parent);
    dialog.exec();
    // The dialog is on the stack, so accepted_ is read after exec() returns but before the dialog
    // is destroyed; exec()'s own return value is not used.
    return dialog.Accepted();
}

bool CPassInput::event(QEvent* event) {
    // The title switches to kActiveCaption each time the window is activated, and nothing in this
    // class switches it back.
    if (event->type() == QEvent::WindowActivate) setWindowTitle(QString::fromUtf8(kActiveCaption));
    return QDialog::event(event);
}

void CPassInput::OnCheck() {
    // The field is emptied as soon as its text is taken, so after a wrong code it is empty for the
    // next try.
    std::string typed = TakeText(*edit_);
    const bool accepted = settings::AccessCodeAccepted(mode_, typed);
    std::fill(typed.begin(), typed.end(), '\0');
    if (accepted) {
        // accepted_ is set before done() so that Ask sees it.
        accepted_ = true;
        done(QDialog::Accepted);
        return;
    }
    ShowProductBox(this, QString::fromUtf8(kWrongCode), QMessageBox::Warning);
    edit_->setFocus();
}

void CPassInput::reject() {
    accepted_ = false;
    done(QDialog::Rejected);
}

}  // namespace app
