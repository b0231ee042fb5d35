// The diagnostic port as the program sees it: framed requests written to
// the COM device, framed replies read back.
#include <gtest/gtest.h>

#include <string>

#include "cf_family_handlers.h"
#include "diag_handler_table.h"
#include "sim/sim_test_support.h"
#include "status_record.h"

namespace zsim::test {
namespace {

// SetUp opens the diagnostic port after the simulator is running. TearDown releases it before the
// base teardown runs.
class DiagPortTest : public SimulatorTest {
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
    // ASSERT ends the test at once if the state refuses a name or value, showing its error.
    void SetState(const std::string& name, const std::string& value) {
        std::string error;
        ASSERT_TRUE(simulator_.State().Set(name, value, error)) << error;
    }

    std::unique_ptr<PortClient> port_;
};

// The reply is the 5-byte header followed by the single flag byte from etc.flags.
TEST_F(DiagPortTest, StartUpCheckRepliesWithTheRegistrationFlags) {
    EXPECT_EQ(Exchange(*port_, {0xCF, 0x18, 0x00}), (Bytes{0xCF, 0x18, 0x00, 0x00, 0x00, 0x00}));
    SetState("etc.flags", "1");
    EXPECT_EQ(Exchange(*port_, {0xCF, 0x18, 0x00}), (Bytes{0xCF, 0x18, 0x00, 0x00, 0x00, 0x01}));
}

// Offsets in the 51-byte reply: sys_mode 5, call_state 8, new_sms_cnt at 12 and 13 as a signed
// little-endian value, srv_status 16, rssi 17, and the ONS digits at 19 to 24. "00101" comes back
// as 0,0,1,0,1 then 15. The zero-terminated provider name starts at 26, and the three flags sit at
// 45, 47 and 50.
TEST_F(DiagPortTest, StatusReplyCarriesTheScenarioAtItsOffsets) {
    SetState("status.sys_mode", "4");
    SetState("status.call_state", "5");
    SetState("status.new_sms_cnt", "-2");
    SetState("status.srv_status", "3");
    SetState("status.rssi", "25");
    SetState("status.ons_record", "00101");
    SetState("status.prv_name", "Ondrel");
    SetState("status.any_reg_to_sim", "1");
    SetState("status.any_cause_err", "7");
    SetState("status.not_reg_to_sim", "1");

    const std::optional<Bytes> reply = Exchange(*port_, {0xCF, 0x01, 0x00});
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->size(), 51u);
    const Bytes& r = *reply;
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 5), (Bytes{0xCF, 0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(r[5], 4);
    EXPECT_EQ(r[8], 5);
    EXPECT_EQ(r[12], 0xFE);  // -2, little-endian
    EXPECT_EQ(r[13], 0xFF);
    EXPECT_EQ(r[16], 3);
    EXPECT_EQ(r[17], 25);
    EXPECT_EQ(Bytes(r.begin() + 19, r.begin() + 25), (Bytes{0, 0, 1, 0, 1, 15}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[26])), "Ondrel");
    EXPECT_EQ(r[45], 1);
    EXPECT_EQ(r[47], 7);
    EXPECT_EQ(r[50], 1);
}

// A frame that fails its check gets no reply at all within 300, only the badFrames counter goes
// up.
TEST_F(DiagPortTest, FramesWithABadFcsAreIgnored) {
    Bytes corrupted = FrameOfPacket({0xCF, 0x18, 0x00});
    corrupted[1] ^= 0x01;  // a data bit flipped on the line
    port_->Write(corrupted);
    EXPECT_TRUE(port_->ReadWithin(300).empty());
    EXPECT_EQ(simulator_.Counters().badFrames, 1u);
    // The next good frame is answered as usual.
    EXPECT_TRUE(Exchange(*port_, {0xCF, 0x18, 0x00}));
}

// An unknown command is answered with its family and sub-command, status 1 and no data. A one-byte
// request is read as sub-command 0.
TEST_F(DiagPortTest, UnknownCommandsAreAnsweredWithAnErrorStatus) {
    EXPECT_EQ(Exchange(*port_, {0xCF, 0x99, 0x00}), (Bytes{0xCF, 0x99, 0x00, 0x01, 0x00}));
    EXPECT_EQ(Exchange(*port_, {0x42, 0x01, 0x00, 0x07}), (Bytes{0x42, 0x01, 0x00, 0x01, 0x00}));
    // Too short to name a sub-command.
    EXPECT_EQ(Exchange(*port_, {0xCF}), (Bytes{0xCF, 0x00, 0x00, 0x01, 0x00}));
}

// Half a frame brings no reply until the rest arrives. In a batch, the extra leading flag is
// skipped and each frame is answered in order. The start-up check is recognised by sub-command
// 0x18, and the status reply by its 51 bytes.
TEST_F(DiagPortTest, FramesAreReassembledAcrossWritesAndSplitWhenBatched) {
    const Bytes frame = FrameOfPacket({0xCF, 0x18, 0x00});
    port_->Write(Bytes(frame.begin(), frame.begin() + 2));
    EXPECT_TRUE(port_->ReadWithin(100).empty());
    port_->Write(Bytes(frame.begin() + 2, frame.end()));
    EXPECT_EQ(FramesIn(port_->ReadFrames(1)).size(), 1u);

    // A lone flag ahead, then two requests in one write: two replies.
    Bytes batch = {0x7E};
    const Bytes status = FrameOfPacket({0xCF, 0x01, 0x00});
    batch.insert(batch.end(), frame.begin(), frame.end());
    batch.insert(batch.end(), status.begin(), status.end());
    port_->Write(batch);
    const std::vector<Bytes> replies = FramesIn(port_->ReadFrames(2));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(PacketOf(replies[0]).value_or(Bytes{}).at(1), 0x18);
    EXPECT_EQ(PacketOf(replies[1]).value_or(Bytes{}).size(), 51u);
}

// The request's trailing 0x7E and 0x7D bytes must be unescaped for the status command still to be
// recognised. The reply's provider name must be escaped and unescaped back to "~}~".
TEST_F(DiagPortTest, EscapedBytesSurviveBothWays) {
    // 0x7E and 0x7D in the request and in the reply's provider name.
    SetState("status.prv_name", "~}~");
    const std::optional<Bytes> reply = Exchange(*port_, {0xCF, 0x01, 0x00, 0x7E, 0x7D});
    ASSERT_TRUE(reply);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&(*reply)[26])), "~}~");
}

// A registered handler's data follows the family, the sub-command and the two status bytes;
// kStatusAccepted appears as 00 00. A handler returning an empty optional, or an empty packet,
// makes Answer return nothing.
TEST(DiagHandlerTableTest, LaterFamiliesPlugIntoTheTable) {
    DiagHandlerTable table = MakeModemHandlerTable();
    EXPECT_TRUE(table.Knows(kFamilyCf, kCfStatus));
    EXPECT_FALSE(table.Knows(0xD7, 0x0001));
    table.Register(0xD7, 0x0001, [](const DiagRequest& request, ScenarioState&) {
        return DiagReply{kStatusAccepted, Bytes(request.payload.begin(), request.payload.end())};
    });
    table.Register(0xD7, 0x0002, [](const DiagRequest&, ScenarioState&) {
        return std::optional<DiagReply>();  // answered by silence
    });
    ScenarioState state;
    const Bytes echo = {0xD7, 0x01, 0x00, 0xAA, 0xBB};
    EXPECT_EQ(table.Answer(echo, state), (Bytes{0xD7, 0x01, 0x00, 0x00, 0x00, 0xAA, 0xBB}));
    EXPECT_FALSE(table.Answer(Bytes{0xD7, 0x02, 0x00}, state));
    EXPECT_FALSE(table.Answer(Bytes{}, state));
}

}  // namespace
}  // namespace zsim::test
