/*
 * Runs the dial-up port on its own thread. Run polls the pseudo-terminal master and a wake pipe,
 * feeds received bytes to the DialUpResponder and writes its answers back. While a call is online,
 * it also streams kLinePattern at the scenario's rate. Stop and RequestDrop wake the thread
 * through the pipe. Counters are shared under countersMutex_, and Counters returns a copy. A call
 * ends on a control-channel drop, on a DTR drop, or after kStallDropMs with nothing written.
 */
#include "dialup_server.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "sim_log.h"

namespace zsim {

namespace {

constexpr size_t kReadChunk = 4096;
// At most this much of the rate's allowance is kept when the program reads
// slower than the line streams: a real line does not store unsent data.
constexpr double kMaxCreditSeconds = 0.5;

int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

DialUpServer::DialUpServer(int masterFd, ScenarioState& state)
    : masterFd_(masterFd), state_(state) {
    // If the pipe cannot be made, both ends are -1, and the destructor closes nothing.
    if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe_[0] = wakePipe_[1] = -1;
}

DialUpServer::~DialUpServer() {
    Stop();
    for (int fd : wakePipe_)
        if (fd >= 0) ::close(fd);
}

void DialUpServer::Start() {
    // Start does nothing while a thread runs; after Stop it starts a fresh thread.
    if (thread_.joinable()) return;
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
}

void DialUpServer::Stop() {
    if (!thread_.joinable()) return;
    stop_ = true;
    const char wake = 1;
    [[maybe_unused]] ssize_t ignored = ::write(wakePipe_[1], &wake, 1);
    thread_.join();
}

bool DialUpServer::RequestDrop() {
    // Only a call that Run last recorded as online can be dropped. Run consumes the flag.
    if (!Counters().online) return false;
    dropRequested_ = true;
    const char wake = 1;
    [[maybe_unused]] ssize_t ignored = ::write(wakePipe_[1], &wake, 1);
    return true;
}

DialUpCounters DialUpServer::Counters() const {
    std::lock_guard lock(countersMutex_);
    return counters_;
}

bool DialUpServer::DtrDropped() const {
    // The master reads the terminal settings of the program's side: speed 0
    // is how a program drops DTR on a serial line.
    termios tio{};
    if (::tcgetattr(masterFd_, &tio) != 0) return false;
    return ::cfgetospeed(&tio) == B0;
}

void DialUpServer::Answer(const std::string& bytes) {
    size_t done = 0;
    // Replies are short; a program that does not read them loses them.
    for (int tries = 0; done < bytes.size() && tries < 50; ++tries) {
        ssize_t n = ::write(masterFd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            break;
        } else {
            pollfd out{masterFd_, POLLOUT, 0};
            ::poll(&out, 1, 20);
        }
    }
    if (done < bytes.size()) SimLog("dialup: reply not written (nobody reads the port)");
}

void DialUpServer::Stream(int64_t elapsedUs) {
    const uint32_t rate = state_.Snapshot().dialup.downRateBytesPerSecond;
    // Credit grows by the rate times the elapsed seconds and is capped at half a second's worth.
    // At 16384 bytes/s, 100 ms adds 1638.4 and the cap is 8192.
    credit_ = std::min(credit_ + rate * (elapsedUs / 1e6), rate * kMaxCreditSeconds);
    // Only whole bytes are sent; the fraction stays in credit for the next tick.
    const auto want = static_cast<size_t>(credit_);
    if (want == 0) return;
    std::string chunk;
    chunk.reserve(want);
    for (size_t i = 0; i < want; ++i) {
        chunk += kLinePattern[patternAt_];
        patternAt_ = (patternAt_ + 1) % kLinePattern.size();
    }
    ssize_t n = ::write(masterFd_, chunk.data(), chunk.size());
    const size_t written = n > 0 ? static_cast<size_t>(n) : 0;
    // What was not taken is sent again next time, so the text stays in order.
    patternAt_ = (patternAt_ + kLinePattern.size() - (want - written) % kLinePattern.size()) %
                 kLinePattern.size();
    // Unwritten bytes stay as credit, within the cap, so they are tried again next tick.
    credit_ -= static_cast<double>(written);
    // Any byte written resets the stall time, so only consecutive ticks with nothing written add
    // up.
    stalledUs_ = written > 0 ? 0 : stalledUs_ + elapsedUs;
    std::lock_guard lock(countersMutex_);
    counters_.streamed += written;
}

void DialUpServer::EndCall(const char* why) {
    SimLog("dialup: call ended (%s)", why);
    Answer(responder_.Drop());
    // Clearing the credit keeps a later call from starting with allowance left over from this one.
    credit_ = 0;
    stalledUs_ = 0;
    std::lock_guard lock(countersMutex_);
    counters_.online = false;
}

void DialUpServer::Run() {
    uint8_t buffer[kReadChunk];
    int64_t last = NowUs();
    while (!stop_) {
        // Outside a call the loop sleeps until data or a wake arrives. In a call it also wakes
        // every kStreamTickMs to stream and check DTR.
        const bool inCall = responder_.CurrentMode() != DialUpResponder::Mode::Command;
        pollfd fds[2] = {{masterFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, inCall ? kStreamTickMs : -1) < 0 && errno != EINTR) return;
        if (fds[1].revents & POLLIN) {
            char drained[16];
            // The pipe is drained fully so the next poll does not return at once.
            while (::read(wakePipe_[0], drained, sizeof drained) > 0) {
            }
        }
        if (stop_) return;
        const int64_t now = NowUs();
        // Time spent outside a call earns no credit.
        const int64_t elapsed = inCall ? now - last : 0;
        last = now;

        if (fds[0].revents & POLLIN) {
            ssize_t n = ::read(masterFd_, buffer, sizeof buffer);
            if (n > 0) {
                const auto before = responder_.CurrentMode();
                const std::string answer = responder_.Feed(
                    std::string_view(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n)),
                    state_.Snapshot().dialup);
                const auto after = responder_.CurrentMode();
                Answer(answer);
                std::lock_guard lock(countersMutex_);
                // Mode changes seen across one Feed: accepting the handshake counts a new call,
                // resets the streamed total and discards a drop requested before this call.
                if (after == DialUpResponder::Mode::Online &&
                    before == DialUpResponder::Mode::Authenticating) {
                    ++counters_.calls;
                    counters_.streamed = 0;
                    dropRequested_ = false;
                    SimLog("dialup: account accepted, streaming");
                }
                // Going from OnlineCommand to Command happens only through ATH or ATH0, so this
                // counts hang-ups by command.
                if (after == DialUpResponder::Mode::Command &&
                    before == DialUpResponder::Mode::OnlineCommand)
                    ++counters_.hangUpsByCommand;
                counters_.online = after == DialUpResponder::Mode::Online ||
                                   after == DialUpResponder::Mode::OnlineCommand;
                counters_.dataReceived = responder_.DataReceived();
            }
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // Nobody holds the program's side; wait instead of spinning.
            ::poll(nullptr, 0, kStreamTickMs);
        }

        if (responder_.CurrentMode() == DialUpResponder::Mode::Command) continue;
        // The control-channel drop is checked before DTR. Neither check runs in command mode,
        // because of the continue above.
        if (dropRequested_.exchange(false)) {
            EndCall("dropped by the control channel");
        } else if (DtrDropped()) {
            {
                std::lock_guard lock(countersMutex_);
                ++counters_.hangUpsByDtr;
            }
            EndCall("DTR dropped");
        } else if (responder_.Online()) {
            Stream(elapsed);
            if (stalledUs_ >= int64_t{kStallDropMs} * 1000) EndCall("the line is not read");
        }
    }
}

}  // namespace zsim
