// Texts of incoming messages as a network delivers them, made from the
// UTF-8 typed on the control channel: the GSM default alphabet (one septet
// per byte, escapes for the extension table) and UCS-2 (high byte first).
// The simulator's own small tables, independent of the program's codec, so
// that tests compare two separate implementations.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zsim {

// Nothing when the text holds a character the GSM alphabet lacks, or is
// not UTF-8.
std::optional<std::vector<uint8_t>> Utf8ToGsm(std::string_view utf8);
// Nothing for text that is not UTF-8 or leaves the 16-bit range.
std::optional<std::vector<uint8_t>> Utf8ToUcs2(std::string_view utf8);

}  // namespace zsim
