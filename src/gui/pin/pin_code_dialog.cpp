/*
 * Builds and runs the modal code-entry dialog of the PIN flow in one of two layouts, chosen once
 * in the constructor: a single PIN field, or an unblock code plus a new PIN typed twice.
 * CreateControls makes all six code controls hidden, and the chosen layout places and shows only
 * its own. Verify runs OnVerify, which validates the entry, copies the codes into codes_ and ends
 * with kConfirmed. RunPinCodeDialog maps exec()'s result to a PinDialogResult and, only on
 * Entered, hands codes_ over through TakeCodes, which then wipes the dialog's copies and fields.
 */
#include "gui/pin/pin_code_dialog.h"

#include <QPainter>
#include <QTextDocument>

#include "gui/pin/pin_code_edit.h"
#include "ui/hover_button.h"
#include "ui/resources.h"
#include "ui/skin_label.h"
#include "ui/skin_message_box.h"

namespace app {

namespace {

using modem::PinDialogMode;
using modem::PinDialogResult;

constexpr const char* kBoxTitle = "Zanto";
constexpr const char* kPinLabelText = "PIN :";
constexpr const char* kUnblockLabelText = "Unblock 값 :";
constexpr const char* kNewPinLabelText = "새 PIN :";
constexpr const char* kRepeatLabelText = "재입력 :";
constexpr const char* kExitToolTip = "프로그램 종료";

// These are the messages Tell shows. kPinCharacters serves both the check at Verify and each
// character a field refuses as it is typed or pasted.
constexpr const char* kEnterPin = "PIN 값을 넣으십시요";
constexpr const char* kPinLength = "PIN 코드는 4~8자리 입니다";
constexpr const char* kPinCharacters =
    "PIN 코드를 잘못 입력 하셨습니다.\n(PIN 코드는 0123456789*# 만 사용할 수 있습니다.)";
constexpr const char* kNewPinsDiffer = "변경하시려는 입력된 PIN 값이 서로 다릅니다.";
constexpr const char* kEnterUnblockCode = "Unblock 값을 넣으십시요";

// Geometry of the controls (pixels in the dialog).
constexpr int kEditWidth = 80;
constexpr int kEditHeight = 22;
constexpr int kLabelHeight = 16;
constexpr int kLabelGap = 5;  // between a label's end and its edit
// Both layouts use the same x positions for the buttons and differ only in their row: y 50 under
// the single PIN field, y 130 under the three fields of the unblock layout.
constexpr int kVerifyX = 60;
constexpr int kExitX = 140;

// The skin's colours: the display's near-black well with the status text's
// light ink, and the cyan accent on the field that has the focus.
const QColor kFieldColour(12, 17, 26);
const QColor kInkColour(214, 224, 242);
const char* const kFieldStyle =
    "QPlainTextEdit { border: 1px solid rgb(62, 74, 94); border-radius: 3px; }"
    "QPlainTextEdit:focus { border-color: rgb(56, 200, 236); }";
const zui::WindowsFontSpec kLabelFont{QStringLiteral("MS Sans Serif"), -12, 600};
const zui::WindowsFontSpec kFieldFont{QStringLiteral("MS Sans Serif"), -12, 400};

// The field's text as bytes for the USIM command; the temporary copy of it
// is overwritten before it is released.
std::string CodeOf(const PinCodeEdit& edit) {
    QString text = edit.Text();
    // The field admits only the ASCII characters of PinCodeEdit::kCodeCharacters, so the UTF-8
    // conversion yields one byte per character; for example "12*#" becomes four bytes.
    std::string code = text.toStdString();
    text.fill(QChar(0));
    return code;
}

// The label runs from x to kLabelGap short of its edit. For example, x 10 and editX 115 give a
// label 100 pixels wide.
void PlaceLabel(zui::CSkinLabel& label, int x, int y, int editX) {
    label.setGeometry(x, y, editX - kLabelGap - x, kLabelHeight);
    label.show();
}

void PlaceEdit(PinCodeEdit& edit, int x, int y) {
    edit.setGeometry(x, y, kEditWidth, kEditHeight);
    edit.show();
}

}  // namespace

// CreateControls makes every control hidden. The mode then picks one layout, which sizes the
// dialog and shows only its controls, so in Pin mode the repeat and unblock fields and their
// labels stay hidden.
CPinCodeDlg::CPinCodeDlg(PinDialogMode mode, int attemptsLeft, QWidget* parent)
    : QDialog(parent), mode_(mode), attemptsLeft_(attemptsLeft) {
    setObjectName(QString::number(kDialogId));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    setModal(true);
    background_ = zui::LoadBitmap(kBackgroundBitmap);
    CreateControls();
    if (mode_ == PinDialogMode::Puk)
        LayOutUnblockEntry();
    else
        LayOutPinEntry();
}

// Qt deletes child widgets only in QObject's destructor, which runs after this one. The three
// fields therefore still exist here and can be emptied along with the collected codes.
CPinCodeDlg::~CPinCodeDlg() {
    codes_.Wipe();
    for (PinCodeEdit* edit : {pinEdit_, repeatEdit_, unblockEdit_}) edit->Wipe();
}

void CPinCodeDlg::CreateControls() {
    // Every field is built alike. Its CharacterRefused goes to Tell with that same field as the
    // focus target, so after the message the user resumes typing in the field that refused the
    // character.
    auto newEdit = [this](int id) {
        auto* edit = new PinCodeEdit(kMaxCodeLength, this);
        edit->setObjectName(QString::number(id));
        edit->SetColours(kFieldColour, kInkColour);
        edit->SetSkinFont(kFieldFont);
        edit->setStyleSheet(QString::fromLatin1(kFieldStyle));
        edit->hide();
        connect(edit, &PinCodeEdit::CharacterRefused, this,
                [this, edit] { Tell(QString::fromUtf8(kPinCharacters), edit); });
        return edit;
    };
    // Labels are made hidden like the edits, and the layouts set their texts. pinLabel_ therefore
    // reads as the PIN label in Pin mode and as the new-PIN label in the unblock layout.
    auto newLabel = [this](int id) {
        auto* label = new zui::CSkinLabel(this);
        label->setObjectName(QString::number(id));
        // No fill of its own: the background bitmap shows through, so the
        // dialog's painting must lie under it.
        label->setAttribute(Qt::WA_OpaquePaintEvent, false);
        label->SetColours(Qt::transparent, kInkColour);
        label->SetFontDescription(kLabelFont);
        label->SetAlignment(zui::LabelAlignment::Left);
        label->hide();
        return label;
    };
    pinEdit_ = newEdit(kPinEdit);
    repeatEdit_ = newEdit(kRepeatEdit);
    unblockEdit_ = newEdit(kUnblockEdit);
    pinLabel_ = newLabel(kPinLabel);
    repeatLabel_ = newLabel(kRepeatLabel);
    unblockLabel_ = newLabel(kUnblockLabel);

    verifyButton_ = new zui::CHoverButton(this);
    verifyButton_->setObjectName(QString::number(kVerifyButton));
    verifyButton_->SetBitmapResource(kVerifyBitmap);
    // Enter in a field confirms, as the dialog's OK button does.
    verifyButton_->setDefault(true);
    connect(verifyButton_, &QPushButton::clicked, this, &CPinCodeDlg::OnVerify);

    exitButton_ = new zui::CHoverButton(this);
    exitButton_->setObjectName(QString::number(kExitButton));
    exitButton_->SetBitmapResource(kExitBitmap);
    exitButton_->SetToolTipText(QString::fromUtf8(kExitToolTip));
    // Without auto-default, giving Exit the focus does not make it the default button, so Enter
    // keeps meaning Verify.
    exitButton_->setAutoDefault(false);
    // Exit ends with kExit (2), kept apart from closing the window, which reject turns into
    // kCancelled (0). ToPinDialogResult maps these to Closed and Cancelled.
    connect(exitButton_, &QPushButton::clicked, this, [this] { done(kExit); });
}

void CPinCodeDlg::LayOutPinEntry() {
    setFixedSize(kWidth, kPinHeight);
    pinLabel_->SetText(QString::fromUtf8(kPinLabelText));
    PlaceLabel(*pinLabel_, 10, 14, 115);
    PlaceEdit(*pinEdit_, 115, 10);
    verifyButton_->move(kVerifyX, 50);
    exitButton_->move(kExitX, 50);
    // The title is the field label followed by the attempts in brackets; for example, attemptsLeft
    // 3 gives "PIN : (3)".
    setWindowTitle(
        QStringLiteral("%1 (%2)").arg(QString::fromUtf8(kPinLabelText)).arg(attemptsLeft_));
    setTabOrder(pinEdit_, verifyButton_);
    setTabOrder(verifyButton_, exitButton_);
    pinEdit_->setFocus();
}

// pinEdit_ is reused here for the new PIN, below the unblock code, with repeatEdit_ under it. The
// dialog becomes kUnblockHeight tall instead of kPinHeight.
void CPinCodeDlg::LayOutUnblockEntry() {
    setFixedSize(kWidth, kUnblockHeight);
    unblockLabel_->SetText(QString::fromUtf8(kUnblockLabelText));
    PlaceLabel(*unblockLabel_, 15, 14, 125);
    PlaceEdit(*unblockEdit_, 125, 10);
    pinLabel_->SetText(QString::fromUtf8(kNewPinLabelText));
    PlaceLabel(*pinLabel_, 25, 74, 125);
    PlaceEdit(*pinEdit_, 125, 70);
    repeatLabel_->SetText(QString::fromUtf8(kRepeatLabelText));
    PlaceLabel(*repeatLabel_, 25, 100, 125);
    PlaceEdit(*repeatEdit_, 125, 100);
    verifyButton_->move(kVerifyX, 130);
    exitButton_->move(kExitX, 130);
    setWindowTitle(
        QStringLiteral("%1 (%2)").arg(QString::fromUtf8(kUnblockLabelText)).arg(attemptsLeft_));
    // Tab moves through the fields top to bottom, starting with the unblock code, which also gets
    // the initial focus.
    setTabOrder(unblockEdit_, pinEdit_);
    setTabOrder(pinEdit_, repeatEdit_);
    setTabOrder(repeatEdit_, verifyButton_);
    setTabOrder(verifyButton_, exitButton_);
    unblockEdit_->setFocus();
}

// Escape and the window's close box both arrive here and finish with kCancelled (0), which
// ToPinDialogResult maps to Cancelled.
void CPinCodeDlg::reject() {
    done(kCancelled);
}

void CPinCodeDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Without the background bitmap the dialog fills itself with the field colour, so the
    // transparent labels still have a painted surface under them.
    if (background_.isNull())
        painter.fillRect(rect(), kFieldColour);
    else
        painter.drawPixmap(rect(), background_);
}

// Shows a modal message box over the dialog. exec() blocks until OK is pressed; the focus then
// returns to the given field, or stays where the box left it when focusBackTo is null.
void CPinCodeDlg::Tell(const QString& text, PinCodeEdit* focusBackTo) {
    zui::CSkinMessageBox box(QMessageBox::Information, QString::fromUtf8(kBoxTitle), text,
                             QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("messageBox"));
    box.exec();
    if (focusBackTo) focusBackTo->setFocus();
}

// The checks run in order and the first failure wins: empty, then shorter than kMinPinLength, then
// any character outside the code set. For example, "" gives kEnterPin, "123" gives kPinLength, and
// "12a4" gives kPinCharacters because CodeCharactersOf returns "124".
bool CPinCodeDlg::PinEntryIsValid() {
    QString pin = pinEdit_->Text();
    const char* problem = nullptr;
    if (pin.isEmpty())
        problem = kEnterPin;
    else if (pin.size() < kMinPinLength)
        problem = kPinLength;
    else if (PinCodeEdit::CodeCharactersOf(pin) != pin)
        problem = kPinCharacters;
    pin.fill(QChar(0));
    if (problem == nullptr) return true;
    // Only pinEdit_ is checked, and that field gets the focus back after the message.
    Tell(QString::fromUtf8(problem), pinEdit_);
    return false;
}

// In both modes the PIN in pinEdit_ is validated first. In the unblock layout that is the new PIN,
// so a bad new PIN stops Verify before the repeat and the unblock code are looked at.
void CPinCodeDlg::OnVerify() {
    if (!PinEntryIsValid()) return;
    if (mode_ == PinDialogMode::Pin) {
        // Earlier contents of codes_ are wiped before the PIN is stored and the dialog ends.
        codes_.Wipe();
        codes_.first = CodeOf(*pinEdit_);
        done(kConfirmed);
        return;
    }
    std::string newPin = CodeOf(*pinEdit_);
    std::string repeated = CodeOf(*repeatEdit_);
    // The comparison is byte by byte, so "1234" and "1243" differ. The repeat copy is wiped right
    // after the comparison whatever the outcome, and the new PIN is wiped too when they differ.
    const bool same = newPin == repeated;
    modem::WipeString(repeated);
    if (!same) {
        modem::WipeString(newPin);
        Tell(QString::fromUtf8(kNewPinsDiffer), repeatEdit_);
        return;
    }
    // The new PIN is kept even when the unblock code is still missing.
    modem::WipeString(codes_.first);
    // The new PIN stored by an earlier Verify is wiped before it is replaced, so a second Verify
    // after the missing unblock code is typed overwrites it.
    codes_.first = std::move(newPin);
    // For the unblock code only emptiness is tested here; its characters were already narrowed by
    // the field. When it is missing, it gets the focus.
    if (unblockEdit_->document()->isEmpty()) {
        Tell(QString::fromUtf8(kEnterUnblockCode), unblockEdit_);
        return;
    }
    modem::WipeString(codes_.second);
    codes_.second = CodeOf(*unblockEdit_);
    done(kConfirmed);
}

// The caller's codes are wiped before they receive copies of the dialog's. The dialog's own copies
// and all three fields are then emptied.
void CPinCodeDlg::TakeCodes(modem::EnteredCodes& codes) {
    codes.Wipe();
    codes.first = codes_.first;
    codes.second = codes_.second;
    codes_.Wipe();
    for (PinCodeEdit* edit : {pinEdit_, repeatEdit_, unblockEdit_}) edit->Wipe();
}

// Any value other than kConfirmed or kExit, including kCancelled from reject, maps to Cancelled.
PinDialogResult CPinCodeDlg::ToPinDialogResult(int result) {
    switch (result) {
        case kConfirmed:
            return PinDialogResult::Entered;
        case kExit:
            return PinDialogResult::Closed;
        default:
            return PinDialogResult::Cancelled;
    }
}

// The dialog lives on this function's stack, so the pointer stored in openDialog is valid only
// while exec() runs.
PinDialogResult RunPinCodeDialog(QWidget* parent, PinDialogMode mode, int attemptsLeft,
                                 modem::EnteredCodes& codes, QPointer<QDialog>* openDialog) {
    CPinCodeDlg dialog(mode, attemptsLeft, parent);
    if (openDialog) *openDialog = &dialog;
    const PinDialogResult result = CPinCodeDlg::ToPinDialogResult(dialog.exec());
    // The pointer is reset only if it still names this dialog, so a pointer the owner has since
    // set to another dialog is left alone.
    if (openDialog && *openDialog == &dialog) *openDialog = nullptr;
    // Codes are handed over only for a confirmed entry. On Closed or Cancelled the caller's codes
    // are untouched, and the dialog's destructor wipes its own.
    if (result == PinDialogResult::Entered) dialog.TakeCodes(codes);
    return result;
}

}  // namespace app
