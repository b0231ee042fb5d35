/*
 * Wraps a modem::MainView and passes most calls straight through, but filters ShowIndicator. Under
 * one mutex it keeps the last accepted code per control, the signal level, the tray icon, and a
 * map of what each picture control is believed to show. A picture reaches the target only when its
 * bitmap or visibility differs from that map. Status-text codes take a separate path that reads
 * the provider name before locking and does nothing while ModemState marks the text as owned.
 * Reset and ShowControl forget remembered pictures, so the next code reaches the view again.
 */
#include "status/indicator_view.h"

namespace app {

namespace {

constexpr int kStatusTextUnchanged = 1;
constexpr int kHighestStatusTextCode = kStatusNetworkName;
// The textOwnership value under which this view may write the status text.
constexpr uint8_t kTextOwnedByNobody = 0;
constexpr int kRasConnected = 2;

}  // namespace

IndicatorView::IndicatorView(modem::MainView& target, modem::ModemState& state)
    : target_(target), state_(state) {}

void IndicatorView::Reset() {
    std::lock_guard lock(mutex_);
    ResetLocked();
}

// Caller must hold mutex_. Clearing shown_ makes each control's next picture count as new.
void IndicatorView::ResetLocked() {
    statusTextCode_ = 0;
    signalCode_ = messageCode_ = chargeCode_ = callCode_ = kStoredCodeUnset;
    signalLevel_ = 0;
    trayIcon_ = 0;
    shown_.clear();
}

int IndicatorView::StoredCode(int control) const {
    std::lock_guard lock(mutex_);
    switch (control) {
        case modem::kStatusTextIndicator:
            return statusTextCode_;
        case modem::kIndicatorSignal:
            return signalCode_;
        case modem::kIndicatorMessage:
            return messageCode_;
        case modem::kIndicatorCall:
            return callCode_;
        case modem::kIndicatorCharge:
            return chargeCode_;
        default:
            return kStoredCodeUnset;
    }
}

int IndicatorView::SignalLevel() const {
    std::lock_guard lock(mutex_);
    return signalLevel_;
}

void IndicatorView::ShowIndicator(int controlId, int code) {
    // Handled before taking mutex_: ShowStatusText locks on its own, after reading the records
    // under their lock.
    if (controlId == modem::kStatusTextIndicator) {
        ShowStatusText(code);
        return;
    }
    std::lock_guard lock(mutex_);
    // The message and charge indicators ignore a repeat before anything else.
    if (controlId == modem::kIndicatorMessage && code == messageCode_) return;
    if (controlId == modem::kIndicatorCharge && code == chargeCode_) return;

    const IndicatorDisplay display = IndicatorFor(controlId, code);
    if (display.kind != IndicatorDisplay::Kind::Picture) return;  // outside the table
    // Codes are stored whenever they are in the table, before ShowPicture decides whether the view
    // hears of them. The network mode has no stored code.
    switch (controlId) {
        case modem::kIndicatorSignal:
            signalCode_ = code;
            signalLevel_ = display.signalLevel;
            break;
        case modem::kIndicatorMessage:
            messageCode_ = code;
            break;
        case modem::kIndicatorCall:
            callCode_ = code;
            break;
        case modem::kIndicatorCharge:
            chargeCode_ = code;
            break;
        default:
            break;
    }
    ShowPicture(controlId, code, display);
    if (controlId == modem::kIndicatorSignal) FollowSignalWithTray();
}

void IndicatorView::ShowStatusText(int code) {
    if (code < 0 || code > kHighestStatusTextCode) return;
    // Read before the lock: the records have a lock of their own.
    const std::string networkName =
        code == kStatusNetworkName ? state_.Records().providerName : std::string();
    std::lock_guard lock(mutex_);
    // The engineering view or the dial-up thread owns the text: nothing at all
    // happens, the code is not even stored.
    if (state_.textOwnership.load() != kTextOwnedByNobody) return;
    statusTextCode_ = code;
    // Code 1 is stored but changes nothing on screen.
    if (code == kStatusTextUnchanged) return;
    // The text always goes on: StatusText may have replaced it meanwhile.
    const IndicatorDisplay display = IndicatorFor(modem::kStatusTextIndicator, code);
    target_.StatusText(display.networkName ? networkName : display.text);
}

void IndicatorView::ShowPicture(int controlId, int code, const IndicatorDisplay& display) {
    // A control seen for the first time gets bitmap 0 and Keep, so its first real picture always
    // counts as new.
    ShownPicture& shown = shown_[controlId];
    // For example, Call 128 after Call 0 brings no bitmap but changes visibility from Keep to
    // Shown, so the target is called.
    const bool newBitmap = display.bitmap != 0 && display.bitmap != shown.bitmap;
    const bool newVisibility =
        display.visibility != IndicatorVisibility::Keep && display.visibility != shown.visibility;
    if (!newBitmap && !newVisibility) return;
    if (newBitmap) shown.bitmap = display.bitmap;
    if (newVisibility) shown.visibility = display.visibility;
    // The target receives the original code, not the bitmap picked here.
    target_.ShowIndicator(controlId, code);
}

void IndicatorView::FollowSignalWithTray() {
    // Runs with mutex_ held. Level 3 while connected gives icon 255; any level while not connected
    // gives 258. trayIcon_ is shared with SetTrayIcon, so an icon set from outside also suppresses
    // a repeat.
    const int icon =
        state_.rasState.load() == kRasConnected ? kTrayIconFirst + signalLevel_ : kTrayIconOffline;
    if (icon == trayIcon_) return;
    trayIcon_ = icon;
    target_.SetTrayIcon(icon);
}

void IndicatorView::SetTrayIcon(int resource) {
    std::lock_guard lock(mutex_);
    trayIcon_ = resource;
    target_.SetTrayIcon(resource);
}

void IndicatorView::ShowControl(int controlId, modem::Visibility visibility) {
    {
        std::lock_guard lock(mutex_);
        // Only the map entry is erased; the target is called after the lock is released.
        shown_.erase(controlId);
    }
    target_.ShowControl(controlId, visibility);
}

}  // namespace app
