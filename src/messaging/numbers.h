// Telephone numbers as messages and dialogs use them.
#pragma once

#include <string>
#include <string_view>

namespace messaging {

// A leading "+82" becomes "0"; then a leading "82" becomes "0". Nothing
// inside the number changes.
std::string NormaliseNumber(std::string_view number);

// The own number from the settings file, normalised; empty when unknown.
std::string OwnNumber();

// 0 when every character is a digit, "*" or "#" (an empty text too), -1 at
// the first other character.
int CheckDialChars(std::string_view text);

}  // namespace messaging
