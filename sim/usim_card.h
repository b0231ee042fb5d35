// The USIM as the modem sees it: its card state, and the code operations
// (verify, change, disable, enable, unblock) with the attempt counters of a
// real card: three PIN attempts, then the PIN is blocked and needs the PUK;
// ten PUK attempts, then the card is unusable. Every call works on the
// scenario's USIM data, so the counters are visible and settable by name.
#pragma once

#include <cstdint>
#include <string_view>

#include "scenario_data.h"

namespace zsim {

// lock_state values of the card-state reply.
enum LockState : uint8_t {
    kLockNoCard = 0,
    kLockPinDisabled = 1,
    kLockPinEnabled = 2,  // the PIN has not been verified since power-on
    kLockPinVerified = 3,
    kLockPinBlocked = 4,  // the PUK is needed (retry_cnt 0: the PUK is blocked too)
};

// uimstat values the simulator itself produces.
inline constexpr uint8_t kUimNoCard = 0;
inline constexpr uint8_t kUimReady = 2;
inline constexpr uint8_t kUimNotInitialised = 3;

struct CardState {
    uint8_t uimstat = 0;
    uint8_t lockState = 0;
    uint8_t retryCount = 0;  // PIN attempts left; PUK attempts left while the PIN is blocked
};

enum class CodeOperation : uint8_t { Verify = 1, Change = 2, Disable = 3, Enable = 4, Unblock = 5 };

struct CodeOutcome {
    uint8_t sw1 = 0;
    uint8_t sw2 = 0;
    uint8_t attemptsLeft = 0;  // of the PIN, or of the PUK for an unblock
};

// The lock state of a card that has started up.
uint8_t LockStateOf(const UsimScenario& usim);

// The card state the modem reports to one poll; counts the poll, so a card
// configured to initialise slowly shows uimstat 3 for its first polls.
CardState PollCardState(ScenarioData& data);

// Whether the card has started up and can be used: ready, and not waiting
// for a PIN or PUK.
bool CardIsUsable(const ScenarioData& data);

// Runs one code operation. `first` and `second` are the codes as the
// request carries them (ASCII digits; the padding already cut off): the PIN
// (verify, disable, enable), old and new PIN (change), PUK and new PIN
// (unblock).
CodeOutcome RunCodeOperation(UsimScenario& usim, CodeOperation operation, std::string_view first,
                             std::string_view second);

// What a card does at power-on: no PIN verified yet.
void PowerOnCard(UsimScenario& usim);

}  // namespace zsim
