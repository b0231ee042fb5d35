/*
 * Forwards each presence call to the main window. Queries and the minimise and exit actions go
 * through gui::Ask with false as the fallback result, while restore and repaint go through
 * gui::Post.
 */
#include "gui/main_window/main_window_presence.h"

#include "gui/main_window/main_window.h"
#include "gui/shell/gui_thread.h"

namespace app {

bool MainWindowPresence::IsMinimisedToTray() {
    return gui::Ask(
        window_, [this] { return window_.IsMinimisedToTray(); }, false);
}

bool MainWindowPresence::ModalBoxOpen() {
    return gui::Ask(
        window_, [this] { return window_.ModalBoxOpen(); }, false);
}

void MainWindowPresence::CancelModalBox() {
    // Called directly: the window's own CancelModalBox hands the reject over to its thread.
    window_.CancelModalBox();
}

void MainWindowPresence::MinimiseToTray() {
    gui::Ask(
        window_,
        [this] {
            window_.MinimiseToTray();
            // The true only gives Ask a value to return; the caller drops it.
            return true;
        },
        false);
}

void MainWindowPresence::RestoreFromTray() {
    gui::Post(window_, [this] { window_.RestoreFromTray(); });
}

void MainWindowPresence::ExitSequence() {
    gui::Ask(
        window_,
        [this] {
            window_.ExitSequence();
            return true;
        },
        false);
}

void MainWindowPresence::Repaint() {
    gui::Post(window_, [this] { window_.update(); });
}

}  // namespace app
