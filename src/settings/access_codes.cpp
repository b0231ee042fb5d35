/*
 * Supplies each access mode's code and checks a typed entry against it. AccessCode starts from the
 * mode's built-in default. If FileIsTrusted rejects the file's permissions or owner, that default
 * is returned; otherwise the code is looked up under key "modeN" with the default as fallback.
 * AccessCodeAccepted compares the result using SameText, then wipes its copy.
 */
#include "settings/access_codes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "log/debug_log.h"
#include "platform/private_profile.h"

namespace settings {

namespace {

constexpr size_t kCodeBufferSize = 64;

const char* DefaultCode(AccessMode mode) {
    switch (mode) {
        case AccessMode::EngineeringPages:
            return "604827";
        case AccessMode::Unused1:
            return "*260814*397*";
        case AccessMode::TimeLabel:
            return "27061439";
        case AccessMode::Unused3:
            return "80516";
    }
    return "";
}

// Group- or world-writable: someone else could have chosen the codes.
bool FileIsTrusted(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return true;  // missing: the defaults
    // The file must belong to the effective user and give group and others no write bit: mode 0644
    // passes, while 0664 or another owner fails.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || st.st_uid != ::geteuid()) {
        DebugLog(LEVEL_ERR, "%s is not the owner's alone: the built-in access codes apply",
                 path.c_str());
        return false;
    }
    return true;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Every byte pair is XORed into one accumulator, so the loop runs to the end wherever the
    // first mismatch is; only a length difference returns early.
    unsigned char difference = 0;
    for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace

std::string AccessCode(AccessMode mode) {
    const char* fallback = DefaultCode(mode);
    const std::string path = platform::profile::ResolveProfilePath(kAccessCodeFile).string();
    if (!FileIsTrusted(path)) return fallback;
    // The key is the enum's number, so TimeLabel reads key "mode2".
    const std::string key = "mode" + std::to_string(static_cast<int>(mode));
    return platform::profile::GetPrivateProfileString(kAccessCodeSection, key, fallback,
                                                      kCodeBufferSize, kAccessCodeFile);
}

bool AccessCodeAccepted(AccessMode mode, std::string_view typed) {
    std::string code = AccessCode(mode);
    const bool accepted = !code.empty() && SameText(code, typed);
    // Zeroes this copy before it is destroyed, so the code's characters do not remain in its
    // buffer.
    std::fill(code.begin(), code.end(), '\0');
    return accepted;
}

}  // namespace settings
