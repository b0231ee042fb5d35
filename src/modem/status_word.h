// How the USIM's status word of a code operation (SW1, SW2) is judged.
#pragma once

#include <cstdint>

namespace modem {

// The class of a status word: 0 for success, SW1 and SW2 for the known
// pairs, SW1 followed by 0xFF for a known SW1 with another SW2, 0xFFFF for
// an unknown SW1.
uint16_t ClassifyStatusWord(uint8_t sw1, uint8_t sw2);

// What the code operations make of a class.
enum class CodeOutcome {
    Accepted,        // class 0
    NoAttemptsLeft,  // 0x9840
    WrongCode,       // 0x9804, 0x63FF, 0xFFFF: attempts left
    NotProperUsim,   // everything else
};

CodeOutcome JudgeStatusClass(uint16_t statusClass);

}  // namespace modem
