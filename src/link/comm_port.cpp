#include "link/comm_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "link/device_claims.h"
#include "log/debug_log.h"
#include "platform/com_names.h"

namespace zlink {

namespace {

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

CCommPort::CCommPort(NotifyMode programMode) : programMode_(programMode) {
    ApplyLinkDefaults(line_);
    notifyMode_.store(programMode);
}

CCommPort::~CCommPort() {
    ClosePort();
}

bool CCommPort::ConfigureLine(uint8_t eventCharacter, uint32_t baudRate, uint8_t byteSize,
                              uint8_t parity, uint8_t stopBits) {
    line_.eventCharacter = eventCharacter;
    line_.baudRate = baudRate;
    line_.byteSize = byteSize;
    line_.parity = parity;
    line_.stopBits = stopBits;
    ApplyLinkDefaults(line_);
    eventCharacter_.store(eventCharacter);
    if (fd_ < 0) return false;

    termios tio{};
    if (tcgetattr(fd_, &tio) != 0) return false;
    if (!ApplyToTermios(line_, tio)) return false;
    if (tcsetattr(fd_, TCSANOW, &tio) != 0) return false;
    termios actual{};
    return tcgetattr(fd_, &actual) == 0 && TermiosMatches(line_, actual);
}

bool CCommPort::OpenPort() {
    if (open_.load()) return false;
    notifyMode_.store(programMode_);
    replyEvent_.Reset();

    const auto device = platform::ResolveComDevice(settings_.portNumber);
    if (!device) return false;
    const int fd = ::open(device->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !ClaimDevice(info.st_rdev)) {
        ::close(fd);
        return false;
    }
    // A port another process holds stays with it (the terminal program
    // cannot take the main program's port, nor the other way round). The
    // exclusive mode below does not keep out a privileged process; the lock
    // does, and it goes with the descriptor.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        zlink::ReleaseDevice(info.st_rdev);
        ::close(fd);
        return false;
    }
    // Keeps other processes from opening the device while we hold it.
    ioctl(fd, TIOCEXCL);
    fd_ = fd;
    device_ = info.st_rdev;
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    open_.store(1);

    if (wakeFd_ < 0 ||
        !ConfigureLine(line_.eventCharacter, static_cast<uint32_t>(settings_.baudRate),
                       settings_.byteSize, settings_.parity, settings_.stopBits)) {
        open_.store(0);
        ReleaseDevice();
        return false;
    }

    SetDtr(DtrLevel::High);
    replyDoneEvent_.Set();
    monitorEndedEvent_.Reset();
    Purge();
    monitor_ = std::thread(&CCommPort::MonitorThreadProc, this, settings_.eventMask);
    return true;
}

void CCommPort::ClosePort() {
    if (!open_.load()) return;
    if (monitor_.joinable() && monitor_.get_id() == std::this_thread::get_id()) {
        // Joining itself would never return.
        DebugLog(LEVEL_ERR, "ClosePort refused on the monitor thread");
        return;
    }
    open_.store(0);
    RingMonitor();
    if (monitor_.joinable()) {
        monitorEndedEvent_.Wait(platform::kInfinite);
        monitor_.join();
    }
    SetDtr(DtrLevel::Low);
    Purge();
    ReleaseDevice();
}

void CCommPort::ReleaseDevice() {
    if (fd_ >= 0) {
        ioctl(fd_, TIOCNXCL);
        ::close(fd_);
        zlink::ReleaseDevice(device_);
        fd_ = -1;
    }
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
        wakeFd_ = -1;
    }
}

void CCommPort::Purge() {
    if (fd_ >= 0) tcflush(fd_, TCIOFLUSH);
    queue_.Clear();
}

void CCommPort::DropReceived() {
    // The driver's input first, then the queue the monitor has filled.
    if (fd_ >= 0) tcflush(fd_, TCIFLUSH);
    queue_.Clear();
}

void CCommPort::RingMonitor() {
    if (wakeFd_ < 0) return;
    const uint64_t one = 1;
    // A full counter already wakes the monitor; nothing to do on failure.
    [[maybe_unused]] ssize_t ignored = ::write(wakeFd_, &one, sizeof one);
}

void CCommPort::SignalReplyDone() {
    bool monitorWaits;
    {
        // Either the monitor sees the event set before it waits, or it
        // waits already and is rung.
        std::lock_guard lock(pauseMutex_);
        replyDoneEvent_.Set();
        monitorWaits = awaitingReplyDone_;
    }
    if (monitorWaits) RingMonitor();
}

size_t CCommPort::WriteData(const uint8_t* data, size_t length) {
    if (fd_ < 0 || data == nullptr || length == 0) return 0;
    queue_.ClearLineError();
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(kWriteTotalTimeoutMs);
    size_t written = 0;
    while (written < length) {
        const ssize_t n = ::write(fd_, data + written, length - written);
        if (n > 0) {
            written += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int left = RemainingMs(deadline);
            if (left == 0) break;  // total time-out: report what went out
            pollfd out{fd_, POLLOUT, 0};
            if (poll(&out, 1, left) < 0 && errno != EINTR) {
                queue_.ClearLineError();
                return 0;
            }
            if (out.revents & (POLLERR | POLLHUP | POLLNVAL)) {
                queue_.ClearLineError();
                return 0;
            }
            continue;
        }
        queue_.ClearLineError();
        return 0;
    }
    return written;
}

size_t CCommPort::ReadData(uint8_t* buffer, size_t capacity) {
    if (fd_ < 0 || buffer == nullptr) return 0;
    return queue_.Take(buffer, capacity);
}

void CCommPort::SetDtr(DtrLevel level) {
    if (fd_ < 0 || line_.dtrControl == DtrControl::Handshake) return;
    int bits = TIOCM_DTR;
    // Pseudo-terminals have no modem-control lines and refuse this.
    ioctl(fd_, level == DtrLevel::High ? TIOCMBIS : TIOCMBIC, &bits);
}

}  // namespace zlink
