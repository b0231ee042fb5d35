// The access codes of the access-code dialog. They are secrets, so they are
// not built into the comparison: each mode's code is a setting of the owner-
// only file "ACCESS.INI" in the machine root's Windows directory (section
// "access", keys "mode0" to "mode3"), with the codes the product shipped
// with as defaults. A file that others may write is not trusted: the
// defaults apply and the refusal is logged.
#pragma once

#include <string>
#include <string_view>

namespace settings {

inline constexpr const char* kAccessCodeFile = "ACCESS.INI";
inline constexpr const char* kAccessCodeSection = "access";

// What each mode guards.
enum class AccessMode : int {
    EngineeringPages = 0,  // the "ETC" and "EF Profile" tabs
    Unused1 = 1,
    TimeLabel = 2,  // the double click on the basic page's time label
    Unused3 = 3,
};

// The code of `mode` as configured (or its default).
std::string AccessCode(AccessMode mode);

// Exact, character for character. An empty configured code accepts
// nothing, not even an empty entry.
bool AccessCodeAccepted(AccessMode mode, std::string_view typed);

}  // namespace settings
