// A machine-wide named mutex in the sense the single-instance check uses it:
// creating it tells whether another process already holds one of that name.
// Backed by an flock on <root>/run/<name>.lock, which the system releases
// when the holder dies, so a stale lock never blocks a new start.
#pragma once

#include <string>

#include "platform/machine_root.h"

namespace platform {

class NamedMutex {
  public:
    explicit NamedMutex(const std::string& name);
    // The mutex of that name in `root`, for code that carries its own root.
    NamedMutex(const MachineRoot& root, const std::string& name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // True when another live process created the mutex first (the Windows
    // ERROR_ALREADY_EXISTS case); this object then holds nothing.
    bool AlreadyExisted() const { return alreadyExisted_; }
    void Close();

  private:
    int fd_ = -1;
    bool alreadyExisted_ = false;
};

}  // namespace platform
