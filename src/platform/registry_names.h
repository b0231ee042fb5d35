// Name rules of the registry: key and value names are byte strings that
// compare without regard to the case of ASCII letters (other bytes, UTF-8 or
// CP949 alike, compare as they are), and sub-key paths use backslashes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::reg {

bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// Orders names without regard to case; names that differ only in case are
// ordered by their bytes, so the order is total and stable.
bool LessIgnoringCase(std::string_view a, std::string_view b);

// The components of a backslash path; empty components (doubled or trailing
// backslashes) are dropped.
std::vector<std::string> SplitKeyPath(std::string_view subKey);

// Whether a key of this name can be stored as a folder: not empty, at most
// 255 bytes, no '/' or zero byte, not "." or "..", and not the name of one of
// the files the registry keeps beside the sub-key folders.
bool IsStorableKeyName(std::string_view name);

}  // namespace platform::reg
