// The one codec object of the program: created once at start-up and shared.
// It holds the UCS-2 -> code page 949 table and nothing else that changes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "messaging/encoding.h"

namespace messaging {

// Texts are kept in the store and the modem's records in fixed fields.
inline constexpr size_t kStoredTextBytes = 255;

struct ReceivedText {
    uint8_t encoding;  // the encoding the store keeps
    std::string text;  // exactly kStoredTextBytes bytes, zero-padded
};

class TextCodec {
  public:
    // Fills the table: every code 0x0000-0xFFFE converted on its own.
    TextCodec();

    // Appends the code page 949 text of every UCS-2 character (high byte
    // first); a character the code page lacks adds nothing, an odd last
    // byte is ignored.
    void DecodeUcs2(std::string_view bytes, std::string& text) const;

    // Code page 949 text as UCS-2, high byte first. Bytes the code page
    // does not read are left out.
    std::string EncodeUcs2(std::string_view text) const;

    // A text as the modem sends it, as the store keeps it: UCS-2 and GSM
    // become code page 949 (encoding 16), others stay as received.
    ReceivedText DecodeReceived(uint8_t encoding, std::string_view bytes) const;

    // The table entry of one code (for tests): one or two bytes, or empty.
    std::string_view Entry(uint16_t code) const;

  private:
    struct Entry2 {
        uint8_t length;
        char bytes[2];
    };
    std::array<Entry2, 0xFFFF> table_{};
};

// Cuts `text` to `bytes` without splitting a two-byte character of code
// page 949, then pads it with zero bytes to exactly `bytes`.
std::string FitCp949(std::string_view text, size_t bytes);

}  // namespace messaging
