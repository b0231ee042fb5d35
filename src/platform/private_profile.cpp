#include "platform/private_profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/atomic_file.h"
#include "platform/file_lock.h"
#include "platform/machine_root.h"
#include "platform/profile_text.h"

namespace platform::profile {

namespace fs = std::filesystem;

namespace {

// A settings file is a few kilobytes; anything past this is not ours, is
// read as defaults and is never rewritten (so nothing of it is lost).
constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;

enum class FileState { Read, Missing, Unreadable };

struct FileContents {
    FileState state;
    std::string text;
};

FileContents ReadProfileFile(const fs::path& file) {
    // O_NONBLOCK: a FIFO planted under the name must not hang the reader.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {errno == ENOENT ? FileState::Missing : FileState::Unreadable, {}};

    FileContents contents{FileState::Read, {}};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) contents.state = FileState::Unreadable;

    char chunk[16 * 1024];
    while (contents.state == FileState::Read) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            contents.state = FileState::Unreadable;
        } else if (contents.text.size() + static_cast<size_t>(n) > kMaxFileBytes) {
            contents.state = FileState::Unreadable;
        } else {
            contents.text.append(chunk, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    if (contents.state != FileState::Read) contents.text.clear();
    return contents;
}

// The stored value, or nothing when the file, section or key is missing or
// the file cannot be read. One whole-file read: writers replace the file by
// rename, so this sees either the old or the new file, never a mix.
std::optional<std::string> ReadStoredValue(const std::string& section, const std::string& key,
                                           const std::string& fileName) {
    if (fileName.empty()) return std::nullopt;
    FileContents contents = ReadProfileFile(ResolveProfilePath(fileName));
    if (contents.state != FileState::Read) return std::nullopt;
    return text::FindValue(contents.text, section, key);
}

fs::path LockFileFor(const fs::path& file) {
    return fs::path(file.string() + ".lock");
}

}  // namespace

fs::path ResolveProfilePath(const std::string& fileName) {
    if (fileName.find('/') != std::string::npos) return fs::path(fileName);
    return CurrentMachineRoot().WindowsDir() / fileName;
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, size_t bufferSize,
                                    const std::string& fileName) {
    std::optional<std::string> stored = ReadStoredValue(section, key, fileName);
    return text::CutToBuffer(stored ? *stored : defaultValue, bufferSize);
}

int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& fileName) {
    std::optional<std::string> stored = ReadStoredValue(section, key, fileName);
    // Only a missing key gives the default; a key written empty (or blank)
    // is present and, having no leading digit, reads 0.
    if (!stored) return defaultValue;
    return text::LeadingInteger(*stored);
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& fileName) {
    if (fileName.empty() || !text::CanStore(section, key, value)) return false;
    const fs::path file = ResolveProfilePath(fileName);

    // Held across read-modify-write, so a concurrent writer (thread or
    // process) works on our result and not on the file we started from.
    FileLock lock(LockFileFor(file), LockKind::Exclusive);
    if (!lock.Held()) return false;

    FileContents current = ReadProfileFile(file);
    // Rewriting a file we could not read would throw its contents away.
    if (current.state == FileState::Unreadable) return false;

    std::string updated = text::SetValue(current.text, section, key, value);
    if (current.state == FileState::Read && updated == current.text) {
        RemoveDeadWritersTemporaries(lock, file);
        return true;
    }
    if (updated.size() > kMaxFileBytes) return false;
    // Owner-only: the file holds the dial-up account.
    return WriteFileAtomically(lock, file, updated, 0600);
}

}  // namespace platform::profile
