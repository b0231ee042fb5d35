/*
 * Applies the card's PIN and PUK rules to a UsimScenario. RunCodeOperation sends unblock to
 * RunUnblock and every other operation to RunPinOperation. Each returns status words in the style
 * the scenario chose, with the attempts left. LockStateOf and PollCardState turn the card's fields
 * into the reported state, and PollCardState calls TakePoll on the session's card poll count.
 * CardIsUsable reads the same state without calling TakePoll. PowerOnCard clears only the PIN
 * verification.
 */
#include "usim_card.h"

#include <string>

namespace zsim {

namespace {

constexpr CodeOutcome kSuccess{0x90, 0x00, 0};
constexpr uint8_t kMinPinDigits = 4;
constexpr uint8_t kMaxPinDigits = 8;

bool IsValidNewPin(std::string_view pin) {
    return pin.size() >= kMinPinDigits && pin.size() <= kMaxPinDigits &&
           pin.find_first_not_of("0123456789") == std::string_view::npos;
}

// The status words of each style.
CodeOutcome WrongCode(const UsimScenario& usim, uint8_t attemptsLeft) {
    if (usim.statusWords == StatusWordStyle::Iso)
        return {0x63, static_cast<uint8_t>(0xC0 | (attemptsLeft & 0x0F)), attemptsLeft};
    return {0x98, static_cast<uint8_t>(attemptsLeft > 0 ? 0x04 : 0x40), attemptsLeft};
}

CodeOutcome Blocked(const UsimScenario& usim) {
    return usim.statusWords == StatusWordStyle::Iso ? CodeOutcome{0x69, 0x83, 0}
                                                    : CodeOutcome{0x98, 0x40, 0};
}

CodeOutcome ContradictsPinState(const UsimScenario& usim, uint8_t attemptsLeft) {
    return usim.statusWords == StatusWordStyle::Iso ? CodeOutcome{0x69, 0x84, attemptsLeft}
                                                    : CodeOutcome{0x98, 0x08, attemptsLeft};
}

// The new PIN of a change or unblock does not have the form of a PIN.
CodeOutcome WrongData(uint8_t attemptsLeft) {
    return {0x6A, 0x80, attemptsLeft};
}

CodeOutcome Succeeded(uint8_t attemptsLeft) {
    CodeOutcome outcome = kSuccess;
    outcome.attemptsLeft = attemptsLeft;
    return outcome;
}

// Presents the PIN: resets the counter when right, counts down when wrong.
bool PresentPin(UsimScenario& usim, std::string_view pin) {
    if (pin == usim.pin) {
        usim.pinAttemptsLeft = kPinAttempts;
        return true;
    }
    // A wrong PIN also drops an earlier verification; the counter stops at zero.
    if (usim.pinAttemptsLeft > 0) --usim.pinAttemptsLeft;
    usim.pinVerified = false;
    return false;
}

CodeOutcome RunPinOperation(UsimScenario& usim, CodeOperation operation, std::string_view pin,
                            std::string_view newPin) {
    // Checked first, so a blocked PIN answers blocked even when the right PIN is given.
    if (usim.pinAttemptsLeft == 0) return Blocked(usim);
    const bool enabled = usim.pinCheck == PinCheck::Enabled;
    // Verify, Change and Disable need the PIN check enabled, while Enable needs it disabled.
    // Unblock never reaches this function.
    const bool contradicts = (operation == CodeOperation::Verify && !enabled) ||
                             (operation == CodeOperation::Change && !enabled) ||
                             (operation == CodeOperation::Disable && !enabled) ||
                             (operation == CodeOperation::Enable && enabled);
    if (contradicts) return ContradictsPinState(usim, usim.pinAttemptsLeft);
    // The new PIN is checked before the old one is presented, so a malformed new PIN costs no
    // attempt.
    if (operation == CodeOperation::Change && !IsValidNewPin(newPin))
        return WrongData(usim.pinAttemptsLeft);
    // With 3 attempts left, a wrong PIN leaves 2 and ISO style answers 63 C2.
    if (!PresentPin(usim, pin)) return WrongCode(usim, usim.pinAttemptsLeft);
    switch (operation) {
        case CodeOperation::Verify:
            usim.pinVerified = true;
            break;
        case CodeOperation::Change:
            usim.pin = std::string(newPin);
            usim.pinVerified = true;
            break;
        case CodeOperation::Disable:
            // pinVerified is left as it was; LockStateOf reports a disabled check whatever its
            // value.
            usim.pinCheck = PinCheck::Disabled;
            break;
        case CodeOperation::Enable:
            // Enabled from now on; the card asks for the PIN from its next
            // verification on, as the lock state 2 shows.
            usim.pinCheck = PinCheck::Enabled;
            usim.pinVerified = false;
            break;
        case CodeOperation::Unblock:
            break;
    }
    return Succeeded(usim.pinAttemptsLeft);
}

CodeOutcome RunUnblock(UsimScenario& usim, std::string_view puk, std::string_view newPin) {
    if (usim.pukAttemptsLeft == 0) return Blocked(usim);
    // As with the PIN, a malformed new PIN is refused before the PUK is compared, so it costs no
    // PUK attempt; the zero check above keeps the count from going below zero.
    if (!IsValidNewPin(newPin)) return WrongData(usim.pukAttemptsLeft);
    if (puk != usim.puk) {
        --usim.pukAttemptsLeft;
        return WrongCode(usim, usim.pukAttemptsLeft);
    }
    // A right PUK restores both counters, sets and enables the new PIN and counts it as verified;
    // the outcome carries the PUK count.
    usim.pukAttemptsLeft = kPukAttempts;
    usim.pinAttemptsLeft = kPinAttempts;
    usim.pin = std::string(newPin);
    usim.pinCheck = PinCheck::Enabled;
    usim.pinVerified = true;
    return Succeeded(usim.pukAttemptsLeft);
}

}  // namespace

uint8_t LockStateOf(const UsimScenario& usim) {
    // The order of the checks sets the priority: no card, then PIN blocked, then check disabled,
    // then verified or merely enabled.
    if (usim.uimstat == kUimNoCard) return kLockNoCard;
    if (usim.pinAttemptsLeft == 0) return kLockPinBlocked;
    if (usim.pinCheck == PinCheck::Disabled) return kLockPinDisabled;
    return usim.pinVerified ? kLockPinVerified : kLockPinEnabled;
}

CardState PollCardState(ScenarioData& data) {
    const UsimScenario& usim = data.usim;
    // While StillSlow holds, the card reports not initialised with a disabled lock and the PIN
    // attempts left.
    if (StillSlow(TakePoll(data.session.cardStatePolls), usim.initPolls))
        return {kUimNotInitialised, kLockPinDisabled, usim.pinAttemptsLeft};
    if (usim.uimstat == kUimNoCard) return {kUimNoCard, kLockNoCard, 0};
    const uint8_t lock = LockStateOf(usim);
    // When the PIN is blocked, the count reported is the PUK attempts left.
    return {usim.uimstat, lock,
            lock == kLockPinBlocked ? usim.pukAttemptsLeft : usim.pinAttemptsLeft};
}

bool CardIsUsable(const ScenarioData& data) {
    if (StillSlow(data.session.cardStatePolls, data.usim.initPolls)) return false;
    const uint8_t lock = LockStateOf(data.usim);
    // Usable only once the card is ready and its PIN is either not checked or already verified.
    return data.usim.uimstat == kUimReady && (lock == kLockPinDisabled || lock == kLockPinVerified);
}

CodeOutcome RunCodeOperation(UsimScenario& usim, CodeOperation operation, std::string_view first,
                             std::string_view second) {
    if (operation == CodeOperation::Unblock) return RunUnblock(usim, first, second);
    return RunPinOperation(usim, operation, first, second);
}

void PowerOnCard(UsimScenario& usim) {
    usim.pinVerified = false;
}

}  // namespace zsim
