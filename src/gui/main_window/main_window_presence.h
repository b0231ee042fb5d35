// The main window as the device-presence watch and the power events see it:
// every call is handed to the window's thread.
#pragma once

#include "presence/presence_window.h"

namespace app {

class CCorbelDlg;

class MainWindowPresence final : public presence::PresenceWindow {
  public:
    explicit MainWindowPresence(CCorbelDlg& window) : window_(window) {}
    bool IsMinimisedToTray() override;
    bool ModalBoxOpen() override;
    void CancelModalBox() override;
    void MinimiseToTray() override;
    void RestoreFromTray() override;
    void ExitSequence() override;
    void Repaint() override;

  private:
    CCorbelDlg& window_;
};

}  // namespace app
