#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

// mkostemp replaces the six X with letters and digits.
constexpr const char* kTemporarySuffix = ".tmp";
constexpr size_t kTemporaryRandomLength = 6;

bool IsTemporaryOf(const std::string& name, const std::string& targetName) {
    const std::string prefix = targetName + kTemporarySuffix;
    if (name.size() != prefix.size() + kTemporaryRandomLength) return false;
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

std::filesystem::path FolderOf(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

// The rename is an entry of the folder: without this a power loss may bring
// the old file back although the write was reported done.
bool SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

int RemoveDeadWritersTemporaries(const FileLock& writersLock, const std::filesystem::path& target) {
    if (!writersLock.Held()) return 0;
    const std::filesystem::path folder = FolderOf(target);
    const std::string targetName = target.filename().string();
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, targetName)) continue;
        struct stat st {};
        // Only plain files: anything else under such a name is not ours.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteFileAtomically(const FileLock& writersLock, const std::filesystem::path& target,
                         const std::string& contents, unsigned mode) {
    if (!writersLock.Held()) return false;
    RemoveDeadWritersTemporaries(writersLock, target);

    // Keep the mode of an existing file; a new one gets `mode`.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;

    std::string tmpl =
        target.string() + kTemporarySuffix + std::string(kTemporaryRandomLength, 'X');
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, contents) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmpl.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tmpl.c_str());
        return false;
    }
    // The new contents are in place for every reader; a failed folder sync
    // only weakens what survives a power loss, so it does not fail the write.
    SyncFolder(FolderOf(target));
    return true;
}

bool WriteFileAtomically(const std::filesystem::path& target, const std::string& contents,
                         unsigned mode) {
    const FileLock lock(target.string() + ".lock", LockKind::Exclusive);
    return WriteFileAtomically(lock, target, contents, mode);
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

}  // namespace platform
