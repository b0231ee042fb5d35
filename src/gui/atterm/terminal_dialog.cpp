/*
 * A fixed-size modem terminal dialog with a command line, send and clear buttons and an output
 * pane, all placed in dialog units of the mapped dialog font. The constructor opens the session
 * through a message-box service, creating its own when none is given. Sending or clearing updates
 * the session, then redraws the whole output pane from the session's output. The session is closed
 * both when the dialog is done and when it is destroyed.
 */
#include "gui/atterm/terminal_dialog.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "atterm/display_text.h"
#include "gui/atterm/edit_ex.h"
#include "gui/atterm/terminal_boxes.h"
#include "gui/atterm/terminal_icon.h"
#include "ui/dialog_units.h"
#include "ui/font_mapping.h"

namespace atterm {

namespace {

constexpr const char* kCaption = "Brisel";
constexpr const char* kAboutEntry = "Brisel 정보(&A)...";  // string 101
constexpr const char* kDialogFont = "MS Shell Dlg";
constexpr int kDialogFontPoints = 9;
constexpr int kDialogWidthDlu = 320;
constexpr int kDialogHeightDlu = 200;

struct ControlPlace {
    int x, y, width, height;  // dialog units
};
// Each place is given in dialog units and converted to pixels by Place, so the layout scales with
// the dialog font.
constexpr ControlPlace kCommandEditPlace{7, 7, 171, 14};
constexpr ControlPlace kSendButtonPlace{191, 7, 58, 14};
constexpr ControlPlace kClearButtonPlace{259, 7, 50, 14};
constexpr ControlPlace kOutputPanePlace{7, 30, 306, 163};

void Place(QWidget* control, const zui::DialogUnits& units, const ControlPlace& place) {
    control->setGeometry(units.ToPixels(place.x, place.y, place.width, place.height));
}

}  // namespace

TerminalDialog::TerminalDialog(platform::MessageBoxService* boxes, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    // ownBoxes_ keeps a service created here alive as long as the dialog; a service passed in by
    // the caller is not owned.
    if (boxes == nullptr) {
        ownBoxes_ = std::make_unique<TerminalBoxes>();
        boxes = ownBoxes_.get();
    }
    setObjectName(QStringLiteral("briselDialog"));
    setWindowTitle(QString::fromUtf8(kCaption));
    setWindowIcon(TerminalIcon());
    BuildControls();
    BuildSystemMenu();

    // A failed open shows nothing here; every command then answers with the
    // error text.
    portOpened_ = session_.Open(*boxes);
}

TerminalDialog::~TerminalDialog() {
    session_.Close();
}

void TerminalDialog::BuildControls() {
    // The font is set before DialogUnits reads font(), so every size below follows the mapped
    // font.
    setFont(zui::MappedFont(QString::fromUtf8(kDialogFont), kDialogFontPoints));
    const zui::DialogUnits units(font());
    setFixedSize(units.ToPixelsX(kDialogWidthDlu), units.ToPixelsY(kDialogHeightDlu));

    commandEdit_ = new QLineEdit(this);
    commandEdit_->setObjectName(QStringLiteral("commandEdit"));
    Place(commandEdit_, units, kCommandEditPlace);

    sendButton_ = new QPushButton(QStringLiteral("SEND COMMAND"), this);
    sendButton_->setObjectName(QStringLiteral("sendButton"));
    // As the default button, it is pressed when Enter is hit in the command line.
    sendButton_->setDefault(true);
    Place(sendButton_, units, kSendButtonPlace);

    clearButton_ = new QPushButton(QStringLiteral("CLEAR"), this);
    clearButton_->setObjectName(QStringLiteral("clearButton"));
    Place(clearButton_, units, kClearButtonPlace);

    outputPane_ = new CEditEx(this);
    outputPane_->setObjectName(QStringLiteral("outputPane"));
    Place(outputPane_, units, kOutputPanePlace);

    connect(sendButton_, &QPushButton::clicked, this, &TerminalDialog::OnSendCommand);
    connect(clearButton_, &QPushButton::clicked, this, &TerminalDialog::OnClear);
    commandEdit_->setFocus();
}

void TerminalDialog::BuildSystemMenu() {
    systemMenu_ = new QMenu(this);
    systemMenu_->setObjectName(QStringLiteral("systemMenu"));
    const QString about = QString::fromUtf8(kAboutEntry);
    if (about.isEmpty()) return;
    systemMenu_->addSeparator();
    QAction* entry = systemMenu_->addAction(about);
    entry->setObjectName(QStringLiteral("aboutEntry"));
    connect(entry, &QAction::triggered, this, [this] { OnSysCommand(kAboutCommand); });
}

bool TerminalDialog::OnSysCommand(int command) {
    return command >= kAboutCommand && command <= kLastAboutCommand;
}

void TerminalDialog::contextMenuEvent(QContextMenuEvent* event) {
    // A right click that reaches the dialog pops up the menu at the cursor; accepting the event
    // keeps it from going on to the parent.
    systemMenu_->popup(event->globalPos());
    event->accept();
}

void TerminalDialog::OnSendCommand() {
    const std::string command = commandEdit_->text().toStdString();
    // When the session reports nothing sent, the pane and the typed command stay as they are;
    // otherwise the output is redrawn and the line is cleared.
    if (session_.Send(command) == SendOutcome::NothingSent) return;
    ShowOutput();
    commandEdit_->clear();
}

void TerminalDialog::OnClear() {
    session_.Clear();
    ShowOutput();
}

void TerminalDialog::ShowOutput() {
    // Byte for byte: every byte the modem sent stays visible as a character.
    outputPane_->ShowAndScrollToEnd(QString::fromLatin1(DisplayLines(session_.Output())));
}

void TerminalDialog::done(int result) {
    // The session is closed as soon as the dialog finishes, before the object itself is destroyed.
    session_.Close();
    QDialog::done(result);
}

}  // namespace atterm
