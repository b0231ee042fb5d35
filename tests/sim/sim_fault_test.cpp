// Each named fault as the program sees it on the diagnostic port.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "fault_injector.h"
#include "sim/sim_test_support.h"

namespace zsim::test {
namespace {

// kReply is the clean answer to kRequest: its three header bytes followed by three zeros. A Reject
// fault puts its code in the first zero byte and drops the last one.
const Bytes kRequest = {0xCF, 0x18, 0x00};
const Bytes kReply = {0xCF, 0x18, 0x00, 0x00, 0x00, 0x00};

// 0x7E is the byte that ends a frame, the same value the link test sets as its event character.
// Data without it gives a frame reader nothing to finish on.
bool HasFlag(const Bytes& bytes) {
    return std::find(bytes.begin(), bytes.end(), 0x7E) != bytes.end();
}

// Each test gets a diagnostic-port client that is opened after the simulator starts and closed
// before the base teardown runs.
class FaultTest : public SimulatorTest {
  protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        port_ = std::make_unique<PortClient>(ComNumber(UsbInterface::Diagnostic));
        ASSERT_TRUE(port_->IsOpen());
    }
    void TearDown() override {
        port_.reset();
        SimulatorTest::TearDown();
    }
    // Arms a counted fault. A negative param picks DefaultFaultParam for that kind.
    void Arm(FaultKind kind, int count = 1, int param = -1) {
        simulator_.Faults().Arm(kind, Repeat::Counted, count,
                                param < 0 ? DefaultFaultParam(kind) : param);
    }
    void SendRequest() { port_->Write(FrameOfPacket(kRequest)); }

    std::unique_ptr<PortClient> port_;
};

TEST_F(FaultTest, NoReplySwallowsTheCountedRepliesOnly) {
    // Both armed replies are swallowed, and the third request is answered normally, which shows
    // that the count is used up one reply at a time.
    Arm(FaultKind::NoReply, 2);
    for (int i = 0; i < 2; ++i) {
        SendRequest();
        EXPECT_TRUE(port_->ReadWithin(250).empty()) << "request " << i;
    }
    EXPECT_EQ(Exchange(*port_, kRequest), kReply);
}

TEST_F(FaultTest, AFaultArmedUntilClearedStaysUntilCleared) {
    // UntilCleared ignores the count of 0. The param 2 shows up as the reject code in every reply
    // until Clear is called.
    simulator_.Faults().Arm(FaultKind::Reject, Repeat::UntilCleared, 0, 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Exchange(*port_, kRequest), (Bytes{0xCF, 0x18, 0x00, 0x02, 0x00}));
    simulator_.Faults().Clear(FaultKind::Reject);
    EXPECT_EQ(Exchange(*port_, kRequest), kReply);
}

TEST_F(FaultTest, BadFcsDeliversTheReplyWithAFailingCheck) {
    Arm(FaultKind::BadFcs);
    SendRequest();
    const std::vector<Bytes> frames = FramesIn(port_->ReadFrames());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].front(), 0xCF);
    EXPECT_FALSE(PacketOf(frames[0]));
    // The faulty frame is one byte shorter than a good frame of the same reply, and PacketOf
    // refuses it, while the packet code at the front still reads 0xCF.
    EXPECT_EQ(frames[0].size(), FrameOfPacket(kReply).size() - 1);
}

TEST_F(FaultTest, DelayHoldsTheReplyBack) {
    // With a 400 delay, nothing arrives in the first read window. The frame comes later, and the
    // total elapsed time is at least 400 ms.
    Arm(FaultKind::Delay, 1, 400);
    const auto start = std::chrono::steady_clock::now();
    SendRequest();
    EXPECT_TRUE(port_->ReadWithin(200).empty());
    const std::vector<Bytes> frames = FramesIn(port_->ReadFrames());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(PacketOf(frames[0]), kReply);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
}

TEST_F(FaultTest, SplitSendsTheFrameInTwoWritesWithAPause) {
    // The first write reaches the reader without the closing flag. Appending the rest rebuilds
    // exactly the clean frame.
    Arm(FaultKind::Split, 1, 500);
    SendRequest();
    const Bytes first = port_->ReadWithin(200);
    ASSERT_FALSE(first.empty());
    EXPECT_FALSE(HasFlag(first));  // no frame end yet: a reader woken now finds nothing
    Bytes whole = first;
    const Bytes rest = port_->ReadFrames();
    whole.insert(whole.end(), rest.begin(), rest.end());
    EXPECT_EQ(whole, FrameOfPacket(kReply));
}

TEST_F(FaultTest, UnsolicitedPacketsAndALoneFlagComeBeforeTheReply) {
    struct Case {
        FaultKind kind;
        std::optional<uint8_t> firstFrameCode;  // nothing: an empty frame (a lone flag)
    };
    // Each of these kinds sends one extra frame before the reply. ReadFrames(2) waits for both
    // frames, so the reply is always the second. A log packet starts with 0x10, a message packet
    // with 0x1F, and a lone flag gives an empty frame.
    for (const Case& c :
         {Case{FaultKind::LogPacketFirst, 0x10}, Case{FaultKind::MsgPacketFirst, 0x1F},
          Case{FaultKind::LoneFlag, std::nullopt}}) {
        SCOPED_TRACE(std::string(FaultName(c.kind)));
        Arm(c.kind);
        SendRequest();
        const std::vector<Bytes> frames = FramesIn(port_->ReadFrames(2));
        ASSERT_EQ(frames.size(), 2u);
        if (c.firstFrameCode) {
            const std::optional<Bytes> unsolicited = PacketOf(frames[0]);
            ASSERT_TRUE(unsolicited);
            EXPECT_EQ(unsolicited->front(), *c.firstFrameCode);
        } else {
            EXPECT_TRUE(frames[0].empty());
        }
        EXPECT_EQ(PacketOf(frames[1]), kReply);
    }
}

TEST_F(FaultTest, GarbageReplacesTheReplyWithNoiseWithoutAFlag) {
    // Garbage with a param of 300 replaces the reply with exactly 300 bytes, none of them 0x7E, so
    // the noise never completes a frame.
    Arm(FaultKind::Garbage, 1, 300);
    SendRequest();
    const Bytes noise = port_->ReadAnswer(200);
    EXPECT_EQ(noise.size(), 300u);
    EXPECT_FALSE(HasFlag(noise));
}

TEST_F(FaultTest, FaultsOfDifferentKindsCombineOnOneReply) {
    // Two different kinds apply to the same reply: the log packet comes first, then the reject
    // carrying code 5. Each had a count of 1, so both are spent afterwards.
    Arm(FaultKind::LogPacketFirst);
    Arm(FaultKind::Reject, 1, 5);
    SendRequest();
    const std::vector<Bytes> frames = FramesIn(port_->ReadFrames(2));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(PacketOf(frames[1]), (Bytes{0xCF, 0x18, 0x00, 0x05, 0x00}));
    EXPECT_TRUE(simulator_.Faults().Armed().empty());
}

TEST_F(FaultTest, UnplugFaultDropsTheModemAndBringsItBack) {
    // The old client sees the hang-up and stays dead. After the modem is plugged back, within the
    // 300 param and a 5 s polling limit, a new client must open the port again.
    Arm(FaultKind::Unplug, 1, 300);
    SendRequest();
    EXPECT_TRUE(port_->SeesHangUp());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!simulator_.IsPlugged() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(simulator_.IsPlugged());
    PortClient replugged(ComNumber(UsbInterface::Diagnostic));
    ASSERT_TRUE(replugged.IsOpen());
    EXPECT_EQ(Exchange(replugged, kRequest), kReply);
}

TEST_F(FaultTest, UnplugFaultWithoutReplugLeavesTheModemOff) {
    // A param of 0 schedules no replug. The wait on ReplugIdle makes sure the unplug has finished
    // before the check that the modem is still off.
    Arm(FaultKind::Unplug, 1, 0);
    SendRequest();
    EXPECT_TRUE(port_->SeesHangUp());
    // Once the fault has been carried out and nothing waits to plug back,
    // the modem stays off.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!simulator_.ReplugIdle() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(simulator_.ReplugIdle());
    EXPECT_FALSE(simulator_.IsPlugged());
}

TEST(FaultInjectorTest, CountsDownAndForgetsSpentFaults) {
    FaultInjector faults;
    // A count of 0 arms nothing. Arming Delay a second time replaces both the count and the param,
    // so three replies get the 70 delay and the entry is removed after the third. The next plan
    // has no delay and a single write of the plainly framed reply.
    faults.Arm(FaultKind::NoReply, Repeat::Counted, 0, 0);  // arms nothing
    EXPECT_TRUE(faults.Armed().empty());
    faults.Arm(FaultKind::Delay, Repeat::Counted, 2, 50);
    faults.Arm(FaultKind::Delay, Repeat::Counted, 3, 70);  // re-arming replaces
    for (int left = 2; left >= 0; --left) {
        const ReplyPlan plan = faults.PlanReply(kReply);
        EXPECT_EQ(plan.delayMs, 70);
        EXPECT_EQ(faults.Armed().count(FaultKind::Delay), left > 0 ? 1u : 0u);
    }
    const ReplyPlan clean = faults.PlanReply(kReply);
    EXPECT_EQ(clean.delayMs, 0);
    ASSERT_EQ(clean.writes.size(), 1u);
    EXPECT_EQ(clean.writes[0].bytes, FrameOfPacket(kReply));
}

TEST(FaultInjectorTest, NamesRoundTrip) {
    // Every listed name maps to a kind and back to the same name; an unknown name gives no kind.
    for (std::string_view name : FaultNames()) {
        const std::optional<FaultKind> kind = FaultKindFromName(name);
        ASSERT_TRUE(kind) << name;
        EXPECT_EQ(FaultName(*kind), name);
    }
    EXPECT_FALSE(FaultKindFromName("nope"));
}

}  // namespace
}  // namespace zsim::test
