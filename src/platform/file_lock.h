// An exclusive or shared advisory lock on a lock file, held between threads
// and processes alike (open file description + flock), released when the
// object dies or the process ends.
#pragma once

#include <filesystem>

namespace platform {

enum class LockKind { Shared, Exclusive };

class FileLock {
  public:
    // Blocks until the lock is held. The lock file is created when missing.
    FileLock(const std::filesystem::path& lockFile, LockKind kind);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

}  // namespace platform
