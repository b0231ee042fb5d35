// The dial pad's two requests as the worker runs them: the key-press bytes
// they send, what a lost press stops, and the pad's input coming back when
// the call request leaves the queue by any way.
#include <gtest/gtest.h>

#include "calls/dial_pad.h"
#include "modem/key_packets.h"
#include "modem/work_ids.h"
#include "modem_fakes.h"

namespace {

using namespace modem;
using modemtest::Bytes;
using modemtest::ScriptedLink;
using modemtest::WorkerFixture;

Bytes Press(uint8_t key) {
    return {0x20, 0x00, key};
}

class CallKeyItemsTest : public ::testing::Test {
  protected:
    WorkerFixture f;
    calls::DialPad pad{{f.view, f.state, [this](uint16_t work) {
                            return f.worker.PostDmWork(work, QueueEnd::Head);
                        }}};

    CallKeyItemsTest() {
        f.worker.AttachDialPadView(&pad);
        f.state.dmWork.store(DM_STATUS);
        f.state.dialPadOpen.store(true);
    }
    // The modem echoes every press (after the rules a test set first).
    void EchoPresses() {
        f.link.OnFunction({0x20}, [](const Bytes& request) {
            return ScriptedLink::Answer{0, request};
        });
    }
    // Runs the item the worker would take next: the queue's head, or what
    // the last round chose from it.
    void RunNext() {
        if (auto next = f.worker.Queue().TakeHead()) f.state.dmWork.store(*next);
        ASSERT_TRUE(f.worker.Step());
    }
    std::vector<Bytes> KeyRequests() const {
        std::vector<Bytes> keys;
        for (const Bytes& r : f.link.Requests())
            if (!r.empty() && r[0] == keypad::kFamily) keys.push_back(r);
        return keys;
    }
};

TEST_F(CallKeyItemsTest, APendingKeyIsPressedAndTheNumberFollowsIt) {
    EchoPresses();
    ASSERT_TRUE(pad.KeyPress(0x35, calls::KeySource::Button));
    ASSERT_TRUE(pad.KeyPress(keypad::kKeyStar, calls::KeySource::Button));
    EXPECT_TRUE(f.worker.IsDmWorkQueued(DM_PAD_KEY));
    RunNext();
    RunNext();
    EXPECT_EQ(KeyRequests(), (std::vector<Bytes>{Press(0x35), Press(0x2A)}));
    EXPECT_EQ(pad.Number(), "5*");
    // No key was lost and the worker goes on.
    EXPECT_TRUE(pad.PendingKeys().empty());
    EXPECT_EQ(f.worker.Local().comErrorCount, 0);
}

TEST_F(CallKeyItemsTest, ACallIsTheNumbersKeysThenSend) {
    EchoPresses();
    ASSERT_TRUE(pad.PrepareCall("+8210p99"));
    pad.DisableInput();
    ASSERT_TRUE(f.worker.PostDmWork(DM_VOICE_CALL, QueueEnd::Head));
    RunNext();
    EXPECT_EQ(KeyRequests(), (std::vector<Bytes>{Press(0x8F), Press(0x2B), Press(0x38), Press(0x32),
                                                 Press(0x31), Press(0x30), Press(0x50)}));
    EXPECT_EQ(pad.Number(), "+8210");
    EXPECT_EQ(pad.SecondList(), std::vector<std::string>{"99"});
    EXPECT_TRUE(pad.InputEnabled());
    EXPECT_TRUE(f.view.Saw("StatusText:+8210"));
}

TEST_F(CallKeyItemsTest, ALostPressStopsTheCallBeforeSend) {
    // The third key's press is lost.
    f.link.On(Press(0x32), ScriptedLink::Answer{3, {}}, 1);
    EchoPresses();
    ASSERT_TRUE(pad.PrepareCall("123"));
    pad.DisableInput();
    ASSERT_TRUE(f.worker.PostDmWork(DM_VOICE_CALL, QueueEnd::Head));
    RunNext();
    EXPECT_EQ(KeyRequests(), (std::vector<Bytes>{Press(0x8F), Press(0x31), Press(0x32)}));
    EXPECT_EQ(pad.Number(), "1");
    EXPECT_TRUE(pad.InputEnabled());
    // Lost presses never count towards the worker's end.
    EXPECT_EQ(f.worker.Local().comErrorCount, 0);
    EXPECT_TRUE(f.worker.Step());
}

TEST_F(CallKeyItemsTest, InputComesBackWhenTheCallRequestLeavesTheQueue) {
    ASSERT_TRUE(pad.PrepareCall("123"));
    pad.DisableInput();
    ASSERT_TRUE(f.worker.PostDmWork(DM_VOICE_CALL, QueueEnd::Head));
    f.worker.RemoveDmWork(DM_VOICE_CALL);
    EXPECT_TRUE(pad.InputEnabled());
    EXPECT_FALSE(f.worker.IsDmWorkQueued(DM_VOICE_CALL));

    pad.DisableInput();
    ASSERT_TRUE(f.worker.PostDmWork(DM_VOICE_CALL, QueueEnd::Head));
    f.worker.StopDmWorker();
    EXPECT_TRUE(pad.InputEnabled());
    EXPECT_TRUE(KeyRequests().empty());
}

TEST_F(CallKeyItemsTest, AKeyRequestWithNothingWaitingSendsNothing) {
    f.state.dmWork.store(DM_PAD_KEY);
    ASSERT_TRUE(f.worker.Step());
    f.state.dmWork.store(DM_VOICE_CALL);
    ASSERT_TRUE(f.worker.Step());
    EXPECT_TRUE(KeyRequests().empty());
    EXPECT_EQ(f.worker.Local().comErrorCount, 0);
}

}  // namespace
