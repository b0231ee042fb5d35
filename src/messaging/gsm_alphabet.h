// Local text (code page 949) <-> the GSM default alphabet, one septet per
// byte. Only a few bytes change: the "special set" below; every other byte
// passes both ways unchanged.
#pragma once

#include <string>
#include <string_view>

namespace messaging {

// True for 0x01-0x09, 0x0B, 0x0C, 0x0E-0x1F, "$@[\]^_{|}~" and 0x7F.
bool InSpecialSet(unsigned char byte);

// Appends the GSM bytes of `text` to `out`; returns the number of bytes
// written (an escaped character counts 2).
int EncodeGsm(std::string_view text, std::string& out);

// Appends the local text of the GSM bytes `gsm` to `out`; returns the
// number of characters written (an escape pair is one character, a Greek
// capital is one character of two bytes).
int DecodeGsm(std::string_view gsm, std::string& out);

}  // namespace messaging
