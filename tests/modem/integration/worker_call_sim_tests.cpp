// The dial pad's requests against the simulated modem: the key presses
// arrive as the bytes the handset takes, and a call shows in the modem's
// call state.
#include "calls/dial_pad.h"
#include "modem/integration/worker_sim_fixture.h"
#include "modem/key_packets.h"

namespace integ {
namespace {

// A press as the simulator's log names it: family 0x20, then bytes 1-2
// (hold byte 0, the key) read as the sub-command.
zsim::DiagCommand Press(uint8_t key) {
    return {0x20, static_cast<uint16_t>(key << 8)};
}

class WorkerCallSimTest : public WorkerSimTest {
  protected:
    calls::DialPad pad_{{view_, state_, [this](uint16_t work) {
                             return worker_.PostDmWork(work, modem::QueueEnd::Head);
                         }}};

    std::vector<zsim::DiagCommand> KeyPresses(size_t from) const {
        std::vector<zsim::DiagCommand> presses;
        const auto requests = Requests();
        for (size_t i = from; i < requests.size(); ++i)
            if (requests[i].family == modem::keypad::kFamily) presses.push_back(requests[i]);
        return presses;
    }
    std::string Sim(const char* name) const { return simulator_.State().Get(name).value_or("?"); }
};

TEST_F(WorkerCallSimTest, PadKeysAndACallReachTheModemAsKeyPresses) {
    StartSimulator("ready");
    worker_.AttachDialPadView(&pad_);
    ASSERT_TRUE(worker_.UserDmRestart());
    ASSERT_TRUE(WaitForPolling());
    state_.dialPadOpen.store(true);

    // Keys from the pad: request 4 each, one press each, in order.
    const size_t from = Requests().size();
    ASSERT_TRUE(pad_.KeyPress(0x31, calls::KeySource::Button));
    ASSERT_TRUE(pad_.KeyPress(0x32, calls::KeySource::Keyboard));
    // Clear needs a number the modem has taken.
    ASSERT_TRUE(WaitFor([&] { return pad_.Number() == "12"; }));
    ASSERT_TRUE(pad_.KeyPress(modem::keypad::kKeyClear, calls::KeySource::Button));
    ASSERT_TRUE(WaitFor([&] { return KeyPresses(from).size() == 3; }));
    EXPECT_EQ(KeyPresses(from),
              (std::vector<zsim::DiagCommand>{Press(0x31), Press(0x32), Press(0x52)}));
    ASSERT_TRUE(WaitFor([&] { return pad_.Number() == "1"; }));
    EXPECT_EQ(Sim("voice.entry"), "1");

    // A call to a contact: the entry emptied, the number's keys, SEND.
    const size_t callFrom = Requests().size();
    ASSERT_TRUE(pad_.PrepareCall("0101234p9"));
    pad_.DisableInput();
    ASSERT_TRUE(worker_.PostDmWork(modem::DM_VOICE_CALL, modem::QueueEnd::Head));
    ASSERT_TRUE(WaitFor([&] { return pad_.InputEnabled(); }));
    std::vector<zsim::DiagCommand> expected{Press(0x8F)};
    for (char c : std::string("0101234")) expected.push_back(Press(static_cast<uint8_t>(c)));
    expected.push_back(Press(0x50));
    EXPECT_EQ(KeyPresses(callFrom), expected);
    EXPECT_EQ(Sim("voice.dialled"), "0101234");
    EXPECT_EQ(Sim("status.call_state"), "2");
    EXPECT_EQ(pad_.Number(), "0101234");

    // END from the pad ends the call; the worker goes on polling.
    ASSERT_TRUE(pad_.KeyPress(modem::keypad::kKeyEnd, calls::KeySource::Button));
    ASSERT_TRUE(WaitFor([&] { return Sim("status.call_state") == "0"; }));
    ASSERT_TRUE(WaitFor([&] { return pad_.Number().empty(); }));
    EXPECT_TRUE(worker_.WorkerRunning());
    EXPECT_EQ(CallsStartingWith("StartTimer:105"), 0);
}

}  // namespace
}  // namespace integ
