/*
 * Scans the inf folder below a machine root for files whose bytes hold a text, and deletes the
 * matching entries. Every open goes through MachineRootDir, so the folder and each file are
 * reached only without leaving the root. Names are listed from the folder descriptor, and each
 * candidate is fed through a 64 KiB read-ahead buffer into ContainsText. Deletion uses unlinkat on
 * that same folder descriptor, and matching finishes for every name before the first entry is
 * deleted.
 */
#include "driverremoval/inf_cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "driverremoval/beneath_root.h"
#include "driverremoval/text_search.h"

namespace driverremoval {

namespace fs = std::filesystem;

namespace {

constexpr size_t kReadAhead = 64 * 1024;

// Serves the search's small reads from large ones.
class BufferedFile {
  public:
    explicit BufferedFile(int fd) : fd_(fd), buffer_(kReadAhead) {}

    // Read keeps refilling the buffer until capacity is met, so a short count means end of file or
    // a read error, which ContainsText takes as the end; for example, asking for 121 bytes with 50
    // left gives 50.
    size_t Read(uint8_t* out, size_t capacity) {
        size_t copied = 0;
        while (copied < capacity) {
            if (start_ == end_ && !Fill()) break;
            const size_t take = std::min(capacity - copied, end_ - start_);
            std::memcpy(out + copied, buffer_.data() + start_, take);
            start_ += take;
            copied += take;
        }
        return copied;
    }

  private:
    bool Fill() {
        // Once ended_ is set, later calls return false without another read.
        if (ended_) return false;
        for (;;) {
            const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
            if (n > 0) {
                start_ = 0;
                end_ = static_cast<size_t>(n);
                return true;
            }
            if (n < 0 && errno == EINTR) continue;
            ended_ = true;  // end of file or an error: the file ends here
            return false;
        }
    }

    int fd_;
    std::vector<uint8_t> buffer_;
    size_t start_ = 0;
    size_t end_ = 0;
    bool ended_ = false;
};

std::vector<std::string> EntryNames(int folderFd) {
    std::vector<std::string> names;
    // The descriptor is duplicated because closedir closes the one fdopendir took, and the
    // caller's folder descriptor must stay open for unlinkat.
    DIR* dir = ::fdopendir(::dup(folderFd));
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

bool FileContains(const MachineRootDir& root, const std::string& name, const std::string& text) {
    // Non-blocking: a named pipe must not hold the removal up.
    const Descriptor file =
        root.Open(std::string(kInfFolder) + "/" + name, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (!file.IsOpen()) return false;
    struct stat info {};
    // Directories, devices and sockets are skipped; only regular files are searched.
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    BufferedFile reader(file.Get());
    return ContainsText(
        [&](uint8_t* buffer, size_t capacity) { return reader.Read(buffer, capacity); }, text);
}

std::vector<std::string> MatchingNames(const MachineRootDir& root, int folderFd,
                                       const std::string& text) {
    std::vector<std::string> matching;
    for (const std::string& name : EntryNames(folderFd))
        if (FileContains(root, name, text)) matching.push_back(name);
    return matching;
}

}  // namespace

std::vector<std::string> FindFilesContaining(const fs::path& machineRoot, const std::string& text) {
    const MachineRootDir root(machineRoot);
    const Descriptor folder = root.Open(kInfFolder, O_RDONLY | O_DIRECTORY);
    if (!folder.IsOpen()) return {};
    return MatchingNames(root, folder.Get(), text);
}

std::vector<fs::path> DeleteFilesContaining(const fs::path& machineRoot, const std::string& text,
                                            RemovalObserver* observer) {
    std::vector<fs::path> deleted;
    const MachineRootDir root(machineRoot);
    const Descriptor folder = root.Open(kInfFolder, O_RDONLY | O_DIRECTORY);
    if (!folder.IsOpen()) return deleted;
    for (const std::string& name : MatchingNames(root, folder.Get(), text)) {
        // The full path is only for reporting; the deletion itself goes through the folder
        // descriptor by name.
        const fs::path path = machineRoot / kInfFolder / name;
        // The entry itself goes: a link is removed, not what it points at.
        const bool gone = ::unlinkat(folder.Get(), name.c_str(), 0) == 0;
        if (gone) deleted.push_back(path);
        if (observer) observer->FileDeleted(path.string(), gone);
    }
    return deleted;
}

}  // namespace driverremoval
