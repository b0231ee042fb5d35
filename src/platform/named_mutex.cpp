#include "platform/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/machine_root.h"

namespace platform {

NamedMutex::NamedMutex(const std::string& name) : NamedMutex(CurrentMachineRoot(), name) {}

NamedMutex::NamedMutex(const MachineRoot& root, const std::string& name) {
    const auto path = root.RunDir() / (name + ".lock");
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    int rc;
    do {
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        alreadyExisted_ = (errno == EWOULDBLOCK);
        ::close(fd_);
        fd_ = -1;
    }
}

NamedMutex::~NamedMutex() {
    Close();
}

void NamedMutex::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace platform
