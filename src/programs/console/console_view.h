// A text front end of the engine: every display operation of the main window
// becomes a line on standard output, the PIN dialog a prompt on standard
// input. It lets a person (or a script) watch the command worker run
// against the modem simulator without any window.
#pragma once

#include <cstdio>
#include <mutex>

#include "log/debug_log.h"
#include "modem/main_view.h"
#include "platform/message_box.h"

namespace app {

class ConsoleView : public modem::MainView, public platform::MessageBoxService {
  public:
    explicit ConsoleView(std::FILE* out = stdout, std::FILE* in = stdin) : out_(out), in_(in) {}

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
    platform::MessageAnswer Show(const std::string& text, const std::string& title,
                                 platform::MessageIcon icon,
                                 platform::MessageButtons buttons) override {
        return MessageBox(text, title, icon, buttons);
    }
    void StartTimer(int timerId, uint32_t periodMs) override;
    void StopTimer(int timerId) override;
    void EnableButton(int controlId, modem::Enable enable) override;
    void ShowControl(int controlId, modem::Visibility visibility) override;
    void ClosePanels() override {}
    void SetTopmost(modem::Topmost) override {}
    void SetProgress(int) override {}
    void SetCursor(modem::Cursor) override {}
    modem::PinDialogResult RunPinDialog(modem::PinDialogMode mode, int attemptsLeft,
                                        modem::EnteredCodes& codes) override;
    int64_t SendToMainWindow(uint32_t message, uint64_t wParam, int64_t lParam) override;
    void DispatchOnePendingMessage() override {}

    // Timers the engine asked for and that the console acts on: 105 (restart
    // after a failure) and 113 (end the program).
    bool ExitRequested() const { return exitRequested_; }
    bool RestartRequested();
    // Timer 104 (the call-duration line) runs: the console ticks it.
    bool CallTimerRunning();

  private:
    void Line(const char* kind, const std::string& text);

    std::FILE* out_;
    std::FILE* in_;
    std::mutex mutex_;
    bool exitRequested_ = false;
    bool restartRequested_ = false;
    bool callTimerRunning_ = false;
};

// Prints log lines that pass the mask to a stream.
class ConsoleLogSink : public zlog::LineSink {
  public:
    explicit ConsoleLogSink(std::FILE* out) : out_(out) {}
    void AddLine(std::string line) override;

  private:
    std::FILE* out_;
    std::mutex mutex_;
};

}  // namespace app
