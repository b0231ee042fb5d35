/*
 * Maps a USIM status word to a 16-bit class, then maps the class to the outcome of a code
 * operation. ClassifyStatusWord keeps SW2 only where KnownSw2 lists it for that SW1. It folds any
 * other SW2 of a known SW1 into 0xFF and returns 0xFFFF for an SW1 it does not list.
 * JudgeStatusClass then picks one of four outcomes from that class.
 */
#include "modem/status_word.h"

#include <algorithm>
#include <initializer_list>

namespace modem {

namespace {

constexpr uint16_t kSuccess = 0x0000;
constexpr uint16_t kUnknown = 0xFFFF;

bool OneOf(uint8_t value, std::initializer_list<uint8_t> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

bool InRange(uint8_t value, uint8_t low, uint8_t high) {
    return value >= low && value <= high;
}

// sw1 is promoted to int before the shift, so 0x98 and 0x40 give 0x9840.
uint16_t Pair(uint8_t sw1, uint8_t sw2) {
    return static_cast<uint16_t>(sw1 << 8 | sw2);
}

// SW2 values that keep their own class under each SW1 of a known group.
bool KnownSw2(uint8_t sw1, uint8_t sw2) {
    switch (sw1) {
        case 0x98:
            return OneOf(sw2, {0x04, 0x08, 0x10, 0x40, 0x50});
        case 0x62:
            return OneOf(sw2, {0x00, 0x81, 0x82, 0x83});
        case 0x68:
            return OneOf(sw2, {0x00, 0x81, 0x82});
        case 0x69:
            return sw2 == 0x00 || InRange(sw2, 0x81, 0x86);
        case 0x6A:
            return InRange(sw2, 0x80, 0x83) || InRange(sw2, 0x86, 0x88);
        default:
            return false;
    }
}

}  // namespace

uint16_t ClassifyStatusWord(uint8_t sw1, uint8_t sw2) {
    // SW2 is ignored under 0x90, so 0x90 0x12 is also success.
    if (sw1 == 0x90) return kSuccess;
    if (OneOf(sw1, {0x98, 0x62, 0x68, 0x69, 0x6A}))
        return KnownSw2(sw1, sw2) ? Pair(sw1, sw2) : Pair(sw1, 0xFF);
    if (OneOf(sw1, {0x63, 0x64, 0x67, 0x6B, 0x6D, 0x6E, 0x6F, 0x91, 0x92, 0x93, 0x94, 0x9E, 0x9F}))
        return Pair(sw1, 0xFF);
    return kUnknown;
}

CodeOutcome JudgeStatusClass(uint16_t statusClass) {
    switch (statusClass) {
        case kSuccess:
            return CodeOutcome::Accepted;
        case 0x9840:
            return CodeOutcome::NoAttemptsLeft;
        case 0x9804:
        case 0x63FF:
        // An unlisted SW1 counts as a wrong code with attempts left, not as an unsuitable card.
        case kUnknown:
            return CodeOutcome::WrongCode;
        default:
            // Every other class lands here, e.g. 0x6983 or 0x98FF.
            return CodeOutcome::NotProperUsim;
    }
}

}  // namespace modem
