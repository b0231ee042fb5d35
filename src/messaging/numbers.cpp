/*
 * Normalises the Korean country prefix of numbers, reads the own number from settings, and checks
 * text against the dial characters.
 */
#include "messaging/numbers.h"

#include "settings/settings_file.h"

namespace messaging {
namespace {

constexpr std::string_view kDialChars = "*#0123456789";

}  // namespace

std::string NormaliseNumber(std::string_view number) {
    std::string out(number);
    // After the first replacement the text starts with "0", so at most one of the two prefixes is
    // ever replaced.
    if (out.starts_with("+82")) out.replace(0, 3, "0");
    if (out.starts_with("82")) out.replace(0, 2, "0");
    return out;
}

std::string OwnNumber() {
    return NormaliseNumber(settings::Read(settings::kOwnNumber));
}

int CheckDialChars(std::string_view text) {
    for (char c : text) {
        if (kDialChars.find(c) == std::string_view::npos) return -1;
    }
    return 0;
}

}  // namespace messaging
