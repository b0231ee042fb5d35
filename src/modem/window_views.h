// What the engine asks of the windows besides the main window, one narrow
// interface per window in the style of MainView. Each window's Qt side hands
// the calls to the GUI thread (gui/shell/gui_thread.h). Until a window
// exists, the worker's calls reach a stand-in that logs and drops them, as a
// message to a window that does not exist is lost.
#pragma once

#include <cstdint>

namespace modem {

// The settings window (message 0x5F7: results of network searches and of
// USIM file reads and writes).
class SettingsView {
  public:
    virtual ~SettingsView() = default;
    // "SendMessage": handled before the call returns.
    virtual int64_t Send(uint32_t message, uint64_t wParam, int64_t lParam) = 0;
    // "PostMessage": queued for the window; the caller does not wait.
    virtual void Post(uint32_t message, uint64_t wParam, int64_t lParam) = 0;
    // A network search gave up: the window empties its result list and says
    // so. Called directly from the worker's thread, before code 15 arrives.
    virtual void NetworkSearchFailed() {}
};

// The messaging window (message 0x5F5: the result of one submission).
class MessagingView {
  public:
    virtual ~MessagingView() = default;
    virtual void Post(uint32_t message, uint64_t wParam, int64_t lParam) = 0;
};

// The stand-ins while a window does not exist.
SettingsView& AbsentSettingsWindow();
MessagingView& AbsentMessagingWindow();

}  // namespace modem
