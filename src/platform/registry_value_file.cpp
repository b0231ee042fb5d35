/*
 * Reads and writes a key's values as text lines. ParseLine turns one line into a StoredValue, or
 * into nothing when it does not parse, and FormatValueLine writes with the same escapes, so a
 * formatted line parses back to the same value. ValueList keeps values in file order and finds
 * them by case-insensitive name. Parse feeds every line through Set, which is how a repeated name
 * ends up at its first position with the last value.
 */
#include "platform/registry_value_file.h"

#include <algorithm>
#include <optional>

#include "platform/registry_names.h"

namespace platform::reg {

namespace {

constexpr std::string_view kDwordPrefix = "dword:";
constexpr char kHexDigits[] = "0123456789abcdef";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsControlByte(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

void AppendQuoted(std::string& out, std::string_view bytes) {
    out += '"';
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (IsControlByte(byte)) {
            out += "\\x";
            // Two lowercase hex digits per control byte, e.g. a tab (0x09) becomes \x09 and DEL
            // becomes \x7f.
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

// Reads a quoted byte string starting at `pos`; leaves `pos` after the
// closing quote. Fails on a missing quote, a bad escape or a line cut short.
std::optional<std::string> ReadQuoted(std::string_view line, size_t& pos) {
    if (pos >= line.size() || line[pos] != '"') return std::nullopt;
    std::string out;
    for (size_t i = pos + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            pos = i + 1;
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the line's last byte is a cut escape, so the line fails rather than
        // keeping a stray backslash.
        if (i + 1 >= line.size()) return std::nullopt;
        const char escaped = line[++i];
        if (escaped == '\\' || escaped == '"') {
            out += escaped;
        } else if (escaped == 'x' && i + 2 < line.size() && HexValue(line[i + 1]) >= 0 &&
                   HexValue(line[i + 2]) >= 0) {
            // Both digits were checked above; uppercase digits are accepted although the writer
            // emits lowercase, e.g. \x1F gives byte 31.
            out += static_cast<char>(HexValue(line[i + 1]) * 16 + HexValue(line[i + 2]));
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    // Running out of line without a closing quote means the line was cut, so nothing is returned.
    return std::nullopt;
}

std::optional<uint32_t> ReadDword(std::string_view digits) {
    if (digits.size() != 8) return std::nullopt;  // shorter means a cut line
    uint32_t value = 0;
    for (char c : digits) {
        const int v = HexValue(c);
        if (v < 0) return std::nullopt;
        // The most significant digit comes first: "0000010a" gives 0x10A = 266.
        value = (value << 4) | static_cast<uint32_t>(v);
    }
    return value;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::optional<StoredValue> ParseLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || IsBlank(line.back()))) line.remove_suffix(1);
    // Trailing CR, spaces and tabs were trimmed above and leading blanks are skipped here, so a
    // CRLF file or an indented line parses like a plain one.
    size_t pos = 0;
    while (pos < line.size() && IsBlank(line[pos])) ++pos;

    std::string name;
    if (pos < line.size() && line[pos] == '@') {
        ++pos;
    } else {
        auto quoted = ReadQuoted(line, pos);
        if (!quoted) return std::nullopt;
        name = std::move(*quoted);
    }
    if (pos >= line.size() || line[pos] != '=') return std::nullopt;
    ++pos;

    std::string_view rest = line.substr(pos);
    // The dword: tag matches in any case. Anything else after '=' must be exactly one quoted
    // string.
    if (rest.size() >= kDwordPrefix.size() &&
        EqualsIgnoringCase(rest.substr(0, kDwordPrefix.size()), kDwordPrefix)) {
        auto dword = ReadDword(rest.substr(kDwordPrefix.size()));
        if (!dword) return std::nullopt;
        return StoredValue::Dword(std::move(name), *dword);
    }
    auto text = ReadQuoted(line, pos);
    // Rejects bytes after the closing quote, e.g. "a"="b"x.
    if (!text || pos != line.size()) return std::nullopt;
    return StoredValue::String(std::move(name), std::move(*text));
}

}  // namespace

StoredValue StoredValue::Dword(std::string name, uint32_t value) {
    StoredValue v;
    v.name = std::move(name);
    v.type = ValueType::Dword;
    v.dword = value;
    return v;
}

StoredValue StoredValue::String(std::string name, std::string value) {
    StoredValue v;
    v.name = std::move(name);
    v.type = ValueType::String;
    v.text = std::move(value);
    return v;
}

std::string FormatValueLine(const StoredValue& value) {
    std::string line;
    if (value.name.empty())
        line += '@';
    else
        AppendQuoted(line, value.name);
    line += '=';
    if (value.type == ValueType::Dword) {
        line += kDwordPrefix;
        // Eight digits from the top nibble down, so 266 is written 0000010a, the fixed width
        // ReadDword demands.
        for (int shift = 28; shift >= 0; shift -= 4)
            line += kHexDigits[(value.dword >> shift) & 0xF];
    } else {
        AppendQuoted(line, value.text);
    }
    return line;
}

ValueList ValueList::Parse(std::string_view fileText) {
    ValueList list;
    size_t start = 0;
    // A last line without LF is still parsed. A line that fails to parse is skipped, so it is gone
    // at the next Format.
    while (start < fileText.size()) {
        size_t end = fileText.find('\n', start);
        if (end == std::string_view::npos) end = fileText.size();
        if (auto value = ParseLine(fileText.substr(start, end - start)))
            list.Set(std::move(*value));
        start = end + 1;
    }
    return list;
}

std::string ValueList::Format() const {
    std::string text;
    for (const StoredValue& value : values_) {
        text += FormatValueLine(value);
        text += '\n';
    }
    return text;
}

const StoredValue* ValueList::Find(std::string_view name) const {
    auto it = std::find_if(values_.begin(), values_.end(),
                           [&](const StoredValue& v) { return EqualsIgnoringCase(v.name, name); });
    return it == values_.end() ? nullptr : &*it;
}

void ValueList::Set(StoredValue value) {
    auto it = std::find_if(values_.begin(), values_.end(), [&](const StoredValue& v) {
        return EqualsIgnoringCase(v.name, value.name);
    });
    if (it == values_.end()) {
        values_.push_back(std::move(value));
        return;
    }
    // On a match the stored name keeps its case and only type and data are replaced, e.g. setting
    // "COUNT" over "Count" keeps the name "Count".
    value.name = std::move(it->name);
    *it = std::move(value);
}

bool ValueList::Remove(std::string_view name) {
    auto it = std::find_if(values_.begin(), values_.end(),
                           [&](const StoredValue& v) { return EqualsIgnoringCase(v.name, name); });
    // Set keeps names unique regardless of case, so removing the first match removes the only one.
    if (it == values_.end()) return false;
    values_.erase(it);
    return true;
}

}  // namespace platform::reg
