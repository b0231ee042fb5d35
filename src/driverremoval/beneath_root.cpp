/*
 * Opens paths below a root folder descriptor. It prefers openat2 with RESOLVE_BENEATH, and when
 * the kernel reports ENOSYS it falls back to a walk that opens each component with O_NOFOLLOW.
 * Descriptor owns a file descriptor and closes it on destruction or move-assignment.
 * MachineRootDir holds the root's descriptor, and IsSameFolder compares the device and inode of a
 * root-relative open with those of a plain path stat.
 */
#include "driverremoval/beneath_root.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <vector>

namespace driverremoval {

namespace {

int OpenAt2Beneath(int dirFd, const std::string& relative, int flags) {
    open_how how{};
    how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
    // RESOLVE_NO_MAGICLINKS also refuses /proc-style descriptor links, which could otherwise jump
    // outside the root despite RESOLVE_BENEATH.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    for (;;) {
        const long fd = ::syscall(SYS_openat2, dirFd, relative.c_str(), &how, sizeof how);
        // Any other failure, ENOSYS included, is returned with errno intact, so Open can choose
        // the fallback.
        if (fd >= 0 || errno != EAGAIN) return static_cast<int>(fd);
        // EAGAIN: a rename raced with the walk; try again.
    }
}

// Kernels without openat2: every step is opened without following links, so
// no link is followed at all.
int OpenWithoutLinks(int dirFd, const std::string& relative, int flags) {
    std::vector<std::string> parts;
    std::stringstream stream(relative);
    for (std::string part; std::getline(stream, part, '/');)
        if (!part.empty() && part != ".") parts.push_back(part);
    // "A/./B" splits into "A" and "B", because empty and "." parts are dropped; a path made only
    // of slashes or dots opens nothing.
    if (parts.empty()) return -1;
    Descriptor current(::dup(dirFd));
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        // Refusing ".." at every step keeps the walk below the root, since no component may climb
        // back up.
        if (parts[i] == "..") return -1;
        Descriptor next(::openat(current.Get(), parts[i].c_str(),
                                 O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.IsOpen()) return -1;
        current = std::move(next);
    }
    if (parts.back() == "..") return -1;
    return ::openat(current.Get(), parts.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

Descriptor::~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

MachineRootDir::MachineRootDir(const std::filesystem::path& root)
    : root_(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

Descriptor MachineRootDir::Open(const std::string& relative, int flags) const {
    if (!root_.IsOpen() || relative.empty() || relative.front() == '/') return Descriptor();
    int fd = OpenAt2Beneath(root_.Get(), relative, flags);
    if (fd < 0 && errno == ENOSYS) fd = OpenWithoutLinks(root_.Get(), relative, flags);
    return Descriptor(fd);
}

bool MachineRootDir::IsSameFolder(const std::string& relative,
                                  const std::filesystem::path& path) const {
    const Descriptor inside = Open(relative, O_PATH | O_DIRECTORY);
    if (!inside.IsOpen()) return false;
    struct stat viaRoot {};
    struct stat viaPath {};
    return ::fstat(inside.Get(), &viaRoot) == 0 && ::stat(path.c_str(), &viaPath) == 0 &&
           viaRoot.st_dev == viaPath.st_dev && viaRoot.st_ino == viaPath.st_ino;
}

}  // namespace driverremoval
