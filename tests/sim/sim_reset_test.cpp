// The power command's reset: the modem answers, leaves the USB bus, and
// comes back powered up afresh.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "sim/sim_test_support.h"

namespace zsim::test {
namespace {

bool WaitUntil(const std::function<bool()>& condition, int limitMs = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

using ResetTest = DiagSimulatorTest;

TEST_F(ResetTest, ResetAnswersThenUnplugsAndPlugsBackWithTheUsimStartingOver) {
    UsePreset("pin");
    SetState("modem.reset_replug_ms", "300");
    SetState("usim.init_polls", "1");
    SetState("sms.ready_polls", "1");
    ASSERT_EQ(Ask({0xD2, 0x00, 0x00})[6], 3);  // still starting up
    ASSERT_EQ(Ask({0xD2, 0x01, 0x00, '1', '2', '3', '4', 0xFF, 0xFF, 0xFF, 0xFF}),
              ReplyPacket(0xD2, 1, 0, {0x90, 0x00, 3}));
    ASSERT_EQ(Ask({0xD2, 0x00, 0x00}), ReplyPacket(0xD2, 0, 0, {0, 2, 3, 3}));
    ASSERT_EQ(Ask({0xCF, 0x11, 0x00, 0x01}), ReplyPacket(0xCF, 0x11, 0));  // radio off first

    EXPECT_EQ(Ask({0xCF, 0x11, 0x00, 0x02}), ReplyPacket(0xCF, 0x11, 0));
    EXPECT_TRUE(port_->SeesHangUp());
    EXPECT_TRUE(WaitUntil([&] { return !simulator_.IsPlugged(); }, 3000));
    // Back after the configured delay (the bound is generous).
    ASSERT_TRUE(WaitUntil([&] { return simulator_.IsPlugged(); }, 5000));

    port_ = std::make_unique<PortClient>(ComNumber(UsbInterface::Diagnostic));
    ASSERT_TRUE(port_->IsOpen());
    EXPECT_EQ(Ask({0xD2, 0x00, 0x00}), ReplyPacket(0xD2, 0, 0, {0, 3, 1, 3}));
    EXPECT_EQ(Ask({0xD2, 0x00, 0x00}), ReplyPacket(0xD2, 0, 0, {0, 2, 2, 3}));  // PIN again
    EXPECT_EQ(Ask({0xD0, 0x08, 0x00})[5], 0);  // the message store starts over too
    EXPECT_EQ(GetState("modem.radio"), "on");
    EXPECT_EQ(simulator_.Counters().badFrames, 0u);
}

}  // namespace
}  // namespace zsim::test
