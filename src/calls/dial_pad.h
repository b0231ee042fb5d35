// The dial pad's rules without a window: the number being entered, the keys
// waiting for the command worker, the keyboard's limits, the held "*" that
// becomes "+", and a call's number split at its pauses.
//
// A key pressed on the pad (button or keyboard) only waits for the worker
// (request 4); the number changes when the modem has carried the key out
// (KeyCarriedOut, from the worker's thread). The pad shows its number in the
// main window's status text, and owns that text while the number is not
// empty, so the status poll's banner does not wipe what is being dialled.
//
// Any thread: one lock guards the pad.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "modem/main_view.h"
#include "modem/modem_state.h"
#include "modem/window_views.h"

namespace calls {

inline constexpr size_t kMaxNumberLength = 32;
// Timer 101 brings the product banner back this long after the number went.
inline constexpr uint32_t kBannerDelayMs = 20;
// The held "*": a tick every 500 ms, "+" on the fourth.
inline constexpr uint32_t kStarTickMs = 500;
inline constexpr int kStarTicksForPlus = 4;
// The bit of the text-ownership byte the pad sets while it shows a number.
inline constexpr uint8_t kDialPadOwnsStatusText = 0x04;

enum class KeySource { CarriedOut = 0, Button = 1, Keyboard = 2 };
// ResetPad's modes: clear and show the empty number, show the number when
// there is one, clear without showing.
enum class ResetMode { ClearAndShow = 0, ShowNumber = 1, ClearQuietly = 2 };
enum class Shift { Up, Held };
enum class KeyboardOutcome { Taken, PassedOn };
enum class StarTimer { Keep, Stop };
enum class WithinKey { No, Yes };

inline constexpr char kBackspace = '\b';

struct PadEnvironment {
    modem::MainView& view;     // status text and timer 101
    modem::ModemState& state;  // the text-ownership byte
    // PostDmWork at the head of the worker's queue; false when refused.
    std::function<bool(uint16_t work)> postAtHead;
};

class DialPad final : public modem::DialPadView {
  public:
    explicit DialPad(PadEnvironment env);

    void ResetPad(ResetMode mode);
    // A key from a button or the keyboard: waits for the worker unless the
    // pad refuses it (input disabled, Clear or a pause on an empty number,
    // the queue refused). True when it waits. CarriedOut is KeyCarriedOut.
    bool KeyPress(uint8_t key, KeySource source);
    // A character typed while the pad has the focus; kBackspace for the
    // Backspace key.
    KeyboardOutcome OnCharacter(char c, Shift shift);

    // The "*" button: pressed, a tick of its 500 ms timer, released (within
    // the key's area or not), or the press given up.
    void StarPressed();
    StarTimer StarTick();
    void StarReleased(WithinKey within);
    void StarCancelled();
    bool StarHeld() const;

    // Message 0x5F9 code 3: the number to call, split at its pauses. False
    // (nothing changed) for a number no key sequence dials: empty before its
    // first pause, longer than 32 characters, or with other characters than
    // digits, "*", "#", "+" and "p".
    bool PrepareCall(const std::string& number);
    void DisableInput();
    bool InputEnabled() const;
    // The pad was hidden: the status text is the main window's again.
    void Closed();

    std::string Number() const;
    int TypedCount() const;
    std::vector<std::string> PendingKeys() const;
    std::vector<std::string> SecondList() const;

    // --- The worker's side (modem::DialPadView) ---------------------------
    std::optional<uint8_t> TakePendingKey() override;
    std::string NumberToCall() override;
    void KeyCarriedOut(uint8_t key) override;
    void CallRequestDone() override;
    void ResetForNewWorker() override;

  private:
    bool KeyPressLocked(uint8_t key);
    void ResetLocked(ResetMode mode);
    void ShowNumberLocked();
    void StartBannerTimer();

    PadEnvironment env_;
    mutable std::mutex mutex_;
    std::string number_;
    int typedCount_ = 0;
    bool inputEnabled_ = true;
    std::vector<std::string> pendingKeys_;  // key codes as decimal text
    std::vector<std::string> secondList_;
    std::string callNumber_;
    uint16_t starPress_ = 0;  // bit 15 while held, ticks in the low 12 bits
};

}  // namespace calls
