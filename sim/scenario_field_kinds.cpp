/*
 * Text helpers behind the scenario setting kinds: case-blind word comparison, integer reading with
 * an optional minus, and conversion between byte arrays and spaced hexadecimal pairs. Each parser
 * reports bad input by returning false, never by throwing, so the field makers can turn the
 * failure into an error message.
 */
#include "scenario_field_kinds.h"

#include <cctype>
#include <charconv>

namespace zsim {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Each char goes through unsigned char before std::tolower, which is undefined for negative
    // values other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool ParseInteger(std::string_view text, long long& value) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // The size test above 2 leaves "0x" alone in base 10, where from_chars stops at 'x' and the
    // text fails; "-0x1F" gives base 16, magnitude 31, value -31.
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return false;
    unsigned long long magnitude = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // A partial read such as "12ab" in base 10 leaves end short of the text's end and fails.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if (magnitude > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
        return false;
    value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return true;
}

bool ParseHexBytes(std::string_view text, std::vector<uint8_t>& bytes) {
    bytes.clear();
    // high holds the first digit of a pair, or -1 between pairs: "0a 1B" and "0a1b" both give
    // 0x0A, 0x1B, and empty or blank text gives no bytes and true.
    int high = -1;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (high >= 0) return false;  // a lone digit before the gap
            continue;
        }
        const int digit = std::isxdigit(static_cast<unsigned char>(c))
                              ? (std::isdigit(static_cast<unsigned char>(c))
                                     ? c - '0'
                                     : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10)
                              : -1;
        if (digit < 0) return false;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    // An odd digit count such as "0a1" ends with high set and fails.
    return high < 0;
}

std::string FormatHexBytes(const uint8_t* bytes, size_t count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // Two digits and at most one space per byte fit in count*3: {0x0A, 0xFF} becomes "0A FF".
    text.reserve(count * 3);
    for (size_t i = 0; i < count; ++i) {
        if (i) text += ' ';
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

bool IsPrintableText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

}  // namespace zsim
