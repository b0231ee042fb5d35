/*
 * Builds a modal code entry dialog with masked fields whose Ok button is enabled only while every
 * field holds text. RunPinEntryDialog runs it on the stack and, on acceptance, moves the typed
 * codes into an EnteredCodes and empties the fields. In PUK mode a second field takes the new PIN,
 * and TakeCodes swaps the order so the new PIN lands in codes.first. The destructor clears the
 * fields again, so codes left in a cancelled dialog are wiped too.
 */
#include "app/pin_entry_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace app {

namespace {

// Digits, '*' and '#', at most 8 of them; the field's maximum length applies on top of this.
const QString kCodePattern = QStringLiteral("[0-9*#]{0,8}");

QString TitleFor(modem::PinDialogMode mode) {
    return mode == modem::PinDialogMode::Puk ? QStringLiteral("PUK") : QStringLiteral("PIN");
}

// Takes the text out of a field and empties it.
std::string TakeText(QLineEdit* field) {
    std::string text = field->text().toStdString();
    field->clear();
    return text;
}

}  // namespace

PinEntryDialog::PinEntryDialog(modem::PinDialogMode mode, int attemptsLeft, QWidget* parent)
    : QDialog(parent), mode_(mode) {
    setObjectName("pinEntry");
    setWindowTitle(TitleFor(mode));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* attempts = new QLabel(QStringLiteral("남은 횟수: %1").arg(attemptsLeft), this);
    attempts->setObjectName("attemptsLeft");
    layout->addWidget(attempts);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    if (mode == modem::PinDialogMode::Puk) {
        firstCode_ = AddCodeField(QStringLiteral("PUK"), "firstCode");
        form->addRow(QStringLiteral("PUK"), firstCode_);
        secondCode_ = AddCodeField(QStringLiteral("새 PIN"), "secondCode");
        form->addRow(QStringLiteral("새 PIN"), secondCode_);
    } else {
        firstCode_ = AddCodeField(QStringLiteral("PIN"), "firstCode");
        form->addRow(QStringLiteral("PIN"), firstCode_);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton_ = buttons->button(QDialogButtonBox::Ok);
    okButton_->setText(QStringLiteral("확인"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("취소"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Run once by hand: the fields start empty and no text change has fired yet, so Ok starts
    // disabled.
    UpdateOkButton();
}

PinEntryDialog::~PinEntryDialog() {
    firstCode_->clear();
    if (secondCode_) secondCode_->clear();
}

// Each field is owned by the dialog, masked, limited by the validator, and rechecks the Ok button
// on every edit.
QLineEdit* PinEntryDialog::AddCodeField(const QString& label, const QString& objectName) {
    auto* field = new QLineEdit(this);
    field->setObjectName(objectName);
    field->setAccessibleName(label);
    field->setEchoMode(QLineEdit::Password);
    field->setMaxLength(static_cast<int>(modem::kMaxCodeDigits));
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(kCodePattern), field));
    connect(field, &QLineEdit::textChanged, this, &PinEntryDialog::UpdateOkButton);
    return field;
}

// Example: in PUK mode with the PUK typed and the new PIN empty, complete is false and Ok stays
// disabled.
void PinEntryDialog::UpdateOkButton() {
    const bool complete =
        !firstCode_->text().isEmpty() && (!secondCode_ || !secondCode_->text().isEmpty());
    okButton_->setEnabled(complete);
}

void PinEntryDialog::TakeCodes(modem::EnteredCodes& codes) {
    // The first field (the PUK) goes to codes.second and the new PIN to codes.first; in PIN mode
    // codes.second is left untouched.
    if (mode_ == modem::PinDialogMode::Puk) {
        codes.second = TakeText(firstCode_);
        codes.first = TakeText(secondCode_);
    } else {
        codes.first = TakeText(firstCode_);
    }
}

modem::PinDialogResult RunPinEntryDialog(QWidget* parent, modem::PinDialogMode mode,
                                         int attemptsLeft, modem::EnteredCodes& codes) {
    PinEntryDialog dialog(mode, attemptsLeft, parent);
    // On cancel codes is not touched; the fields are still cleared by the destructor when dialog
    // goes out of scope.
    if (dialog.exec() != QDialog::Accepted) return modem::PinDialogResult::Cancelled;
    dialog.TakeCodes(codes);
    return modem::PinDialogResult::Entered;
}

}  // namespace app
