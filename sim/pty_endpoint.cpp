/*
 * Allocates a pseudo-terminal pair for one interface and sets the slave raw at 115200 baud. Both
 * descriptors and the slave's path are kept until Close or the next Open.
 */
#include "pty_endpoint.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zsim {

PtyEndpoint::~PtyEndpoint() {
    Close();
}

bool PtyEndpoint::Open(std::string* error) {
    // The previous pair is released first, so a failed Open leaves the endpoint closed.
    Close();
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        if (error) *error = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B115200);
    ::cfsetospeed(&tio, B115200);
    ::tcsetattr(slave, TCSANOW, &tio);

    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    char name[128] = {};
    // On failure both new descriptors are closed and nothing is stored, leaving the endpoint as
    // Close left it.
    if (::ptsname_r(master, name, sizeof name) != 0) {
        if (error) *error = std::string("ptsname: ") + std::strerror(errno);
        ::close(master);
        ::close(slave);
        return false;
    }
    master_ = master;
    slave_ = slave;
    slavePath_ = name;
    return true;
}

void PtyEndpoint::Close() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    slave_ = -1;
    master_ = -1;
    slavePath_.clear();
}

}  // namespace zsim
