// The store's code page 949 text and the windows' UTF-8, both ways.
#pragma once

#include <string>
#include <string_view>

namespace messaging {

// A byte sequence the other side cannot read is skipped (one byte at a
// time), so a damaged stored text still shows what it can.
std::string Cp949ToUtf8(std::string_view cp949);
std::string Utf8ToCp949(std::string_view utf8);

}  // namespace messaging
