// Everything the engine asks of the windows. The engine calls it from the
// command worker (and other engine threads); the Qt side hands each call to
// the GUI thread: queued where no answer is needed, blocking where one is.
// A recording fake implements it for the tests.
#pragma once

#include <cstdint>
#include <string>

#include "platform/message_box.h"

namespace modem {

// Main-window control numbers the engine names.
enum ControlId : int {
    kButtonConnect = 1000,
    kButtonDisconnect = 1002,
    kButtonSettings = 1007,
    kStatusText = 1012,
    kIndicatorBattery = 1078,
    kIndicatorSignal = 1080,
    kIndicatorService = 1082,
    kIndicatorMessage = 1084,
    kIndicatorCall = 1086,
    kIconConnection = 1088,  // the connection icon; hidden
    kIconNetwork = 1090,     // the network icon; hidden
    kIndicatorNetworkMode = 1093,
    kIndicatorFixed = 1177,
    kIndicatorCharge = 1186,
    kProgressBar = 1214,
    // The number ShowIndicator knows the status text by.
    kStatusTextIndicator = 1,
};

// Main-window timers the engine starts and stops.
enum TimerId : int {
    kTimerBanner = 101,  // one-shot: the product banner back in StatusText
    kTimerCallDuration = 104,
    kTimerReconnect = 105,
    kTimerCallEnd = 111,
    kTimerExitNow = 113,
    kTimerDialUpRestart = 114,  // one-shot: the dial-up thread ended and started anew
    kTimerSimReal = 115,
    kTimerCallKeys = 1004,
    kTimerClock = 9999,
};

// Window messages the worker sends, by their numbers.
enum WindowMessage : uint32_t {
    kMsgSmsResult = 0x5F5,       // to the messaging window (posted)
    kMsgSettingsResult = 0x5F7,  // to the settings window (sent: the worker waits)
    kMsgMainRequest = 0x5F9,     // to the main window (sent)
};

enum class Enable { Off, On };
enum class Visibility { Hidden, Shown };
enum class Topmost { Off, On };
enum class Cursor { Normal, Wait };

// Modes of the PIN dialog and its results.
enum class PinDialogMode { Pin = 2, Puk = 4 };
enum class PinDialogResult { Cancelled = 0, Entered = 1, Closed = 2 };

// The codes a PIN dialog collected; they stay in memory only.
struct EnteredCodes;

class MainView {
  public:
    virtual ~MainView() = default;

    // Display operations of the main window.
    virtual void StatusText(const std::string& text) = 0;
    virtual void InfoLine(const std::string& text) = 0;
    virtual void ShowIndicator(int controlId, int code) = 0;
    // A timed notice above the main window; seconds -1 stays until closed.
    virtual void ShowNotice(const std::string& text, int seconds) = 0;
    // The notice window run modally, no time-out; `buttons` as the notice
    // window takes them (bit 0: "확인"). Returns its result (1 "확인").
    virtual int ShowModalNotice(const std::string& text, int buttons) = 0;
    // The tray icon's picture, an icon resource (252 to 259).
    virtual void SetTrayIcon(int resource) = 0;
    // The tray icon's tip (the connection's volume while connected).
    virtual void SetTrayTip(const std::string& text) = 0;
    // Label 1102: the dial-up line (time online and volume).
    virtual void DialUpLine(const std::string& text) = 0;
    // A modal box owned by the main window; the caller waits for the answer.
    virtual platform::MessageAnswer MessageBox(const std::string& text, const std::string& title,
                                               platform::MessageIcon icon,
                                               platform::MessageButtons buttons) = 0;

    virtual void StartTimer(int timerId, uint32_t periodMs) = 0;
    virtual void StopTimer(int timerId) = 0;
    virtual void EnableButton(int controlId, Enable enable) = 0;
    virtual void ShowControl(int controlId, Visibility visibility) = 0;
    virtual void ClosePanels() = 0;
    virtual void SetTopmost(Topmost topmost) = 0;
    virtual void SetProgress(int percent) = 0;  // the progress bar, control 1214
    virtual void SetCursor(Cursor cursor) = 0;

    // The PIN dialog, modal; fills `codes` when the user entered them.
    virtual PinDialogResult RunPinDialog(PinDialogMode mode, int attemptsLeft,
                                         EnteredCodes& codes) = 0;

    // "SendMessage": handled before the call returns.
    virtual int64_t SendToMainWindow(uint32_t message, uint64_t wParam, int64_t lParam) = 0;

    // The hand-over's wait loop: handle one pending window message of the
    // calling (GUI) thread, if any.
    virtual void DispatchOnePendingMessage() = 0;
};

}  // namespace modem
