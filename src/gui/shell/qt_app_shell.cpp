#include "gui/shell/qt_app_shell.h"

#include "gui/debug_screen/debug_screen.h"
#include "gui/main_window/main_window.h"

namespace app {

QtAppShell::QtAppShell(DebugScreenAtStart debugScreen) : debugScreenAtStart_(debugScreen) {}

QtAppShell::~QtAppShell() {
    DestroyDebugScreen();
}

void QtAppShell::CreateDebugScreen() {
    if (debugScreen_) return;
    debugScreen_ = new CDebugScreen();
    if (debugScreenAtStart_ == DebugScreenAtStart::Shown) {
        // Asked for on the command line: the user watches the log from the
        // start, with the screen's own initial mask.
        debugScreen_->show();
        return;
    }
    debugScreen_->SetLevelMask(0);
    debugScreen_->SuspendWriting();
}

void QtAppShell::DestroyDebugScreen() {
    if (!debugScreen_) return;
    debugScreen_->OnDestroyScreen();
    delete debugScreen_;
    debugScreen_ = nullptr;
}

void QtAppShell::RunMainWindow(CCorbelApp& app) {
    CCorbelDlg dialog(app);
    dialog.RunModal();
}

}  // namespace app
