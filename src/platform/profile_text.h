// Pure reading and editing of the text of a private-profile (INI) file, kept
// apart from the file I/O so that every rule can be checked on plain strings.
//
// Lines: "\n" or "\r\n" end a line; a line whose first non-blank character is
// '[' and that holds a ']' opens a section named by the trimmed text between
// them; ';' starts a comment; "key = value" is a key line (first '=' splits,
// both sides trimmed). Everything else, including a '[' line without ']' and
// a line without '=', is an unknown line: it is kept as it is and never
// matches a key. Names compare without regard to ASCII case; the first
// matching section and, inside it, the first matching key win.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::profile::text {

// The value stored under section/key: trimmed, with one pair of enclosing
// double quotes removed, cut at an embedded NUL. Nothing when the section or
// the key is missing, or when the value holds a carriage return (a value
// CanStore refuses: what reads can always be written back).
std::optional<std::string> FindValue(std::string_view fileText, std::string_view section,
                                     std::string_view key);

// The file text with section/key set to value. An existing key keeps its
// line, its spelling and its line ending, only the text after its '=' is
// replaced; a new key goes after the last non-blank line of the first
// matching section; a new section goes to the end of the file. New lines end
// with "\r\n". Every other byte of the file stays as it was.
std::string SetValue(std::string_view fileText, std::string_view section, std::string_view key,
                     std::string_view value);

// Whether the names and the value can be stored so that they read back as
// themselves: no line breaks or NUL anywhere, names not empty after trimming,
// no ']' in a section name, no '=' in a key and no key starting with ';' or
// '['. Anything else would corrupt the file or plant lines in it.
bool CanStore(std::string_view section, std::string_view key, std::string_view value);

// Names are looked up (and written) without their surrounding blanks.
std::string_view TrimBlanks(std::string_view s);

// The value as a caller with a buffer of bufferSize bytes sees it: at most
// bufferSize - 1 bytes, never ending inside a UTF-8 character (a character
// that does not fit whole is left out, so a cut value may be shorter than
// bufferSize - 1 bytes; half a character would show as garbage).
std::string CutToBuffer(std::string_view value, size_t bufferSize);

// The integer a stored value reads as: its leading decimal digits, clamped
// to INT_MAX; 0 when no digit leads (a sign is not a digit: "-5" and "+5"
// both read 0).
int LeadingInteger(std::string_view value);

}  // namespace platform::profile::text
