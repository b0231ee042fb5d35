/*
 * Stores a user name and password for each dial-up entry in one credentials file in the dial-up
 * directory, one line per entry with every part percent-encoded. Set and Remove hold an exclusive
 * lock on a separate lock file while they load the whole file, change the list and rewrite it
 * through Store. Get reads under a shared lock. Entry names are compared ignoring case everywhere,
 * so "Work" and "WORK" are one entry.
 */
#include "ras/credentials.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "platform/atomic_file.h"
#include "platform/file_lock.h"

namespace ras {

namespace {

constexpr const char* kCredentialsFile = "credentials";

// Compares byte by byte after tolower, so only ASCII letters fold. Strings of different lengths
// are never equal.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Escapes control bytes, DEL, '%' and '=' as %XX in upper-case hex. '=' must be escaped because it
// separates the parts, a newline because it ends the line, and '%' so that decoding stays
// unambiguous. For example, "a=b" becomes "a%3Db".
std::string Encode(std::string_view value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char ch : value) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == '%' || c == '=') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Decodes only a '%' followed by two hex digits. A malformed or truncated escape such as "%4" or
// "%zz" is kept literally.
std::string Decode(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size() && HexDigit(value[i + 1]) >= 0 &&
            HexDigit(value[i + 2]) >= 0) {
            // For example, "%3D" gives 3*16 + 13 = 61, which is '='.
            out += static_cast<char>(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2]));
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

}  // namespace

std::vector<DialParams> ParseCredentials(std::string_view text) {
    // One line per entry: entry=user=password, each part encoded.
    std::vector<DialParams> all;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Only the first two '=' split the line, so the password part runs to the end of the line.
        // A line with fewer than two '=' is skipped.
        size_t first = line.find('=');
        size_t second = first == std::string_view::npos ? first : line.find('=', first + 1);
        if (second == std::string_view::npos) continue;
        DialParams p{Decode(line.substr(0, first)),
                     Decode(line.substr(first + 1, second - first - 1)),
                     Decode(line.substr(second + 1))};
        // Lines with an empty entry name are dropped. For a repeated entry in any case, the later
        // line replaces the earlier one and moves to the end.
        if (p.entryName.empty()) continue;
        all.erase(
            std::remove_if(all.begin(), all.end(),
                           [&](const DialParams& q) { return SameName(q.entryName, p.entryName); }),
            all.end());
        all.push_back(std::move(p));
    }
    return all;
}

std::string FormatCredentials(const std::vector<DialParams>& all) {
    std::string text;
    for (const DialParams& p : all)
        text += Encode(p.entryName) + "=" + Encode(p.userName) + "=" + Encode(p.password) + "\n";
    return text;
}

Credentials::Credentials(platform::MachineRoot root) : root_(std::move(root)) {}

// A missing or unreadable file reads as no credentials at all.
std::vector<DialParams> Credentials::Load() const {
    auto text = platform::ReadWholeFile(root_.DialUpDir() / kCredentialsFile);
    return text ? ParseCredentials(*text) : std::vector<DialParams>{};
}

// Store takes the caller's lock as a parameter, so it only runs while Set or Remove holds the
// exclusive lock.
bool Credentials::Store(const platform::FileLock& lock, const std::vector<DialParams>& all) const {
    const std::filesystem::path file = root_.DialUpDir() / kCredentialsFile;
    // The replacement keeps the mode of the file it replaces: tighten a file
    // someone opened up before the secrets go into it.
    struct stat st {};
    // The mask 077 tests the group and other bits. For example, mode 0644 is changed to 0600
    // before the secrets are written.
    if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) ::chmod(file.c_str(), 0600);
    return platform::WriteFileAtomically(lock, file, FormatCredentials(all), 0600);
}

bool Credentials::Set(const DialParams& params) const {
    // The lock covers the whole load-change-store sequence, so two concurrent Set calls cannot
    // lose each other's entry.
    platform::FileLock lock(root_.DialUpDir() / "credentials.lock", platform::LockKind::Exclusive);
    std::vector<DialParams> all = Load();
    auto it = std::find_if(all.begin(), all.end(), [&](const DialParams& q) {
        return SameName(q.entryName, params.entryName);
    });
    if (it != all.end()) {
        // An unchanged entry writes nothing and counts as success. A changed entry keeps its
        // position in the file but takes the new name's case.
        if (it->userName == params.userName && it->password == params.password) return true;
        *it = params;
    } else {
        all.push_back(params);
    }
    return Store(lock, all);
}

std::optional<DialParams> Credentials::Get(std::string_view entryName) const {
    // A shared lock lets readers run together while keeping out a Set or Remove that is rewriting
    // the file.
    platform::FileLock lock(root_.DialUpDir() / "credentials.lock", platform::LockKind::Shared);
    for (DialParams& p : Load())
        if (SameName(p.entryName, entryName)) return p;
    return std::nullopt;
}

void Credentials::Remove(std::string_view entryName) const {
    platform::FileLock lock(root_.DialUpDir() / "credentials.lock", platform::LockKind::Exclusive);
    std::vector<DialParams> all = Load();
    auto before = all.size();
    all.erase(std::remove_if(all.begin(), all.end(),
                             [&](const DialParams& q) { return SameName(q.entryName, entryName); }),
              all.end());
    // The file is written only when something was removed, and the result of Store is not passed
    // back.
    if (all.size() != before) Store(lock, all);
}

}  // namespace ras
