// The main window's indicator state in front of the real view: every call
// goes on to the view, except that ShowIndicator keeps the stored codes and
// the signal level, turns status-text codes into texts, makes the tray icon
// follow the signal, and reaches the view only when the display changes.
// ShowIndicator is called from the worker, the dial-up thread, the
// device-presence thread and the window alike; one lock orders them.
#pragma once

#include <map>
#include <mutex>

#include "modem/main_view.h"
#include "modem/modem_state.h"
#include "status/indicator_codes.h"

namespace app {

// Tray icons: 252 + signal level while connected, 258 otherwise.
inline constexpr int kTrayIconFirst = 252;
inline constexpr int kTrayIconOffline = kTrayIconFirst + kNoNetworkLevel;
inline constexpr int kStoredCodeUnset = 255;

class IndicatorView final : public modem::MainView {
  public:
    IndicatorView(modem::MainView& target, modem::ModemState& state);

    // InitMember: stored codes 255, status-text code 0, signal level 0; what
    // the view shows is unknown again, so the next code of each control
    // reaches it.
    void Reset();

    // The last code that changed the display of 1080, 1084, 1086 or 1186
    // (255 after a reset), or the status-text code for
    // modem::kStatusTextIndicator.
    int StoredCode(int control) const;
    // 0 to 5 bars.
    int SignalLevel() const;

    void ShowIndicator(int controlId, int code) override;

    // Everything else goes on unchanged.
    void StatusText(const std::string& text) override { target_.StatusText(text); }
    void InfoLine(const std::string& text) override { target_.InfoLine(text); }
    void ShowNotice(const std::string& text, int seconds) override {
        target_.ShowNotice(text, seconds);
    }
    int ShowModalNotice(const std::string& text, int buttons) override {
        return target_.ShowModalNotice(text, buttons);
    }
    void SetTrayIcon(int resource) override;
    void SetTrayTip(const std::string& text) override { target_.SetTrayTip(text); }
    void DialUpLine(const std::string& text) override { target_.DialUpLine(text); }
    platform::MessageAnswer MessageBox(const std::string& text, const std::string& title,
                                       platform::MessageIcon icon,
                                       platform::MessageButtons buttons) override {
        return target_.MessageBox(text, title, icon, buttons);
    }
    void StartTimer(int timerId, uint32_t periodMs) override {
        target_.StartTimer(timerId, periodMs);
    }
    void StopTimer(int timerId) override { target_.StopTimer(timerId); }
    void EnableButton(int controlId, modem::Enable enable) override {
        target_.EnableButton(controlId, enable);
    }
    // A picture shown or hidden from outside no longer matches what this
    // view remembers of it.
    void ShowControl(int controlId, modem::Visibility visibility) override;
    void ClosePanels() override { target_.ClosePanels(); }
    void SetTopmost(modem::Topmost topmost) override { target_.SetTopmost(topmost); }
    void SetProgress(int percent) override { target_.SetProgress(percent); }
    void SetCursor(modem::Cursor cursor) override { target_.SetCursor(cursor); }
    modem::PinDialogResult RunPinDialog(modem::PinDialogMode mode, int attemptsLeft,
                                        modem::EnteredCodes& codes) override {
        return target_.RunPinDialog(mode, attemptsLeft, codes);
    }
    int64_t SendToMainWindow(uint32_t message, uint64_t wParam, int64_t lParam) override {
        return target_.SendToMainWindow(message, wParam, lParam);
    }
    void DispatchOnePendingMessage() override { target_.DispatchOnePendingMessage(); }

  private:
    // What a picture control shows as far as this view knows (0 / Keep:
    // not known).
    struct ShownPicture {
        int bitmap = 0;
        IndicatorVisibility visibility = IndicatorVisibility::Keep;
    };

    void ShowStatusText(int code);
    void ShowPicture(int controlId, int code, const IndicatorDisplay& display);
    void FollowSignalWithTray();
    void ResetLocked();

    modem::MainView& target_;
    modem::ModemState& state_;
    mutable std::mutex mutex_;
    int statusTextCode_ = 0;
    int signalCode_ = kStoredCodeUnset;
    int messageCode_ = kStoredCodeUnset;
    int chargeCode_ = kStoredCodeUnset;
    int callCode_ = kStoredCodeUnset;
    int signalLevel_ = 0;
    int trayIcon_ = 0;  // 0: not set through this view yet
    std::map<int, ShownPicture> shown_;
};

}  // namespace app
