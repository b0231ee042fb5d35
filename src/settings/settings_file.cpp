/*
 * Thin wrappers that read or write one catalogue entry in the settings file, passing its section,
 * key, default and buffer size.
 */
#include "settings/settings_file.h"

#include "platform/private_profile.h"

namespace settings {

using namespace platform::profile;

std::string Read(const StringKey& key) {
    return GetPrivateProfileString(key.section, key.key, key.defaultValue, key.bufferSize,
                                   kFileName);
}

int Read(const IntKey& key) {
    return GetPrivateProfileInt(key.section, key.key, key.defaultValue, kFileName);
}

bool Write(const StringKey& key, const std::string& value) {
    return WritePrivateProfileString(key.section, key.key, value, kFileName);
}

bool Write(const IntKey& key, int value) {
    // Integers are stored as decimal text, so 3 is written as "3".
    return WritePrivateProfileString(key.section, key.key, std::to_string(value), kFileName);
}

}  // namespace settings
