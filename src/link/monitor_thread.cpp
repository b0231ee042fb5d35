// The monitor thread of CCommPort: the only reader of the device. It moves
// everything that arrives into the receive queue and, when a byte equal to
// the event character is among it, wakes the waiting transaction (or tells
// the owner in notify mode) and then gives the transaction time to take its
// reply before signalling again. During that pause it keeps draining the
// device, so no byte is lost to the pause; an event character seen meanwhile
// is held and signalled as soon as the pause ends, as a serial driver keeps
// events that occur while nobody waits.
//
// A device that goes away (hang-up, I/O error, the other side of a
// pseudo-terminal closed) leaves a pending line error; the thread stops
// reading and only waits for ClosePort, so it never spins.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "link/comm_port.h"
#include "log/debug_log.h"
#include "platform/thread_name.h"

namespace zlink {

namespace {

using Clock = std::chrono::steady_clock;

// Consecutive "readable" wake-ups that deliver nothing before the device is
// treated as gone; guards against a driver that keeps reporting input.
constexpr int kEmptyWakeLimit = 64;
// Reads per wake-up before the thread looks at its doorbell again.
constexpr int kReadsPerWake = 16;

void DrainDoorbell(int wakeFd) {
    uint64_t count;
    [[maybe_unused]] ssize_t ignored = ::read(wakeFd, &count, sizeof count);
}

}  // namespace

void CCommPort::MonitorThreadProc(uint16_t eventMask) {
    platform::NameThisThread("zanto-monitor");
    deviceLost_ = false;
    eventHeld_ = false;
    emptyWakes_ = 0;
    replyDoneEvent_.Reset();
    DebugLog(LEVEL_ST, "Moniter Thread Proc start");

    while (open_.load()) {
        if (!WaitForSerialEvent(eventMask)) continue;  // woken by ClosePort
        if (notifyMode_.load() == NotifyMode::On) {
            replyDoneEvent_.Reset();
            if (CommPortOwner* owner = owner_.load())
                owner->OnEventCharacter(fd_, kEventCharacterLParam);
            WaitForReplyDone(kNotifyReplyDoneWaitMs, eventMask);
        } else {
            replyEvent_.Set();
            WaitForReplyDone(kReplyDoneWaitMs, eventMask);
        }
    }
    monitorEndedEvent_.Set();
}

// True when an event character in the mask arrived; false when the port is
// being closed.
bool CCommPort::WaitForSerialEvent(uint16_t eventMask) {
    if (eventHeld_) {
        eventHeld_ = false;
        return true;
    }
    while (open_.load())
        if (PollDevice(-1, eventMask)) return true;
    return false;
}

void CCommPort::WaitForReplyDone(uint32_t timeoutMs, uint16_t eventMask) {
    {
        // Once a reply has been taken the event stays set (nothing resets it
        // outside notify mode), and the loop below does not run at all.
        std::lock_guard lock(pauseMutex_);
        if (replyDoneEvent_.IsSet()) return;
        awaitingReplyDone_ = true;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (open_.load() && !replyDoneEvent_.IsSet()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        if (PollDevice(static_cast<int>(left.count()), eventMask)) eventHeld_ = true;
    }
    std::lock_guard lock(pauseMutex_);
    awaitingReplyDone_ = false;
}

// One wait on the device and the doorbell. True when an event character in
// the mask was queued.
bool CCommPort::PollDevice(int timeoutMs, uint16_t eventMask) {
    pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {fd_, POLLIN, 0}};
    const nfds_t count = deviceLost_ ? 1 : 2;
    const int ready = poll(fds, count, timeoutMs);
    if (ready < 0) {
        if (errno == EINTR) return false;
        // poll itself failing would repeat at once: stop watching the device
        // and only pause, so the loop cannot spin.
        if (!deviceLost_) MarkDeviceLost("poll failed");
        usleep(50 * 1000);
        return false;
    }
    if (fds[0].revents & POLLIN) DrainDoorbell(wakeFd_);
    if (deviceLost_ || fds[1].revents == 0) return false;

    bool seen = false;
    if (fds[1].revents & POLLIN) seen = DrainDevice(eventMask);
    if (!deviceLost_ && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)))
        MarkDeviceLost("hang-up");
    return seen;
}

// Moves what the device holds into the queue. True when an event character
// in the mask was among it (also when the queue had no room for it: the
// reader then finds the overrun).
bool CCommPort::DrainDevice(uint16_t eventMask) {
    const bool watchCharacter = (eventMask & kEventCharacterReceived) != 0;
    const uint8_t eventCharacter = eventCharacter_.load();
    uint8_t chunk[kReceiveQueueSize];
    bool seen = false;
    bool gotAny = false;
    for (int reads = 0; reads < kReadsPerWake; ++reads) {
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n > 0) {
            gotAny = true;
            queue_.Append(chunk, static_cast<size_t>(n));
            if (watchCharacter && std::memchr(chunk, eventCharacter, static_cast<size_t>(n)))
                seen = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // End of file (a hung-up terminal) or an I/O error.
        MarkDeviceLost(n == 0 ? "end of file" : "read error");
        return seen;
    }
    if (gotAny) {
        emptyWakes_ = 0;
    } else if (++emptyWakes_ >= kEmptyWakeLimit) {
        MarkDeviceLost("no data behind input events");
    }
    return seen;
}

void CCommPort::MarkDeviceLost(const char* why) {
    deviceLost_ = true;
    queue_.MarkLineError();
    DebugLog(LEVEL_COM, "Moniter Thread device lost (%s)", why);
}

}  // namespace zlink
