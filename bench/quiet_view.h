// A main view and message boxes that show nothing, so a benchmark measures
// the engine alone.
#pragma once

#include <cstdint>
#include <string>

#include "modem/main_view.h"
#include "platform/message_box.h"

namespace bench {

// Every override either does nothing or returns a fixed answer, so engine code calling the view
// never blocks on a window. The dial-up benchmark derives from this class and overrides DialUpLine
// alone to count lines.
class QuietView : public modem::MainView {
  public:
    void StatusText(const std::string&) override {}
    void InfoLine(const std::string&) override {}
    void ShowIndicator(int, int) override {}
    void ShowNotice(const std::string&, int) override {}
    // Answers 1 to any modal notice, whatever its text or type.
    int ShowModalNotice(const std::string&, int) override { return 1; }
    void SetTrayIcon(int) override {}
    void SetTrayTip(const std::string&) override {}
    void DialUpLine(const std::string&) override {}
    // Each box ends at once with Ok, whatever its icon or buttons.
    platform::MessageAnswer MessageBox(const std::string&, const std::string&,
                                       platform::MessageIcon, platform::MessageButtons) override {
        return platform::MessageAnswer::Ok;
    }
    void StartTimer(int, uint32_t) override {}
    void StopTimer(int) override {}
    void EnableButton(int, modem::Enable) override {}
    void ShowControl(int, modem::Visibility) override {}
    void ClosePanels() override {}
    void SetTopmost(modem::Topmost) override {}
    void SetProgress(int) override {}
    void SetCursor(modem::Cursor) override {}
    // Always reports a cancelled dialog and leaves the entered codes untouched.
    modem::PinDialogResult RunPinDialog(modem::PinDialogMode, int, modem::EnteredCodes&) override {
        return modem::PinDialogResult::Cancelled;
    }
    // Returns 0 for any message sent to the main window.
    int64_t SendToMainWindow(uint32_t, uint64_t, int64_t) override { return 0; }
    void DispatchOnePendingMessage() override {}
};

// Every box answered "OK" at once.
class QuietBoxes : public platform::MessageBoxService {
  public:
    // Each call returns Ok at once, so code that waits for the user's choice goes on straight
    // away.
    platform::MessageAnswer Show(const std::string&, const std::string&, platform::MessageIcon,
                                 platform::MessageButtons) override {
        return platform::MessageAnswer::Ok;
    }
};

}  // namespace bench
