// The main window's side of the engine's view interface: each operation
// mapped to the window. Called on the GUI thread only; QtMainView hands the
// calls of other threads over.
#pragma once

#include "gui/shell/qt_message_box.h"
#include "modem/main_view.h"

namespace app {

// Only a forward declaration is needed here, because the header uses CCorbelDlg just as a
// reference.
class CCorbelDlg;

// Marked final, so the overrides cannot be replaced by a subclass.
class MainWindowView final : public modem::MainView {
  public:
    // Keeps only a reference to the window, so the window must stay alive for as long as this view
    // is used.
    explicit MainWindowView(CCorbelDlg& window) : window_(window) {}

    void StatusText(const std::string& text) override;
    void InfoLine(const std::string& text) override;
    void ShowIndicator(int controlId, int code) override;
    void ShowNotice(const std::string& text, int seconds) override;
    int ShowModalNotice(const std::string& text, int buttons) override;
    void SetTrayIcon(int resource) override;
    void SetTrayTip(const std::string& text) override;
    void DialUpLine(const std::string& text) override;
    platform::MessageAnswer MessageBox(const std::string& text, const std::string& title,
                                       platform::MessageIcon icon,
                                       platform::MessageButtons buttons) override;
    void StartTimer(int timerId, uint32_t periodMs) override;
    void StopTimer(int timerId) override;
    void EnableButton(int controlId, modem::Enable enable) override;
    void ShowControl(int controlId, modem::Visibility visibility) override;
    void ClosePanels() override;
    void SetTopmost(modem::Topmost topmost) override;
    void SetProgress(int percent) override;
    void SetCursor(modem::Cursor cursor) override;
    modem::PinDialogResult RunPinDialog(modem::PinDialogMode mode, int attemptsLeft,
                                        modem::EnteredCodes& codes) override;
    int64_t SendToMainWindow(uint32_t message, uint64_t wParam, int64_t lParam) override;
    void DispatchOnePendingMessage() override;

  private:
    // Not owned: every call except MessageBox goes through this reference.
    CCorbelDlg& window_;
    // Owned by value; it serves MessageBox without using the window.
    QtMessageBoxService boxes_;
};

}  // namespace app
