// The PIN dialog (dialog 239): asks for the USIM's PIN, or, once the PIN is
// blocked, for the unblock code and a new PIN typed twice. "Verify" checks
// the entry and confirms it (result 1), "Exit" answers 2, closing the window
// 0. The codes it collects stay in memory: the caller takes them with
// TakeCodes, and the dialog wipes its own copies when it goes.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <functional>

#include "modem/main_view.h"
#include "modem/secret_codes.h"

namespace zui {
class CHoverButton;
class CSkinLabel;
}  // namespace zui

namespace app {

class PinCodeEdit;

class CPinCodeDlg : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kDialogId = 239;

    // Controls, by their numbers (also their object names).
    static constexpr int kPinEdit = 1196;      // the PIN, or the new PIN of an unblock
    static constexpr int kRepeatEdit = 1225;   // the new PIN again
    static constexpr int kUnblockEdit = 1221;  // the unblock code
    static constexpr int kPinLabel = 1015;
    static constexpr int kRepeatLabel = 1016;
    static constexpr int kUnblockLabel = 1017;
    static constexpr int kVerifyButton = 1;
    static constexpr int kExitButton = 1205;

    static constexpr int kBackgroundBitmap = 175;
    static constexpr int kVerifyBitmap = 197;
    static constexpr int kExitBitmap = 246;

    static constexpr int kMaxCodeLength = 8;
    static constexpr int kMinPinLength = 4;

    static constexpr int kWidth = 230;
    static constexpr int kPinHeight = 110;
    static constexpr int kUnblockHeight = 210;

    // The results exec() returns.
    enum Result : int { kCancelled = 0, kConfirmed = 1, kExit = 2 };

    CPinCodeDlg(modem::PinDialogMode mode, int attemptsLeft, QWidget* parent = nullptr);
    ~CPinCodeDlg() override;

    modem::PinDialogMode Mode() const { return mode_; }
    int AttemptsLeft() const { return attemptsLeft_; }

    // After "Verify" confirmed: the PIN (or the new PIN) into codes.first,
    // the unblock code into codes.second. The dialog's copies are wiped.
    void TakeCodes(modem::EnteredCodes& codes);

    // The result as the PIN flow knows it.
    static modem::PinDialogResult ToPinDialogResult(int result);

  public slots:
    // The window closed (also Escape): result 0.
    void reject() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void CreateControls();
    void LayOutPinEntry();
    void LayOutUnblockEntry();
    void OnVerify();
    // False, after telling the user why, when the new or only PIN in edit
    // 1196 cannot be a PIN.
    bool PinEntryIsValid();
    void Tell(const QString& text, PinCodeEdit* focusBackTo);

    modem::PinDialogMode mode_;
    int attemptsLeft_;
    QPixmap background_;
    PinCodeEdit* pinEdit_ = nullptr;
    PinCodeEdit* repeatEdit_ = nullptr;
    PinCodeEdit* unblockEdit_ = nullptr;
    zui::CSkinLabel* pinLabel_ = nullptr;
    zui::CSkinLabel* repeatLabel_ = nullptr;
    zui::CSkinLabel* unblockLabel_ = nullptr;
    zui::CHoverButton* verifyButton_ = nullptr;
    zui::CHoverButton* exitButton_ = nullptr;
    modem::EnteredCodes codes_;
};

// How the main window asks for codes; the window installs one.
using PinDialogRunner = std::function<modem::PinDialogResult(
    QWidget* parent, modem::PinDialogMode mode, int attemptsLeft, modem::EnteredCodes& codes)>;

// Runs CPinCodeDlg modally over `parent`; `codes` is filled when the entry
// was confirmed. While the dialog is open `openDialog` (when given) points
// at it, so that the owner can cancel it.
modem::PinDialogResult RunPinCodeDialog(QWidget* parent, modem::PinDialogMode mode,
                                        int attemptsLeft, modem::EnteredCodes& codes,
                                        QPointer<QDialog>* openDialog = nullptr);

}  // namespace app
