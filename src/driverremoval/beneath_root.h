// Opening paths inside the machine root without ever leaving it: symbolic
// links are followed only while they stay below the root (a link that leads
// out of it, or an absolute one, is refused), so a link placed in the root
// cannot make a removal read or delete anything elsewhere.
#pragma once

#include <filesystem>
#include <string>

namespace driverremoval {

// An open descriptor, closed with the object.
class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_ = -1;
};

class MachineRootDir {
  public:
    // Opens the root folder itself (following links to reach it: the root is
    // whatever the caller named).
    explicit MachineRootDir(const std::filesystem::path& root);

    bool IsOpen() const { return root_.IsOpen(); }

    // Opens `relative` (a path below the root, no leading slash) with the
    // open(2) flags given; an invalid descriptor when it does not exist, is
    // not reachable without leaving the root, or cannot be opened.
    Descriptor Open(const std::string& relative, int flags) const;

    // True when `relative` leads to the same folder as `path` does: the
    // folder another layer reaches by path lies inside the root.
    bool IsSameFolder(const std::string& relative, const std::filesystem::path& path) const;

  private:
    Descriptor root_;
};

}  // namespace driverremoval
