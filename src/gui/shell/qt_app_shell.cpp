#include "gui/shell/qt_app_shell.h"

#include <QScreen>
#include <QTimer>

#include "gui/debug_screen/debug_screen.h"
#include "gui/main_window/main_window.h"
#include "ui/window_placement.h"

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
    if (debugScreen_ && debugScreen_->isVisible()) {
        // Runs once the window is shown: the screen shown at start would
        // otherwise lie under it.
        QTimer::singleShot(0, &dialog, [this, &dialog] { PlaceDebugScreenBeside(dialog); });
    }
    dialog.RunModal();
}

void QtAppShell::PlaceDebugScreenBeside(const QWidget& mainWindow) {
    if (!debugScreen_ || !debugScreen_->isVisible() || !mainWindow.isVisible()) return;
    const QScreen* screen = mainWindow.screen();
    if (!screen) return;
    const QRect frame = debugScreen_->frameGeometry();
    // The frame (title bar, borders) is part of what must not cover the
    // window; the screen is moved by its frame's corner.
    const QPoint at =
        zui::PlaceBeside(mainWindow.frameGeometry(), frame.size(), screen->availableGeometry());
    debugScreen_->move(at);
    debugScreen_->raise();
}

}  // namespace app
