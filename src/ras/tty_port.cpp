/*
 * Implements the modem port over a POSIX tty. Open acquires the device without blocking, takes an
 * exclusive flock and TIOCEXCL, and sets raw mode at 115200 with hang-up on close; Close undoes
 * all of it. Read and Write loop over the non-blocking descriptor with poll, and Read also watches
 * the optional descriptor given through SetWakeFd. DropDtr and AllowOtherOpens act on the open
 * descriptor, and Read, Write and DropDtr refuse when none is open.
 */
#include "ras/tty_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace ras {

TtyPort::~TtyPort() {
    Close();
}

PortOpen TtyPort::Open(const std::filesystem::path& tty) {
    // Closing first means a second Open never leaks the earlier descriptor or its lock.
    Close();
    // Non-blocking so that an absent carrier never stalls the open.
    int fd = ::open(tty.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Errno values saying the device is absent map to Missing, and EBUSY (for example another
        // TIOCEXCL holder) maps to Busy; anything else is Failed.
        if (errno == ENOENT || errno == ENXIO || errno == ENODEV) return PortOpen::Missing;
        if (errno == EBUSY) return PortOpen::Busy;
        return PortOpen::Failed;
    }
    // The flock is what keeps out other diallers: TIOCEXCL alone does not
    // stop a privileged opener.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return errno == EWOULDBLOCK ? PortOpen::Busy : PortOpen::Failed;
    }
    if (!::isatty(fd)) {
        ::close(fd);
        return PortOpen::Failed;
    }
    (void)::ioctl(fd, TIOCEXCL);
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        ::close(fd);
        return PortOpen::Failed;
    }
    ::cfmakeraw(&tio);
    // CLOCAL lets reads and writes work without carrier detect, and HUPCL drops DTR when the last
    // descriptor closes.
    tio.c_cflag |= CLOCAL | CREAD | HUPCL;
    ::cfsetispeed(&tio, B115200);
    ::cfsetospeed(&tio, B115200);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        ::close(fd);
        return PortOpen::Failed;
    }
    ::tcflush(fd, TCIOFLUSH);
    fd_ = fd;
    path_ = tty;
    return PortOpen::Opened;
}

void TtyPort::Close() {
    if (fd_ < 0) return;
    (void)::ioctl(fd_, TIOCNXCL);
    ::close(fd_);  // the flock goes with the descriptor
    fd_ = -1;
    path_.clear();
}

int TtyPort::Read(char* buffer, size_t capacity, int timeoutMs) {
    if (fd_ < 0) return -1;
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so repeated EAGAIN or EINTR passes do not stretch the total wait
    // beyond timeoutMs.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        ssize_t n = ::read(fd_, buffer, capacity);
        if (n > 0) return static_cast<int>(n);
        if (n == 0) return -1;  // hang-up
        if (errno != EAGAIN && errno != EINTR) return -1;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // A timeoutMs of 0 or less still makes one read attempt before returning 0.
        if (left <= 0) return 0;
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        const int count = wakeFd_ >= 0 ? 2 : 1;
        if (::poll(fds, count, static_cast<int>(left)) < 0 && errno != EINTR) return -1;
        // The wake byte is not read here, so each later Read returns 0 at once until whoever owns
        // that descriptor drains it.
        if (count == 2 && (fds[1].revents & POLLIN)) return 0;
        // A hang-up or error with no data pending means the line is gone; with data pending, the
        // loop reads it first.
        if ((fds[0].revents & (POLLHUP | POLLERR)) && !(fds[0].revents & POLLIN)) return -1;
    }
}

bool TtyPort::Write(std::string_view bytes) {
    if (fd_ < 0) return false;
    size_t done = 0;
    int idlePolls = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            idlePolls = 0;
            continue;
        }
        // EAGAIN and a zero-byte write both fall through to the idle wait below.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return false;
        // A modem that takes nothing for two seconds is gone.
        if (++idlePolls > 100) return false;
        pollfd out{fd_, POLLOUT, 0};
        ::poll(&out, 1, 20);
    }
    return true;
}

bool TtyPort::DropDtr(int holdMs) {
    if (fd_ < 0) return false;
    termios saved{};
    if (::tcgetattr(fd_, &saved) != 0) return false;
    // Setting both speeds to B0 is the termios way to hang up; the copy keeps the original
    // settings for the restore.
    termios hangUp = saved;
    ::cfsetospeed(&hangUp, B0);
    ::cfsetispeed(&hangUp, B0);
    if (::tcsetattr(fd_, TCSANOW, &hangUp) != 0) return false;
    int bits = TIOCM_DTR;
    (void)::ioctl(fd_, TIOCMBIC, &bits);  // real serial lines; a pty has no DTR
    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    (void)::ioctl(fd_, TIOCMBIS, &bits);
    // Restoring the saved termios also brings back the original line speed; the result tells
    // whether the line took it back.
    return ::tcsetattr(fd_, TCSANOW, &saved) == 0;
}

void TtyPort::AllowOtherOpens() {
    // Only exclusive mode is cleared: the flock on fd_ still keeps other diallers out.
    if (fd_ >= 0) (void)::ioctl(fd_, TIOCNXCL);
}

}  // namespace ras
