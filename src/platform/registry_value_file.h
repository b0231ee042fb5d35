// The text form of a key's values (the file "values.reg" in the key's
// folder), one value per line in the style of exported registry files:
//
//   "Count"=dword:00000002
//   "0"="USB\\Vid_3f9c&Pid_8831&MI_02\\6&1a2b3c&0&0002"
//   @="the default (unnamed) value"
//
// Names and strings are byte strings between double quotes. A backslash is
// written \\, a double quote \", and every control byte (below 0x20, and
// 0x7F) \xHH with two hex digits; every other byte, UTF-8 or CP949 alike,
// stands as it is. A DWORD is "dword:" and exactly eight hex digits. Lines are
// ended by LF (a CR before it is ignored). A line that does not parse (a
// comment, a hand edit gone wrong, a truncated file) is skipped when read and
// dropped at the next write; a name given twice keeps the last line's value
// at the place of the first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace platform::reg {

struct StoredValue {
    std::string name;
    ValueType type = ValueType::String;
    uint32_t dword = 0;
    std::string text;

    static StoredValue Dword(std::string name, uint32_t value);
    static StoredValue String(std::string name, std::string value);
};

// The values of one key in stored order; names compare without case.
class ValueList {
  public:
    static ValueList Parse(std::string_view fileText);
    std::string Format() const;

    const StoredValue* Find(std::string_view name) const;
    // Replaces the value of that name in place (keeping the stored name's
    // case) or appends a new one.
    void Set(StoredValue value);
    bool Remove(std::string_view name);

    const std::vector<StoredValue>& Values() const { return values_; }

  private:
    std::vector<StoredValue> values_;
};

// One value as a line of the file, without the line end.
std::string FormatValueLine(const StoredValue& value);

}  // namespace platform::reg
