/*
 * Emulates a named mutex with a non-blocking exclusive flock on <run>/<name>.lock. The constructor
 * either holds the lock, notes another holder as AlreadyExisted, or keeps errno; only the held
 * case keeps the descriptor open, and Close or the destructor drops it.
 */
#include "platform/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/machine_root.h"

namespace platform {

NamedMutex::NamedMutex(const std::string& name) : NamedMutex(CurrentMachineRoot(), name) {}

NamedMutex::NamedMutex(const MachineRoot& root, const std::string& name)
    : lockFile_(root.RunDir() / (name + ".lock")) {
    // O_NONBLOCK: a FIFO planted under the name must not hang the start.
    fd_ = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    int rc;
    do {
        // LOCK_NB keeps the constructor from waiting; only a signal makes it try again.
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        state_ = MutexState::Held;
        return;
    }
    if (errno == EWOULDBLOCK) {
        state_ = MutexState::AlreadyExisted;
    } else {
        // Any other failure leaves the state as it was and records errno.
        error_ = errno;
    }
    ::close(fd_);
    fd_ = -1;
}

NamedMutex::~NamedMutex() {
    Close();
}

void NamedMutex::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace platform
