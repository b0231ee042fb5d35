// What the engine asks of the windows besides the main window, one narrow
// interface per window in the style of MainView. Each window's Qt side hands
// the calls to the GUI thread (gui/shell/gui_thread.h). Until a window
// exists, the worker's calls reach a stand-in that logs and drops them, as a
// message to a window that does not exist is lost.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

// The dial pad: the keys it hands to the worker (request 4) and the number
// of a call (request 3), and the keys the modem has carried out. Called
// directly from the worker's thread; the pad keeps its own lock.
class DialPadView {
  public:
    virtual ~DialPadView() = default;
    // The oldest key waiting for request 4; nothing when none waits.
    virtual std::optional<uint8_t> TakePendingKey() = 0;
    // The number request 3 calls (the part before any pause); empty when
    // there is none.
    virtual std::string NumberToCall() = 0;
    // The modem has carried out `key`: the pad's number follows it.
    virtual void KeyCarriedOut(uint8_t key) = 0;
    // Request 3 left the queue (run or removed): keys are taken again.
    virtual void CallRequestDone() = 0;
    // A new worker: no key waits and the number is empty.
    virtual void ResetForNewWorker() = 0;
};

// The stand-ins while a window does not exist.
SettingsView& AbsentSettingsWindow();
MessagingView& AbsentMessagingWindow();
DialPadView& AbsentDialPad();

}  // namespace modem
