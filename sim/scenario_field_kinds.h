// The kinds of scenario settings: how a value of each kind is read from
// text and written back as text. scenario_fields.cpp lists the settings with
// these makers; each maker takes the setting's name and an accessor, a
// lambda that returns a reference to the field in ScenarioData.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scenario_fields.h"

namespace zsim {

// Lengths must match first, then each byte is compared after lower-casing.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// Decimal, or hexadecimal after "0x"; a leading '-' for signed fields.
bool ParseInteger(std::string_view text, long long& value);
// Hexadecimal byte pairs, spaces between them allowed.
bool ParseHexBytes(std::string_view text, std::vector<uint8_t>& bytes);
// Each byte becomes two upper-case digits, one space between bytes and none at either end.
std::string FormatHexBytes(const uint8_t* bytes, size_t count);
// Printable ASCII (space to '~') only: such a value survives a dump.
bool IsPrintableText(std::string_view text);

// Reads the text through ParseInteger into a long long and checks it against [min, max] before
// narrowing to T, so no out-of-range value is cast. With min 1 and max 600000, "0x10" stores 16
// and "0" fails with "0 is outside 1..600000".
template <typename T, typename Access>
ScenarioField BoundedIntegerField(std::string name, long long min, long long max, Access access) {
    ScenarioField field;
    field.name = std::move(name);
    field.help = "integer " + std::to_string(min) + ".." + std::to_string(max);
    field.parse = [access, min, max](ScenarioData& data, std::string_view text,
                                     std::string& error) {
        long long value = 0;
        if (!ParseInteger(text, value)) {
            error = "'" + std::string(text) + "' is not a number";
            return false;
        }
        if (value < min || value > max) {
            error = std::to_string(value) + " is outside " + std::to_string(min) + ".." +
                    std::to_string(max);
            return false;
        }
        // access returns a reference into data, so this writes straight into the scenario; on
        // either failure above the field keeps its old value.
        access(data) = static_cast<T>(value);
        return true;
    };
    field.format = [access](const ScenarioData& data) {
        // Widening to long long makes a uint8_t print as a number rather than as a character.
        return std::to_string(static_cast<long long>(access(data)));
    };
    return field;
}

// The bounds are T's whole range, e.g. 0..255 for uint8_t or -32768..32767 for int16_t.
template <typename T, typename Access>
ScenarioField IntegerField(std::string name, Access access) {
    return BoundedIntegerField<T>(std::move(name), std::numeric_limits<T>::min(),
                                  std::numeric_limits<T>::max(), access);
}

// One of a few words, each standing for a value of T.
template <typename T, typename Access>
ScenarioField ChoiceField(std::string name, std::vector<std::pair<std::string, T>> choices,
                          Access access) {
    ScenarioField field;
    field.name = std::move(name);
    // The words are joined with " or ", so two choices give help such as "on or off".
    for (const auto& [word, value] : choices)
        field.help += (field.help.empty() ? "" : " or ") + word;
    // choices is captured by copy, so both lambdas keep their own list after the argument is gone.
    field.parse = [access, choices](ScenarioData& data, std::string_view text, std::string& error) {
        for (const auto& [word, value] : choices) {
            // Matching ignores case and takes the first word in list order.
            if (EqualsIgnoringCase(word, text)) {
                access(data) = value;
                return true;
            }
        }
        error = "'" + std::string(text) + "' is not one of: ";
        for (size_t i = 0; i < choices.size(); ++i) error += (i ? ", " : "") + choices[i].first;
        return false;
    };
    field.format = [access, choices](const ScenarioData& data) {
        // When two words share a value, the earlier one is written back.
        for (const auto& [word, value] : choices)
            if (access(data) == value) return word;
        // A stored value that matches no word formats as "?", which parse then refuses.
        return std::string("?");
    };
    return field;
}

// 0 or 1, for a two-valued field.
template <typename T, typename Access>
ScenarioField FlagField(std::string name, T off, T on, Access access) {
    // "0" stores off and "1" stores on; any other text fails with the list "0, 1".
    return ChoiceField<T>(std::move(name), {{"0", off}, {"1", on}}, access);
}

// A poll count: a number of polls, or "forever".
template <typename Access>
ScenarioField PollCountField(std::string name, Access access) {
    constexpr long long kMaxPolls = 1000000;
    ScenarioField field;
    field.name = std::move(name);
    field.help = "polls 0.." + std::to_string(kMaxPolls) + " or forever";
    field.parse = [access](ScenarioData& data, std::string_view text, std::string& error) {
        // "forever" matches case-blind and stores kForever; a stored kForever formats back as
        // lowercase "forever".
        if (EqualsIgnoringCase(text, "forever")) {
            access(data) = kForever;
            return true;
        }
        long long value = 0;
        // Negative text fails here as well, so the only stored value outside 0..kMaxPolls is
        // kForever.
        if (!ParseInteger(text, value) || value < 0 || value > kMaxPolls) {
            error = "'" + std::string(text) + "' is neither 0.." + std::to_string(kMaxPolls) +
                    " nor forever";
            return false;
        }
        access(data) = static_cast<int>(value);
        return true;
    };
    field.format = [access](const ScenarioData& data) {
        return access(data) == kForever ? std::string("forever") : std::to_string(access(data));
    };
    return field;
}

template <typename Access>
ScenarioField TextField(std::string name, size_t maxBytes, Access access) {
    ScenarioField field;
    field.name = std::move(name);
    field.help = "text of at most " + std::to_string(maxBytes) + " bytes";
    field.parse = [access, maxBytes](ScenarioData& data, std::string_view text,
                                     std::string& error) {
        // The limit counts bytes, not characters; apart from the zero-byte test below, the text is
        // stored exactly as given.
        if (text.size() > maxBytes) {
            error = "text is longer than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
        if (text.find('\0') != std::string_view::npos) {
            error = "text holds a zero byte";
            return false;
        }
        access(data) = std::string(text);
        return true;
    };
    // The stored string comes back unchanged, so a formatted value parses back to the same field.
    field.format = [access](const ScenarioData& data) { return access(data); };
    return field;
}

// A PIN or PUK: minDigits to maxDigits ASCII digits.
template <typename Access>
ScenarioField CodeField(std::string name, size_t minDigits, size_t maxDigits, Access access) {
    ScenarioField field;
    field.name = std::move(name);
    // Help reads "4 to 8 digits", or just "8 digits" when both bounds are equal.
    field.help = (minDigits == maxDigits ? "" : std::to_string(minDigits) + " to ") +
                 std::to_string(maxDigits) + " digits";
    field.parse = [access, minDigits, maxDigits](ScenarioData& data, std::string_view text,
                                                 std::string& error) {
        // Empty text counts as digits-only here and is then refused by the length test whenever
        // minDigits is above zero.
        const bool digitsOnly = text.find_first_not_of("0123456789") == std::string_view::npos;
        if (!digitsOnly || text.size() < minDigits || text.size() > maxDigits) {
            error = "'" + std::string(text) + "' is not " +
                    (minDigits == maxDigits ? "" : std::to_string(minDigits) + " to ") +
                    std::to_string(maxDigits) + " digits";
            return false;
        }
        access(data) = std::string(text);
        return true;
    };
    field.format = [access](const ScenarioData& data) { return access(data); };
    return field;
}

// Digits one per byte; 'F' (or a missing trailing digit) is the "no digit" 15.
template <size_t N, typename Access>
ScenarioField DigitsField(std::string name, Access access) {
    ScenarioField field;
    field.name = std::move(name);
    field.help = "up to " + std::to_string(N) + " digits, F for no digit";
    field.parse = [access](ScenarioData& data, std::string_view text, std::string& error) {
        if (text.size() > N) {
            error = "more than " + std::to_string(N) + " digits";
            return false;
        }
        std::array<uint8_t, N> digits;
        // Positions past the text keep kNoDigit: with N 6, "234" stores 2, 3, 4 and three
        // kNoDigit, which format back as "234FFF".
        digits.fill(kNoDigit);
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c >= '0' && c <= '9') {
                digits[i] = static_cast<uint8_t>(c - '0');
            } else if (c == 'F' || c == 'f') {
                digits[i] = kNoDigit;
            } else {
                error = "'" + std::string(text) + "' holds a character other than 0-9 or F";
                return false;
            }
        }
        access(data) = digits;
        return true;
    };
    field.format = [access](const ScenarioData& data) {
        std::string text;
        // Every stored value above 9 prints as 'F', so the text always has exactly N characters.
        for (uint8_t digit : access(data))
            text += digit <= 9 ? static_cast<char>('0' + digit) : 'F';
        return text;
    };
    return field;
}

// A record of N bytes as hexadecimal pairs; bytes not given become `fill`.
template <size_t N, typename Access>
ScenarioField HexRecordField(std::string name, uint8_t fill, Access access) {
    ScenarioField field;
    field.name = std::move(name);
    // Three chars hold the two hex digits of a uint8_t plus the terminating zero.
    char fillText[3];
    std::snprintf(fillText, sizeof fillText, "%02X", fill);
    field.help = "up to " + std::to_string(N) + " hex bytes, the rest " + fillText;
    field.parse = [access, fill](ScenarioData& data, std::string_view text, std::string& error) {
        std::vector<uint8_t> bytes;
        if (!ParseHexBytes(text, bytes)) {
            error = "'" + std::string(text) + "' is not hexadecimal byte pairs";
            return false;
        }
        if (bytes.size() > N) {
            error = "more than " + std::to_string(N) + " bytes";
            return false;
        }
        auto& record = access(data);
        // Filling the whole record first leaves no old bytes past a shorter value: with N 4 and
        // fill 0xFF, "12 34" stores 12 34 FF FF.
        record.fill(fill);
        std::copy(bytes.begin(), bytes.end(), record.begin());
        return true;
    };
    field.format = [access](const ScenarioData& data) {
        // All N bytes are written, fill included, so the dump text parses back to the same record.
        return FormatHexBytes(access(data).data(), N);
    };
    return field;
}

}  // namespace zsim
