/*
 * Serves a pty master from one thread. The thread polls the master together with a private stop
 * pipe and passes each chunk it reads to the data handler. That handler writes back and sleeps
 * through WriteAll and Pause, which watch the same pipe. Stop puts one byte into the pipe and
 * joins. That byte is never read back, so every later poll of the pipe sees it, and any wait under
 * way ends.
 */
#include "port_worker.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace zsim {

namespace {

constexpr size_t kReadChunk = 4096;
// After a read error (nothing to read yet, a pty in flux) the loop waits this
// long instead of spinning.
constexpr int kErrorBackoffMs = 20;

}  // namespace

PortWorker::PortWorker(int masterFd, DataHandler onData)
    : masterFd_(masterFd), onData_(std::move(onData)) {
    if (::pipe2(stopPipe_, O_CLOEXEC | O_NONBLOCK) != 0) stopPipe_[0] = stopPipe_[1] = -1;
}

PortWorker::~PortWorker() {
    Stop();
    for (int fd : stopPipe_)
        if (fd >= 0) ::close(fd);
}

void PortWorker::Start() {
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { Run(); });
}

void PortWorker::Stop() {
    if (!thread_.joinable()) return;
    const char wake = 1;
    [[maybe_unused]] ssize_t ignored = ::write(stopPipe_[1], &wake, 1);
    thread_.join();
}

bool PortWorker::StopRequested() const {
    pollfd stop{stopPipe_[0], POLLIN, 0};
    return ::poll(&stop, 1, 0) > 0;
}

// Only the stop pipe is polled, with the timeout; 0 ready descriptors means the full time passed
// without a stop.
bool PortWorker::Pause(int ms) {
    if (ms <= 0) return !StopRequested();
    pollfd stop{stopPipe_[0], POLLIN, 0};
    return ::poll(&stop, 1, ms) == 0;
}

bool PortWorker::WriteAll(std::span<const uint8_t> bytes, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(masterFd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        // EAGAIN, or a write of zero bytes, falls through to wait for room; any other error ends
        // the write as a failure.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return false;
        // The time left is recomputed each round from the fixed deadline, so a series of partial
        // writes still waits no longer than timeoutMs in all.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd fds[2] = {{masterFd_, POLLOUT, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, static_cast<int>(left)) < 0 && errno != EINTR) return false;
        if (fds[1].revents & POLLIN) return false;
    }
    return true;
}

void PortWorker::Run() {
    uint8_t buffer[kReadChunk];
    for (;;) {
        pollfd fds[2] = {{masterFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents & POLLIN) return;
        // A hang-up or error on the master is still read, so that the read below reports it and
        // the loop backs off.
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t n = ::read(masterFd_, buffer, sizeof buffer);
        if (n > 0) {
            onData_(std::span<const uint8_t>(buffer, static_cast<size_t>(n)));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (!Pause(kErrorBackoffMs)) {
            return;
        }
    }
}

}  // namespace zsim
