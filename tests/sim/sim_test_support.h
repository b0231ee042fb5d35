// Shared pieces of the simulator tests: the program's side of a simulated
// COM port, frame helpers over the shared codec, and a fixture that starts a
// simulator in a fresh machine root.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "modem_simulator.h"
#include "support/simulated_modem.h"
#include "support/temp_machine_root.h"

namespace zsim::test {

using Bytes = std::vector<uint8_t>;

using testsupport::TempMachineRoot;

// The program's end of a COM device, opened through its COM name.
class PortClient {
  public:
    explicit PortClient(int comNumber);
    ~PortClient();
    bool IsOpen() const { return fd_ >= 0; }

    void Write(const Bytes& bytes);
    void Write(const std::string& text);
    // Everything that arrives within the window (for "nothing comes" checks).
    Bytes ReadWithin(int windowMs);
    // Waits up to `limitMs` for the first byte, then reads until `quietMs`
    // pass without one.
    Bytes ReadAnswer(int quietMs = 150, int limitMs = 3000);
    std::string ReadText() {
        Bytes bytes = ReadAnswer();
        return std::string(bytes.begin(), bytes.end());
    }
    // Reads until `flags` frame flags have arrived or `limitMs` passed.
    Bytes ReadFrames(int flags = 1, int limitMs = 3000);
    // True when the device hangs up (the modem was unplugged) within the limit.
    bool SeesHangUp(int limitMs = 3000);

  private:
    int fd_ = -1;
};

Bytes FrameOfPacket(const Bytes& packet);
// The frames of a byte stream, each without its closing flag.
std::vector<Bytes> FramesIn(const Bytes& stream);
// The packet of a frame (without flag) when its FCS is good.
std::optional<Bytes> PacketOf(const Bytes& frame);
// Sends a request and returns the decoded reply packet, if a good one came.
std::optional<Bytes> Exchange(PortClient& port, const Bytes& request);

// Starts a simulator in a fresh root for each test.
class SimulatorTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override { simulator_.Stop(); }

    int ComNumber(UsbInterface usbInterface) const;

    testsupport::SimulatedModem modem_;
    TempMachineRoot& root_ = modem_.Root();
    ModemSimulator& simulator_ = modem_.Simulator();
};

// A started simulator with the program's end of its diagnostic port open.
class DiagSimulatorTest : public SimulatorTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Back to the defaults, or to a named preset, as after a power-on.
    void UseDefaults() { simulator_.State().Replace(ScenarioData{}); }
    void UsePreset(const std::string& name);
    void SetState(const std::string& name, const std::string& value);
    std::string GetState(const std::string& name);
    // The reply packet to a request; an empty packet (and a test failure)
    // when no good reply came.
    Bytes Ask(const Bytes& request);

    std::unique_ptr<PortClient> port_;
};

// A reply packet: family, sub-command, status, then the data.
Bytes ReplyPacket(uint8_t family, uint16_t subCommand, uint16_t status, const Bytes& data = {});
// The text in a field of `width` bytes, zero-filled.
Bytes TextField(const std::string& text, size_t width, uint8_t fill = 0);
Bytes Concat(std::initializer_list<Bytes> parts);

}  // namespace zsim::test
