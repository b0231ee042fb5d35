// The registry writes the modem's driver makes: keys created with their
// missing parents (remembering which it created), values written in one go,
// and keys taken away only when nothing is left in them. Every call works
// below `machine`, the HKEY_LOCAL_MACHINE of the driver's machine root.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace devices {

// A registry value to write: a string or a DWORD.
struct NamedValue {
    NamedValue(std::string valueName, std::string text)
        : name(std::move(valueName)), text(std::move(text)) {}
    NamedValue(std::string valueName, uint32_t number)
        : name(std::move(valueName)), dword(number), isDword(true) {}

    std::string name;
    std::string text;
    uint32_t dword = 0;
    bool isDword = false;
};

// "<what> <path> failed (error N)"
std::string DescribeFailure(const char* what, const std::string& path, long result);

bool KeyExists(const platform::reg::Key& machine, const std::string& path);
// Creates the key and its missing parents; each key created is appended to
// `created` (once).
bool EnsureKeyPath(const platform::reg::Key& machine, const std::string& path,
                   std::vector<std::string>& created, std::string& error);
bool WriteValues(const platform::reg::Key& machine, const std::string& path,
                 const std::vector<NamedValue>& values, std::string& error);
// Deletes a key only when it has neither sub-keys nor values.
void DeleteKeyIfEmpty(const platform::reg::Key& machine, const std::string& path);

}  // namespace devices
