/*
 * Adapts the engine's modem::MainView calls to the main window. Each operation forwards to the
 * CCorbelDlg held by reference. On the way, std::string text is converted with
 * QString::fromStdString, which reads it as UTF-8, and the engine's two-state enums are turned
 * into bools. Message boxes are the one exception: they go to the view's own QtMessageBoxService
 * instead of the window. Every value the window or the box service returns is handed back to the
 * caller unchanged.
 */
#include "gui/main_window/main_window_view.h"

#include <QCoreApplication>

#include "gui/main_window/main_window.h"
#include "log/debug_log.h"

namespace app {

void MainWindowView::StatusText(const std::string& text) {
    window_.SetStatusText(QString::fromStdString(text));
}

void MainWindowView::InfoLine(const std::string& text) {
    window_.SetInfoLineText(QString::fromStdString(text));
}

void MainWindowView::ShowIndicator(int controlId, int code) {
    window_.ShowIndicator(controlId, code);
}

void MainWindowView::ShowNotice(const std::string& text, int seconds) {
    window_.ShowNotice(QString::fromStdString(text), seconds);
}

int MainWindowView::ShowModalNotice(const std::string& text, int buttons) {
    return window_.RunModalNotice(QString::fromStdString(text), buttons);
}

void MainWindowView::SetTrayIcon(int resource) {
    window_.SetTrayIcon(resource);
}

void MainWindowView::SetTrayTip(const std::string& text) {
    window_.SetTrayTip(QString::fromStdString(text));
}

void MainWindowView::DialUpLine(const std::string& text) {
    window_.SetDialUpLine(QString::fromStdString(text));
}

platform::MessageAnswer MainWindowView::MessageBox(const std::string& text,
                                                   const std::string& title,
                                                   platform::MessageIcon icon,
                                                   platform::MessageButtons buttons) {
    // The window is not involved here; the box service decides how the box is shown and which
    // answer comes back.
    return boxes_.Show(text, title, icon, buttons);
}

void MainWindowView::StartTimer(int timerId, uint32_t periodMs) {
    window_.StartTimer(timerId, periodMs);
}

void MainWindowView::StopTimer(int timerId) {
    window_.StopTimer(timerId);
}

void MainWindowView::EnableButton(int controlId, modem::Enable enable) {
    // Only modem::Enable::On enables the button; every other enum value disables it.
    window_.EnableButton(controlId, enable == modem::Enable::On);
}

void MainWindowView::ShowControl(int controlId, modem::Visibility visibility) {
    // Only Visibility::Shown shows the control; any other value hides it.
    window_.ShowControl(controlId, visibility == modem::Visibility::Shown);
}

void MainWindowView::ClosePanels() {
    // Closing the panels is expressed as switching the active view to Panel::None, with 0 as the
    // second argument.
    window_.UserActiveView(static_cast<int>(Panel::None), 0);
}

void MainWindowView::SetTopmost(modem::Topmost topmost) {
    window_.SetTopmost(topmost == modem::Topmost::On);
}

void MainWindowView::SetProgress(int percent) {
    window_.SetProgress(percent);
}

void MainWindowView::SetCursor(modem::Cursor cursor) {
    // Only Cursor::Wait sets the busy cursor; any other value restores the normal one.
    window_.SetWaitCursor(cursor == modem::Cursor::Wait);
}

modem::PinDialogResult MainWindowView::RunPinDialog(modem::PinDialogMode mode, int attemptsLeft,
                                                    modem::EnteredCodes& codes) {
    // The entered codes are written back through the reference the caller passes in.
    return window_.RunPinDialog(mode, attemptsLeft, codes);
}

int64_t MainWindowView::SendToMainWindow(uint32_t message, uint64_t wParam, int64_t lParam) {
    // This calls the window's handler directly rather than queuing the message, so the result is
    // the handler's return value.
    return window_.OnWindowMessage(message, wParam, lParam);
}

void MainWindowView::DispatchOnePendingMessage() {
    // processEvents handles all events already pending on the calling thread, not just one, and
    // then returns without waiting for more.
    QCoreApplication::processEvents();
}

}  // namespace app
