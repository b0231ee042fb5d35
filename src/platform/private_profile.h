// The private-profile functions over an INI-style settings file.
//
// A bare file name ("HSDPA.INI") resolves to the machine root's Windows
// directory, as the Windows functions resolve it to the Windows directory.
// Section and key names compare without regard to case; lines the program
// does not know (comments, other sections) are kept in place. Every write
// rewrites the file atomically under a lock that holds between threads and
// processes, so no write loses another.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace platform::profile {

// The file a profile name stands for.
std::filesystem::path ResolveProfilePath(const std::string& fileName);

// The stored value cut to bufferSize - 1 bytes, or the default (also cut)
// when the file, section or key is missing. bufferSize 0 reads "".
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, size_t bufferSize,
                                    const std::string& fileName);

// Leading decimal digits of the value; a value without a leading digit
// (empty, blank, signed) reads 0; only a missing key reads the default.
int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& fileName);

// Stores the value, creating the file (owner-only) and the section as needed.
// An empty value stays present as "key=".
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& fileName);

}  // namespace platform::profile
