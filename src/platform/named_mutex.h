// A machine-wide named mutex in the sense the single-instance check uses it:
// creating it tells whether another process already holds one of that name.
// Backed by an flock on <root>/run/<name>.lock, which the system releases
// when the holder dies, so a stale lock never blocks a new start.
#pragma once

#include <filesystem>
#include <string>

#include "platform/machine_root.h"

namespace platform {

enum class MutexState {
    Held,            // this object holds it
    AlreadyExisted,  // another live process holds it (ERROR_ALREADY_EXISTS)
    Failed,          // the lock file could not be opened or locked: nobody knows
};

class NamedMutex {
  public:
    explicit NamedMutex(const std::string& name);
    // The mutex of that name in `root`, for code that carries its own root.
    NamedMutex(const MachineRoot& root, const std::string& name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    MutexState State() const { return state_; }
    // True when another live process created the mutex first; this object
    // then holds nothing. A failure is not that: see State().
    bool AlreadyExisted() const { return state_ == MutexState::AlreadyExisted; }
    // The lock file, and the system error of a failed open or lock.
    const std::filesystem::path& LockFile() const { return lockFile_; }
    int Error() const { return error_; }
    void Close();

  private:
    std::filesystem::path lockFile_;
    int fd_ = -1;
    MutexState state_ = MutexState::Failed;
    int error_ = 0;
};

}  // namespace platform
