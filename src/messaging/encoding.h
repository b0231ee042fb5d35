// The encoding byte of messages: carried in the modem's SMS records and kept
// in the `encoding` column of the message store. 0, 2, 4, 6 and 9 are the
// values the modem knows; 16 is ours for code page 949 text.
#pragma once

#include <cstdint>

namespace messaging {

enum class Encoding : uint8_t {
    Octets = 0,  // taken as local text
    Ascii7 = 2,  // taken as local text
    Ucs2 = 4,    // two bytes per character, high byte first
    Korean = 6,  // local text
    Gsm7 = 9,    // GSM default alphabet, one septet per byte (the modem packs)
    Local = 16,  // code page 949
};

}  // namespace messaging
