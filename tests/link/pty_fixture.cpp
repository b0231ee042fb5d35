/*
 * Backs PtyModem with a POSIX pseudo-terminal. The slave end is made raw and published under a
 * free COM number in the current machine root so CCommPort can open it, while the test reads and
 * writes the master end. ReadUntil and ReadAvailable poll the master against deadlines. The two
 * future-returning helpers run ReadUntil on a std::async thread that captures this, so the
 * PtyModem must outlive those futures. CloseMaster sets master_ to -1, which both read methods
 * treat as the end of input.
 */
#include "pty_fixture.h"

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

#include "link/frame_codec.h"
#include "platform/com_names.h"

namespace linktest {

PtyModem::PtyModem() {
    char name[256] = {};
    // A failed openpty throws before any COM name is defined.
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    slavePath_ = name;
    // Raw from the start, so nothing is echoed or translated before the port
    // sets the line up itself.
    termios tio{};
    tcgetattr(slave_, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave_, TCSANOW, &tio);
    // The COM name is defined only after the slave is raw. A failed definition throws, and the
    // destructor removes the name again.
    comNumber_ = platform::FreeComNumber(platform::CurrentMachineRoot(), 3);
    if (!platform::DefineComName(platform::CurrentMachineRoot(), comNumber_, slavePath_))
        throw std::runtime_error("cannot define the COM name");
}

PtyModem::~PtyModem() {
    platform::RemoveComName(platform::CurrentMachineRoot(), comNumber_);
    CloseMaster();
    if (slave_ >= 0) close(slave_);
}

bool PtyModem::Send(const Bytes& bytes) {
    size_t sent = 0;
    // write may accept only part of the buffer, so the loop resumes at the first unsent byte.
    // EINTR retries, while an error or a zero-byte write reports false.
    while (sent < bytes.size()) {
        const ssize_t n = write(master_, bytes.data() + sent, bytes.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

Bytes PtyModem::ReadUntil(uint8_t terminator, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    Bytes got;
    while (true) {
        // The wait is recomputed from the fixed deadline on every pass, so an interrupted or empty
        // poll never stretches the total beyond timeoutMs.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || master_ < 0) return got;
        pollfd in{master_, POLLIN, 0};
        if (poll(&in, 1, static_cast<int>(left)) <= 0) continue;
        uint8_t byte;
        const ssize_t n = read(master_, &byte, 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // A zero read, or an error other than EINTR or EAGAIN (such as after the master was
        // closed), ends the read with what arrived so far.
        if (n <= 0) return got;
        got.push_back(byte);
        if (byte == terminator) return got;
    }
}

Bytes PtyModem::ReadAvailable(int timeoutMs) {
    Bytes got;
    int wait = timeoutMs;
    while (master_ >= 0) {
        pollfd in{master_, POLLIN, 0};
        // The first poll waits the caller's full timeout. After data has arrived, later polls wait
        // only 50 ms, so the call returns at the first 50 ms gap in a burst.
        if (poll(&in, 1, wait) <= 0 || !(in.revents & POLLIN)) return got;
        uint8_t chunk[512];
        const ssize_t n = read(master_, chunk, sizeof chunk);
        if (n <= 0) return got;
        got.insert(got.end(), chunk, chunk + n);
        wait = 50;  // the rest of a burst
    }
    return got;
}

void PtyModem::CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
}

std::future<Bytes> PtyModem::AnswerNextFrame(Bytes response, int timeoutMs) {
    return std::async(std::launch::async, [this, response = std::move(response), timeoutMs] {
        Bytes request = ReadUntil(zlink::kFrameFlag, timeoutMs);
        // The response is sent only when the read ended on the flag byte. On a time-out, the
        // partial request is returned and nothing is sent.
        if (!request.empty() && request.back() == zlink::kFrameFlag) Send(response);
        return request;
    });
}

std::future<Bytes> PtyModem::HangUpAfterNextFrame(int timeoutMs) {
    return std::async(std::launch::async, [this, timeoutMs] {
        Bytes request = ReadUntil(zlink::kFrameFlag, timeoutMs);
        CloseMaster();
        return request;
    });
}

Bytes Frame(const Bytes& packet) {
    // The capacity, twice the packet length plus five, leaves room for what BuildFrame adds, and
    // the vector is then cut to the length it returns. For example, kRequest CF 19 00 becomes the
    // six bytes CF 19 00 18 C4 7E.
    Bytes frame(packet.size() * 2 + 5);
    frame.resize(zlink::BuildFrame(packet.data(), packet.size(), frame.data(), frame.size()));
    return frame;
}

}  // namespace linktest
