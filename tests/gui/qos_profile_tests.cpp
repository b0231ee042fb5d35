// The QoS profile on the AT port, against a pseudo-terminal playing the
// modem.
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "session/qos_profile.h"
#include "link/pty_fixture.h"
#include "modem/modem_clock.h"
#include "support/recording_message_boxes.h"
#include "support/temp_machine_root.h"

namespace {

using linktest::Bytes;

// Turns the bytes read from the pseudo-terminal into a string, so a failed comparison prints the
// line the modem received.
std::string Text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Pauses are counted, not waited.
class CountingClock : public modem::ModemClock {
  public:
    // Adds up each requested pause instead of sleeping, so a test can check the total: the first
    // test expects 300 + 200 + 500 = 1000 ms.
    void Sleep(uint32_t ms) override { slept += ms; }
    uint64_t NowMs() override { return 0; }
    std::tm LocalTime() override { return {}; }
    uint32_t slept = 0;
};

class QosProfileTest : public ::testing::Test {
  protected:
    testsupport::TempMachineRoot root_;
    testsupport::RecordingMessageBoxes boxes_;
    CountingClock clock_;
};

TEST_F(QosProfileTest, SendsBothLinesWithTheirPausesAndClosesThePort) {
    linktest::PtyModem modem;
    testsupport::RegisterInterface(0, 0, "MI_00", "COM" + std::to_string(modem.ComNumber()));
    // SendQosProfile blocks on the port, so it runs on another thread while this thread plays the
    // modem. boxes_ and clock_ are captured by reference, and get() waits for that thread before
    // the fixture is destroyed.
    auto sent = std::async(std::launch::async, [&] { return app::SendQosProfile(boxes_, clock_); });

    EXPECT_EQ(Text(modem.ReadUntil('\n', 3000)), std::string(app::kQosProfileLines[0]) + "\r\n");
    modem.Send({'\r', '\n', 'O', 'K', '\r', '\n'});
    EXPECT_EQ(Text(modem.ReadUntil('\n', 3000)), std::string(app::kQosProfileLines[1]) + "\r\n");
    // The second line is answered with ERROR, yet the outcome below is still Sent and no message
    // box is shown.
    modem.Send({'\r', '\n', 'E', 'R', 'R', 'O', 'R', '\r', '\n'});

    EXPECT_EQ(sent.get(), app::QosOutcome::Sent);
    EXPECT_EQ(clock_.slept, 300u + 200u + 500u);
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(QosProfileTest, AModemThatDoesNotAnswerStillGetsBothLines) {
    linktest::PtyModem modem;
    testsupport::RegisterInterface(0, 0, "MI_00", "COM" + std::to_string(modem.ComNumber()));
    auto sent = std::async(std::launch::async, [&] { return app::SendQosProfile(boxes_, clock_); });
    // Nothing is sent back between the two reads, yet the second line still arrives within its
    // 3000 ms read.
    EXPECT_EQ(Text(modem.ReadUntil('\n', 3000)), std::string(app::kQosProfileLines[0]) + "\r\n");
    EXPECT_EQ(Text(modem.ReadUntil('\n', 3000)), std::string(app::kQosProfileLines[1]) + "\r\n");
    EXPECT_EQ(sent.get(), app::QosOutcome::Sent);
}

TEST_F(QosProfileTest, WithoutAnAtPortNothingIsSentOrWaited) {
    // Only an MI_02 interface is registered, so no AT port is found and the call returns before
    // any pause is counted.
    testsupport::RegisterInterface(0, 0, "MI_02", "COM4");
    EXPECT_EQ(app::SendQosProfile(boxes_, clock_), app::QosOutcome::NoAtPort);
    EXPECT_EQ(clock_.slept, 0u);
}

TEST_F(QosProfileTest, AnAtPortWithoutDeviceIsSkipped) {
    // The MI_00 interface names COM9, which has no device behind it, so the port cannot be opened
    // and no pause is counted.
    testsupport::RegisterInterface(0, 0, "MI_00", "COM9");
    EXPECT_EQ(app::SendQosProfile(boxes_, clock_), app::QosOutcome::PortNotOpened);
    EXPECT_EQ(clock_.slept, 0u);
}

}  // namespace
