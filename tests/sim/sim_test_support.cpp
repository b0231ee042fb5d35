/*
 * Implements the test side of a simulated COM port. PortClient opens the device found for a COM
 * number without blocking and reads with poll against one fixed deadline in three styles: a fixed
 * window, until a quiet gap, or until a count of frame flags. It also offers a hang-up check. The
 * frame helpers wrap and unwrap packets with the shared link codec, and Exchange chains them:
 * frame the request, write it, read up to one flag, split on flags and decode the first frame. The
 * fixtures start the modem in SetUp, open the diagnostic port after that, and close the port
 * before the simulator is stopped.
 */
#include "sim/sim_test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "link/frame_codec.h"
#include "platform/com_names.h"
#include "scenario_presets.h"

namespace zsim::test {

namespace {

using Clock = std::chrono::steady_clock;

// Time left to the deadline in whole milliseconds, clamped at zero so that a passed deadline makes
// poll return at once; a negative timeout would make poll wait forever.
int MillisecondsLeft(Clock::time_point deadline) {
    return static_cast<int>(std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
}

}  // namespace

PortClient::PortClient(int comNumber) {
    const std::optional<std::filesystem::path> device = platform::ResolveComDevice(comNumber);
    // fd_ stays -1 when no device resolves for the number or open fails, which IsOpen reports.
    // O_NONBLOCK stops a read from blocking after poll has run, and O_NOCTTY keeps the device from
    // becoming the controlling terminal.
    if (device) fd_ = ::open(device->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

PortClient::~PortClient() {
    if (fd_ >= 0) ::close(fd_);
}

void PortClient::Write(const Bytes& bytes) {
    // A short or failed write records a fatal failure; ASSERT in a void helper returns only from
    // the helper, not from the test.
    ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

void PortClient::Write(const std::string& text) {
    Write(Bytes(text.begin(), text.end()));
}

// Collects until poll reports nothing within the time left, so bytes that arrive late in the
// window are still gathered; the result may be empty.
Bytes PortClient::ReadWithin(int windowMs) {
    Bytes data;
    const auto deadline = Clock::now() + std::chrono::milliseconds(windowMs);
    for (;;) {
        pollfd readable{fd_, POLLIN, 0};
        // A timeout, a poll error, or events without POLLIN (such as a hang-up alone) end the read
        // with what was gathered.
        if (::poll(&readable, 1, MillisecondsLeft(deadline)) <= 0 || !(readable.revents & POLLIN))
            return data;
        uint8_t buffer[4096];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        // Zero is end of file and a negative value includes EAGAIN; either ends the read.
        if (n <= 0) return data;
        data.insert(data.end(), buffer, buffer + n);
    }
}

// Before the first byte each wait is the whole time left; after it, each wait is the shorter of
// quietMs and the time left. With the defaults, bytes that arrive 50 ms apart and then stop are
// returned 150 ms after the last one, and the whole read never runs past 3000 ms.
Bytes PortClient::ReadAnswer(int quietMs, int limitMs) {
    Bytes data;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        pollfd readable{fd_, POLLIN, 0};
        const int wait = data.empty() ? MillisecondsLeft(deadline)
                                      : std::min(quietMs, MillisecondsLeft(deadline));
        if (::poll(&readable, 1, wait) <= 0 || !(readable.revents & POLLIN)) return data;
        uint8_t buffer[4096];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) return data;
        data.insert(data.end(), buffer, buffer + n);
    }
}

// Flags are counted over everything read so far, so a chunk that brings more flags than asked is
// returned whole. With flags 0 or less the loop never runs and the result is empty.
Bytes PortClient::ReadFrames(int flags, int limitMs) {
    Bytes data;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    while (std::count(data.begin(), data.end(), zlink::kFrameFlag) < flags) {
        pollfd readable{fd_, POLLIN, 0};
        if (::poll(&readable, 1, MillisecondsLeft(deadline)) <= 0 || !(readable.revents & POLLIN))
            break;
        uint8_t buffer[4096];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        data.insert(data.end(), buffer, buffer + n);
    }
    return data;
}

// Data still arriving is read and dropped. A hang-up counts on POLLHUP or POLLERR, on a read of 0,
// or on EIO. The result is false when the limit passes quietly or poll fails.
bool PortClient::SeesHangUp(int limitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    while (MillisecondsLeft(deadline) > 0) {
        pollfd watched{fd_, POLLIN, 0};
        if (::poll(&watched, 1, MillisecondsLeft(deadline)) <= 0) return false;
        if (watched.revents & (POLLHUP | POLLERR)) return true;
        uint8_t buffer[256];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno == EIO)) return true;
    }
    return false;
}

Bytes FrameOfPacket(const Bytes& packet) {
    // The buffer is 2 × packet size + 5 bytes, then cut to the length BuildFrame reports.
    Bytes frame(2 * packet.size() + 5);
    frame.resize(zlink::BuildFrame(packet.data(), packet.size(), frame.data(), frame.size()));
    return frame;
}

// Splits at every flag. Bytes after the last flag are dropped as an unfinished frame, and adjacent
// flags give an empty frame: A F F B F (F the flag) gives [A], [], [B].
std::vector<Bytes> FramesIn(const Bytes& stream) {
    std::vector<Bytes> frames;
    Bytes current;
    for (uint8_t byte : stream) {
        if (byte == zlink::kFrameFlag) {
            frames.push_back(current);
            current.clear();
        } else {
            current.push_back(byte);
        }
    }
    return frames;
}

std::optional<Bytes> PacketOf(const Bytes& frame) {
    // Decodes into a buffer of kFrameBufferSize and trims it to the payload length; a failed FCS
    // check gives nullopt.
    Bytes packet(zlink::kFrameBufferSize);
    const zlink::ParsedFrame parsed =
        zlink::ParseFrame(frame.data(), frame.size(), packet.data(), packet.size());
    if (!parsed.fcsGood) return std::nullopt;
    packet.resize(parsed.payloadLength);
    return packet;
}

// Returns nullopt when no flag arrives within the ReadFrames default limit. Only the first frame
// is decoded, so an empty frame from a leading flag goes to PacketOf as it is.
std::optional<Bytes> Exchange(PortClient& port, const Bytes& request) {
    port.Write(FrameOfPacket(request));
    const std::vector<Bytes> frames = FramesIn(port.ReadFrames());
    if (frames.empty()) return std::nullopt;
    return PacketOf(frames.front());
}

void SimulatorTest::SetUp() {
    // Either failure ends the test before a port is opened; the start error text is added to the
    // message.
    ASSERT_FALSE(root_.Path().empty());
    std::string error;
    ASSERT_TRUE(modem_.Start(error)) << error;
}

int SimulatorTest::ComNumber(UsbInterface usbInterface) const {
    return modem_.ComNumber(usbInterface);
}

void DiagSimulatorTest::SetUp() {
    SimulatorTest::SetUp();
    // Stops here when the base SetUp asserted, because an ASSERT there returns only from that
    // function.
    if (HasFatalFailure()) return;
    port_ = std::make_unique<PortClient>(ComNumber(UsbInterface::Diagnostic));
    ASSERT_TRUE(port_->IsOpen());
}

void DiagSimulatorTest::TearDown() {
    // The port is closed before the base TearDown stops the simulator.
    port_.reset();
    SimulatorTest::TearDown();
}

void DiagSimulatorTest::UsePreset(const std::string& name) {
    const std::optional<ScenarioData> preset = ScenarioPreset(name);
    ASSERT_TRUE(preset) << "no preset " << name;
    // The simulator's whole state is replaced by the preset, as UseDefaults does with an empty
    // ScenarioData.
    simulator_.State().Replace(*preset);
}

void DiagSimulatorTest::SetState(const std::string& name, const std::string& value) {
    std::string error;
    ASSERT_TRUE(simulator_.State().Set(name, value, error)) << name << ": " << error;
}

std::string DiagSimulatorTest::GetState(const std::string& name) {
    // An unknown name gives a marker text that contains the name, so a failed comparison shows
    // which setting was asked for.
    return simulator_.State().Get(name).value_or("<unknown setting " + name + ">");
}

Bytes DiagSimulatorTest::Ask(const Bytes& request) {
    const std::optional<Bytes> reply = Exchange(*port_, request);
    // The failure is nonfatal: the test goes on with an empty packet.
    if (!reply) ADD_FAILURE() << "no good reply";
    return reply.value_or(Bytes{});
}

// Sub-command and status are written low byte first. Family 7, sub-command 0x0102 and status
// 0x0003 give 07 02 01 03 00, followed by the data.
Bytes ReplyPacket(uint8_t family, uint16_t subCommand, uint16_t status, const Bytes& data) {
    Bytes packet = {family, static_cast<uint8_t>(subCommand & 0xFF),
                    static_cast<uint8_t>(subCommand >> 8), static_cast<uint8_t>(status & 0xFF),
                    static_cast<uint8_t>(status >> 8)};
    packet.insert(packet.end(), data.begin(), data.end());
    return packet;
}

Bytes TextField(const std::string& text, size_t width, uint8_t fill) {
    // Longer text is cut to width and shorter text is padded with fill: "abc" with width 5 gives a
    // b c 0 0.
    Bytes field(text.begin(), text.begin() + std::min(text.size(), width));
    field.resize(width, fill);
    return field;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace zsim::test
