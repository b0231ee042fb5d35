// A plain code entry for the USIM's PIN request: one masked field for the
// PIN, or the unblock code and a new PIN. The main window runs it until the
// skinned PIN dialog takes its place; it is complete on its own (digits,
// '*' and '#' only, at most 8 characters, codes kept in memory only).
#pragma once

#include <QDialog>
#include <functional>

#include "modem/main_view.h"
#include "modem/secret_codes.h"

class QLineEdit;
class QPushButton;

namespace app {

// How the main window asks for codes; the window installs one.
using PinDialogRunner = std::function<modem::PinDialogResult(
    QWidget* parent, modem::PinDialogMode mode, int attemptsLeft, modem::EnteredCodes& codes)>;

class PinEntryDialog : public QDialog {
    Q_OBJECT
  public:
    PinEntryDialog(modem::PinDialogMode mode, int attemptsLeft, QWidget* parent = nullptr);
    ~PinEntryDialog() override;

    // After acceptance: the PIN into codes.first; for an unblock the code
    // into codes.second and the new PIN into codes.first. The fields are
    // cleared afterwards.
    void TakeCodes(modem::EnteredCodes& codes);

  private:
    QLineEdit* AddCodeField(const QString& label, const QString& objectName);
    void UpdateOkButton();

    modem::PinDialogMode mode_;
    QLineEdit* firstCode_ = nullptr;   // PIN, or the unblock code
    QLineEdit* secondCode_ = nullptr;  // the new PIN of an unblock
    QPushButton* okButton_ = nullptr;
};

// Runs a PinEntryDialog modally: Entered with the codes filled, or
// Cancelled.
modem::PinDialogResult RunPinEntryDialog(QWidget* parent, modem::PinDialogMode mode,
                                         int attemptsLeft, modem::EnteredCodes& codes);

}  // namespace app
