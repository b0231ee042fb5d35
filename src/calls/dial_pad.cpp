/*
 * Keeps the dial pad's number and queues its keys for the command worker. A press stores the key
 * code as text in pendingKeys_ and posts DM_PAD_KEY at the head of the worker's queue. The worker
 * takes keys in order with TakePendingKey, and only KeyCarriedOut changes number_ and writes it to
 * the status text. Every public method takes the one mutex, and the Locked helpers expect it held.
 * ShowNumberLocked sets the text-ownership bit while the number is non-empty, and the held star's
 * state lives in starPress_.
 */
#include "calls/dial_pad.h"

#include <algorithm>
#include <cctype>

#include "calls/pause_split.h"
#include "log/debug_log.h"
#include "modem/key_packets.h"
#include "modem/work_ids.h"

namespace calls {

namespace {

using namespace modem::keypad;

// starPress_ layout: bit 15 is set while the star is held, the tick count is in the low 12 bits,
// and zero means not held.
constexpr uint16_t kStarHeldBit = 0x8000;
constexpr uint16_t kStarTickMask = 0x0FFF;

// The key a character typed with Shift held enters; nothing for others.
std::optional<uint8_t> ShiftedKey(char c) {
    switch (c) {
        case '#':
            return kKeyHash;
        case '+':
            return kKeyPlus;
        case '*':
            return kKeyStar;
        case 'p':
        case 'P':
            return kKeyPause;
        default:
            return std::nullopt;
    }
}

}  // namespace

DialPad::DialPad(PadEnvironment env) : env_(std::move(env)) {}

void DialPad::ResetPad(ResetMode mode) {
    std::lock_guard lock(mutex_);
    ResetLocked(mode);
}

// Caller holds the mutex. ShowNumber keeps number_ and typedCount_ and only drops the queued keys
// and the second list; the other modes empty the number too.
void DialPad::ResetLocked(ResetMode mode) {
    pendingKeys_.clear();
    secondList_.clear();
    if (mode == ResetMode::ShowNumber) {
        if (!number_.empty()) ShowNumberLocked();
        return;
    }
    number_.clear();
    typedCount_ = 0;
    if (mode == ResetMode::ClearAndShow)
        ShowNumberLocked();
    else
        env_.state.textOwnership.fetch_and(static_cast<uint8_t>(~kDialPadOwnsStatusText));
}

bool DialPad::KeyPress(uint8_t key, KeySource source) {
    // Handled before the lock is taken, since KeyCarriedOut locks the same non-recursive mutex
    // itself.
    if (source == KeySource::CarriedOut) {
        KeyCarriedOut(key);
        return false;
    }
    std::lock_guard lock(mutex_);
    return KeyPressLocked(key);
}

bool DialPad::KeyPressLocked(uint8_t key) {
    // Only the reset key passes while input is disabled, between DisableInput and CallRequestDone.
    if (!inputEnabled_ && key != kKeyResetPad) return false;
    // Clear on an empty number queues nothing: it reshows the empty number, releasing the status
    // text, and restarts the banner timer.
    if (key == kKeyClear && number_.empty()) {
        ShowNumberLocked();
        StartBannerTimer();
        return false;
    }
    if (key == kKeyPause && number_.empty()) return false;
    pendingKeys_.push_back(std::to_string(key));
    // The key is queued first and removed again when the post is refused, so a refused post leaves
    // no key behind.
    if (!env_.postAtHead(modem::DM_PAD_KEY)) {
        pendingKeys_.pop_back();
        return false;
    }
    return true;
}

KeyboardOutcome DialPad::OnCharacter(char c, Shift shift) {
    std::lock_guard lock(mutex_);
    if (!inputEnabled_) return KeyboardOutcome::PassedOn;
    const int limit = static_cast<int>(kMaxNumberLength);
    if (c == kBackspace) {
        if (typedCount_ > 0) {
            KeyPressLocked(kKeyClear);
            --typedCount_;
        }
        return KeyboardOutcome::Taken;
    }
    // Shifted characters are checked against typedCount_ only; the digit path below also checks
    // the length of number_.
    if (shift == Shift::Held) {
        const std::optional<uint8_t> key = ShiftedKey(c);
        if (!key) return KeyboardOutcome::PassedOn;
        if (typedCount_ < limit && KeyPressLocked(*key)) ++typedCount_;
        return KeyboardOutcome::Taken;
    }
    // Example: with 32 characters in number_, a typed '5' is still Taken but not queued.
    if (!std::isdigit(static_cast<unsigned char>(c))) return KeyboardOutcome::PassedOn;
    if (static_cast<int>(number_.size()) < limit && typedCount_ < limit &&
        KeyPressLocked(*KeyForCharacter(c)))
        ++typedCount_;
    return KeyboardOutcome::Taken;
}

void DialPad::StarPressed() {
    std::lock_guard lock(mutex_);
    starPress_ = kStarHeldBit;
}

// Example: each 500 ms tick adds one. The first gives 0x8001 and Keep; the fourth reaches
// kStarTicksForPlus, clears starPress_, queues '+' and returns Stop.
StarTimer DialPad::StarTick() {
    std::lock_guard lock(mutex_);
    if ((starPress_ & kStarHeldBit) == 0) return StarTimer::Stop;
    const int ticks = (starPress_ & kStarTickMask) + 1;
    if (ticks >= kStarTicksForPlus) {
        // Cleared before queuing '+', so the release that follows finds the star no longer held
        // and queues no '*'.
        starPress_ = 0;
        KeyPressLocked(kKeyPlus);
        return StarTimer::Stop;
    }
    starPress_ = static_cast<uint16_t>(kStarHeldBit | ticks);
    return StarTimer::Keep;
}

void DialPad::StarReleased(WithinKey within) {
    std::lock_guard lock(mutex_);
    const bool held = (starPress_ & kStarHeldBit) != 0;
    starPress_ = 0;
    if (held && within == WithinKey::Yes) KeyPressLocked(kKeyStar);
}

void DialPad::StarCancelled() {
    std::lock_guard lock(mutex_);
    starPress_ = 0;
}

bool DialPad::StarHeld() const {
    std::lock_guard lock(mutex_);
    return (starPress_ & kStarHeldBit) != 0;
}

bool DialPad::PrepareCall(const std::string& number) {
    // Checked before the lock: the part before the first pause must not be empty, and the 32 limit
    // and the key check apply to the whole string, pauses included.
    PauseSplit split = SplitAtPauses(number);
    const bool dialable = !split.head.empty() && number.size() <= kMaxNumberLength &&
                          std::all_of(number.begin(), number.end(),
                                      [](char c) { return KeyForCharacter(c).has_value(); });
    if (!dialable) {
        DebugLog(LEVEL_ERR, "dial pad: the number to call is not dialable (%zu characters)",
                 number.size());
        return false;
    }
    std::lock_guard lock(mutex_);
    callNumber_ = std::move(split.head);
    secondList_ = std::move(split.parts);
    return true;
}

void DialPad::DisableInput() {
    std::lock_guard lock(mutex_);
    inputEnabled_ = false;
}

bool DialPad::InputEnabled() const {
    std::lock_guard lock(mutex_);
    return inputEnabled_;
}

void DialPad::Closed() {
    std::lock_guard lock(mutex_);
    starPress_ = 0;
    // The star press is dropped too, so the next StarTick returns Stop.
    env_.state.textOwnership.fetch_and(static_cast<uint8_t>(~kDialPadOwnsStatusText));
}

std::string DialPad::Number() const {
    std::lock_guard lock(mutex_);
    return number_;
}

int DialPad::TypedCount() const {
    std::lock_guard lock(mutex_);
    return typedCount_;
}

std::vector<std::string> DialPad::PendingKeys() const {
    std::lock_guard lock(mutex_);
    return pendingKeys_;
}

std::vector<std::string> DialPad::SecondList() const {
    std::lock_guard lock(mutex_);
    return secondList_;
}

std::optional<uint8_t> DialPad::TakePendingKey() {
    std::lock_guard lock(mutex_);
    if (pendingKeys_.empty()) return std::nullopt;
    // Keys leave in the order they were pressed; the stored text is always a decimal written by
    // KeyPressLocked.
    const int key = std::stoi(pendingKeys_.front());
    pendingKeys_.erase(pendingKeys_.begin());
    return static_cast<uint8_t>(key);
}

std::string DialPad::NumberToCall() {
    std::lock_guard lock(mutex_);
    return callNumber_;
}

void DialPad::KeyCarriedOut(uint8_t key) {
    std::lock_guard lock(mutex_);
    switch (key) {
        case kKeySend:
            break;
        // End empties a non-empty number and its pause list, then restarts the banner timer; the
        // empty number is shown below.
        case kKeyEnd:
            if (!number_.empty()) {
                secondList_.clear();
                number_.clear();
                typedCount_ = 0;
            }
            StartBannerTimer();
            break;
        case kKeyClear:
            if (!number_.empty()) number_.pop_back();
            // One character goes, so the typed count never exceeds what is
            // left (Backspace has already counted its own character down).
            typedCount_ = std::min(typedCount_, static_cast<int>(number_.size()));
            if (number_.empty()) StartBannerTimer();
            break;
        case kKeyResetPad:
            // Nothing shown; the status text is the main window's again.
            number_.clear();
            typedCount_ = 0;
            env_.state.textOwnership.fetch_and(static_cast<uint8_t>(~kDialPadOwnsStatusText));
            // Returns without ShowNumberLocked, so the status text itself is left as it was.
            return;
        default:
            // Keys with no character, and characters past 32, leave number_ as it is, but it is
            // still shown.
            if (const std::optional<char> c = CharacterForKey(key);
                c && number_.size() < kMaxNumberLength)
                number_ += *c;
            break;
    }
    ShowNumberLocked();
}

void DialPad::CallRequestDone() {
    std::lock_guard lock(mutex_);
    inputEnabled_ = true;
}

void DialPad::ResetForNewWorker() {
    std::lock_guard lock(mutex_);
    ResetLocked(ResetMode::ClearQuietly);
    inputEnabled_ = true;
}

void DialPad::ShowNumberLocked() {
    // An empty number is still written, so the status text is blanked when the pad gives it up.
    if (number_.empty())
        env_.state.textOwnership.fetch_and(static_cast<uint8_t>(~kDialPadOwnsStatusText));
    else
        env_.state.textOwnership.fetch_or(kDialPadOwnsStatusText);
    env_.view.StatusText(number_);
}

void DialPad::StartBannerTimer() {
    env_.view.StartTimer(modem::kTimerBanner, kBannerDelayMs);
}

}  // namespace calls
