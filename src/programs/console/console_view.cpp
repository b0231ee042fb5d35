/*
 * Turns each main-window operation into one locked, flushed line tagged with a kind. It also
 * records the timers that the console loop acts on: ending the program, restarting after a failure
 * and the call-duration tick. Boxes and notices are answered at once. The PIN dialog alone reads
 * the input stream. CallTimerRunning and RestartRequested read the recorded flags under the same
 * mutex that guards the output lines.
 */
#include "programs/console/console_view.h"

#include <cstring>
#include <string>

#include "modem/secret_codes.h"

namespace app {

namespace {

// One line per call: newlines inside texts are shown as " | ".
std::string OneLine(const std::string& text) {
    // For example, "a\r\nb" becomes "a | b": carriage returns are dropped and newlines replaced.
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += " | ";
        else if (c != '\r')
            out += c;
    }
    return out;
}

}  // namespace

void ConsoleView::Line(const char* kind, const std::string& text) {
    // The lock keeps lines from different threads, and the PIN prompt, from mixing on the stream.
    std::lock_guard lock(mutex_);
    std::fprintf(out_, "%-10s %s\n", kind, OneLine(text).c_str());
    std::fflush(out_);
}

void ConsoleView::StatusText(const std::string& text) {
    Line("status", text);
}
void ConsoleView::InfoLine(const std::string& text) {
    Line("info", text);
}

void ConsoleView::ShowIndicator(int controlId, int code) {
    Line("indicator", std::to_string(controlId) + " = " + std::to_string(code));
}

void ConsoleView::ShowNotice(const std::string& text, int seconds) {
    Line("notice", text + " (" + std::to_string(seconds) + " s)");
}

// Confirms at once and returns 1 without reading input, whatever buttons were asked for.
int ConsoleView::ShowModalNotice(const std::string& text, int) {
    Line("notice", text + " (until confirmed: confirmed)");
    return 1;
}

void ConsoleView::SetTrayIcon(int resource) {
    Line("tray", "icon " + std::to_string(resource));
}

void ConsoleView::SetTrayTip(const std::string& text) {
    Line("tray", "tip " + text);
}

void ConsoleView::DialUpLine(const std::string& text) {
    Line("dial-up", text);
}

// Every box is answered Ok, whatever its buttons.
platform::MessageAnswer ConsoleView::MessageBox(const std::string& text, const std::string& title,
                                                platform::MessageIcon, platform::MessageButtons) {
    Line("box", title + ": " + text);
    return platform::MessageAnswer::Ok;
}

void ConsoleView::StartTimer(int timerId, uint32_t periodMs) {
    // Line takes the mutex itself, so it has to run before the lock below; std::mutex is not
    // recursive.
    Line("timer", "start " + std::to_string(timerId) + " / " + std::to_string(periodMs) + " ms");
    std::lock_guard lock(mutex_);
    // Only these three timers change state; any other timer is just printed.
    if (timerId == modem::kTimerExitNow) exitRequested_ = true;
    if (timerId == modem::kTimerReconnect) restartRequested_ = true;
    if (timerId == modem::kTimerCallDuration) callTimerRunning_ = true;
}

void ConsoleView::StopTimer(int timerId) {
    Line("timer", "stop " + std::to_string(timerId));
    std::lock_guard lock(mutex_);
    if (timerId == modem::kTimerCallDuration) callTimerRunning_ = false;
}

bool ConsoleView::CallTimerRunning() {
    std::lock_guard lock(mutex_);
    return callTimerRunning_;
}

bool ConsoleView::RestartRequested() {
    std::lock_guard lock(mutex_);
    bool requested = restartRequested_;
    // Reading clears the flag, so several starts of the reconnect timer between two polls give one
    // restart.
    restartRequested_ = false;
    return requested;
}

void ConsoleView::EnableButton(int controlId, modem::Enable enable) {
    Line("button", std::to_string(controlId) + (enable == modem::Enable::On ? " on" : " off"));
}

void ConsoleView::ShowControl(int controlId, modem::Visibility visibility) {
    Line("control", std::to_string(controlId) +
                        (visibility == modem::Visibility::Shown ? " shown" : " hidden"));
}

modem::PinDialogResult ConsoleView::RunPinDialog(modem::PinDialogMode mode, int attemptsLeft,
                                                 modem::EnteredCodes& codes) {
    // Prints the prompt under the lock, then reads one line of at most 63 characters without its
    // line end. It returns false at end of input or on an empty line, which the callers treat as a
    // cancel.
    auto ask = [this](const char* prompt, std::string& into) {
        {
            std::lock_guard lock(mutex_);
            std::fprintf(out_, "%s", prompt);
            std::fflush(out_);
        }
        char buffer[64];
        if (!std::fgets(buffer, sizeof buffer, in_)) return false;
        into.assign(buffer, std::strcspn(buffer, "\r\n"));
        // The stack copy of the typed code is wiped once it has been copied into the string.
        explicit_bzero(buffer, sizeof buffer);
        return !into.empty();
    };
    Line("pin", (mode == modem::PinDialogMode::Pin ? "PIN" : "PUK") + std::string(" requested, ") +
                    std::to_string(attemptsLeft) + " attempts left");
    if (mode == modem::PinDialogMode::Pin) {
        if (!ask("PIN (empty cancels): ", codes.first)) return modem::PinDialogResult::Cancelled;
    } else {
        // The unblock code goes into codes.second and the new PIN into codes.first; a cancel at
        // either prompt cancels the dialog.
        if (!ask("Unblock code (empty cancels): ", codes.second) || !ask("New PIN: ", codes.first))
            return modem::PinDialogResult::Cancelled;
    }
    return modem::PinDialogResult::Entered;
}

// Every message is answered with 0.
int64_t ConsoleView::SendToMainWindow(uint32_t message, uint64_t wParam, int64_t) {
    Line("message", "main window " + std::to_string(message) + " / " + std::to_string(wParam));
    return 0;
}

void ConsoleLogSink::AddLine(std::string line) {
    std::lock_guard lock(mutex_);
    // "log" padded to eleven characters lines the text up with the view's "%-10s " column.
    std::fprintf(out_, "log        %s\n", line.c_str());
    std::fflush(out_);
}

}  // namespace app
