// The USIM's card state at start-up: the status-word classes, the card-state
// table, the limit on initialising states, the PIN and unblock requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "modem/sim_items.h"
#include "modem/sim_texts.h"
#include "modem/status_word.h"
#include "sim_test_support.h"

namespace {

using namespace modem;
using namespace simtest;

// Checks ClassifyStatusWord against a table of SW1/SW2 pairs. Listed pairs keep both bytes as
// their class. Other SW2 values in a known SW1 family give SW1 followed by 0xFF. SW1 values
// outside every family give 0xFFFF. For example 0x98 0x41 is not a listed 0x98 pair, so it expects
// 0x98FF, while 0x61 0x10 expects 0xFFFF. SW1 0x90 gives 0x0000 whatever SW2 holds.
TEST(StatusWordTest, ClassesFollowTheTable) {
    struct Case {
        uint8_t sw1, sw2;
        uint16_t statusClass;
    };
    // Fixed pairs; the loops below add the ranges whose class keeps SW2.
    std::vector<Case> cases = {
        {0x90, 0x00, 0x0000}, {0x90, 0x5A, 0x0000}, {0x98, 0x04, 0x9804}, {0x98, 0x08, 0x9808},
        {0x98, 0x10, 0x9810}, {0x98, 0x40, 0x9840}, {0x98, 0x50, 0x9850}, {0x98, 0x00, 0x98FF},
        {0x98, 0x41, 0x98FF}, {0x62, 0x00, 0x6200}, {0x62, 0x81, 0x6281}, {0x62, 0x82, 0x6282},
        {0x62, 0x83, 0x6283}, {0x62, 0x84, 0x62FF}, {0x62, 0x01, 0x62FF}, {0x68, 0x00, 0x6800},
        {0x68, 0x81, 0x6881}, {0x68, 0x82, 0x6882}, {0x68, 0x83, 0x68FF}, {0x69, 0x00, 0x6900},
        {0x69, 0x80, 0x69FF}, {0x69, 0x87, 0x69FF}, {0x6A, 0x84, 0x6AFF}, {0x6A, 0x85, 0x6AFF},
        {0x6A, 0x7F, 0x6AFF}, {0x6A, 0x89, 0x6AFF}, {0x00, 0x00, 0xFFFF}, {0x61, 0x10, 0xFFFF},
        {0x6C, 0x00, 0xFFFF}, {0x99, 0x04, 0xFFFF}, {0xFF, 0xFF, 0xFFFF},
    };
    // SW1 0x69 with SW2 0x81 to 0x86 keeps the exact pair, so 0x69 0x83 expects 0x6983. The
    // neighbours 0x69 0x80 and 0x69 0x87 in the table above fall to 0x69FF.
    for (uint8_t sw2 = 0x81; sw2 <= 0x86; ++sw2)
        cases.push_back({0x69, sw2, uint16_t(0x6900 | sw2)});
    // Only these 0x6A pairs keep their SW2; 0x6A 0x84, 0x85, 0x89 and 0x7F above fall to 0x6AFF.
    for (uint8_t sw2 : {0x80, 0x81, 0x82, 0x83, 0x86, 0x87, 0x88})
        cases.push_back({0x6A, sw2, uint16_t(0x6A00 | sw2)});
    // In each of these families SW2 is ignored. A zero SW2 and 0xC2 both expect SW1 followed by
    // 0xFF, so 0x63 0xC2 gives 0x63FF.
    for (uint8_t sw1 :
         {0x63, 0x64, 0x67, 0x6B, 0x6D, 0x6E, 0x6F, 0x91, 0x92, 0x93, 0x94, 0x9E, 0x9F})
        for (uint8_t sw2 : {0x00, 0xC2}) cases.push_back({sw1, sw2, uint16_t(sw1 << 8 | 0xFF)});

    // Every case is checked even after a failure, and the pair is printed in hex to identify the
    // failing row.
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyStatusWord(c.sw1, c.sw2), c.statusClass)
            << std::hex << "SW " << int(c.sw1) << " " << int(c.sw2);
}

// JudgeStatusClass turns a status class into one of four outcomes. Class 0x0000 is accepted and
// 0x9840 means no attempts are left. The listed classes mean a wrong code, and every other class
// checked here means the card is not a proper USIM. The unknown class 0xFFFF counts as a wrong
// code, not as an improper card.
TEST(StatusWordTest, CodeOperationsKnowFourOutcomes) {
    EXPECT_EQ(JudgeStatusClass(0x0000), CodeOutcome::Accepted);
    EXPECT_EQ(JudgeStatusClass(0x9840), CodeOutcome::NoAttemptsLeft);
    for (uint16_t wrong : {0x9804, 0x63FF, 0xFFFF})
        EXPECT_EQ(JudgeStatusClass(wrong), CodeOutcome::WrongCode) << wrong;
    // 0x6F00 | 0xFF is 0x6FFF, the class of any SW1 0x6F.
    for (uint16_t other : {0x9808, 0x98FF, 0x6200, 0x69FF, 0x6F00 | 0xFF, 0x9FFF})
        EXPECT_EQ(JudgeStatusClass(other), CodeOutcome::NotProperUsim) << other;
}

// --- Card-state table ------------------------------------------------

struct CardCase {
    // The three bytes CardStateReply places after the leading zero of the reply payload.
    uint8_t uimstat, lockState, retryCount;
    // Items expected in the worker queue afterwards, compared as a whole and in order.
    std::vector<uint16_t> queued;
    std::vector<std::string> calls;  // view calls that must be made, in this order
    // Expected message box texts. All boxes must also carry the error icon and the same title.
    std::vector<std::string> boxes;
};

class CardStateTest : public SimTest {};

// Runs the DM_SIM_STATUS item once per uimstat/lock/retry triple on a fresh fixture. uimstat 0 and
// 1 stop work, and 7 stops with the copied-USIM box. 8 and 0xFF reset the power before stopping.
// uimstat 2 with lock 1 or 3 goes on to read the card. uimstat 2 with lock 0 or 5, and every row
// of 3 to 6, asks for the status again. uimstat 2 with lock 4 and no retries only shows the
// blocked box.
TEST_F(CardStateTest, EachStateLeadsToItsStep) {
    const std::string stopText = "StatusText:";
    const std::string box = "Box:";
    const std::vector<CardCase> cases = {
        {0,
         0,
         0,
         {DM_STOP_WORK},
         {stopText + simtext::kNoUsim, "InfoLine:", "Enable:1007=1", "Indicator:1086=129"},
         {}},
        {1, 2, 3, {DM_STOP_WORK}, {stopText + simtext::kInvalidUsim, "Enable:1007=1"}, {}},
        {2, 1, 3, {DM_SIM_READ}, {}, {}},
        {2, 3, 3, {DM_SIM_READ}, {}, {}},
        {2, 0, 3, {DM_SIM_STATUS}, {}, {}},
        {2, 5, 3, {DM_SIM_STATUS}, {}, {}},
        {2, 4, 0, {}, {}, {simtext::kPukBlocked}},
        {3, 1, 3, {DM_SIM_STATUS}, {}, {}},
        {3, 3, 3, {DM_SIM_STATUS}, {}, {}},
        {3, 5, 3, {DM_SIM_STATUS}, {}, {}},
        {3, 6, 3, {DM_SIM_STATUS}, {}, {}},
        {3, 9, 3, {DM_SIM_STATUS}, {}, {}},
        {4, 2, 3, {DM_SIM_STATUS}, {}, {}},
        {5, 2, 3, {DM_SIM_STATUS}, {}, {}},
        {6, 2, 3, {DM_SIM_STATUS}, {}, {}},
        {7,
         1,
         3,
         {DM_STOP_WORK},
         {box + simtext::kCopiedUsim, stopText + simtext::kCopiedUsim, "StartTimer:113/1000"},
         {simtext::kCopiedUsim}},
        {8,
         1,
         3,
         {DM_SET_POWER_RESET, DM_STOP_WORK},
         {"Show:1214=0", stopText + simtext::kNotProperUsim, box + simtext::kNotProperUsim,
          "StartTimer:113/1000"},
         {simtext::kNotProperUsim}},
        {0xFF,
         1,
         3,
         {DM_SET_POWER_RESET, DM_STOP_WORK},
         {stopText + simtext::kNotProperUsim, "StartTimer:113/1000"},
         {simtext::kNotProperUsim}},
    };
    for (const CardCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "uimstat " << int(c.uimstat) << " lock "
                                        << int(c.lockState) << " retry " << int(c.retryCount));
        // A fresh fixture for each case keeps one case's queue, calls and boxes out of the next.
        modemtest::WorkerFixture fresh;
        fresh.link.On(kCardStateRequest, CardStateReply(c.uimstat, c.lockState, c.retryCount));
        fresh.worker.SetDmWork(DM_SIM_STATUS);
        // Calls the item directly instead of stepping the worker, so the follow-up items it queues
        // stay in the queue.
        FindWorkItem(DM_SIM_STATUS)(fresh.worker);

        const auto queued = fresh.worker.Queue().Locked(
            [](auto& items) { return std::vector<uint16_t>(items.begin(), items.end()); });
        EXPECT_EQ(queued, c.queued);
        const std::vector<std::string> made = fresh.view.Calls();
        auto next = made.begin();
        // Each expected call is searched from just after the previous match. The expected calls
        // must therefore appear in order, but other calls may sit between them.
        for (const std::string& call : c.calls) {
            next = std::find(next, made.end(), call);
            EXPECT_NE(next, made.end()) << call << " missing or out of order";
            if (next != made.end()) ++next;
        }
        std::vector<std::string> boxes;
        for (const auto& box : fresh.view.Boxes()) {
            boxes.push_back(box.text);
            EXPECT_EQ(box.icon, platform::MessageIcon::Error);
            EXPECT_EQ(box.title, "Zanto");
        }
        EXPECT_EQ(boxes, c.boxes);
        // No row may open the PIN dialog, not even lock state 4 with zero retries.
        EXPECT_TRUE(fresh.view.CallsStartingWith("Pin:").empty());
        // A reply of full length never counts as a communication error, whatever card state it
        // carries.
        EXPECT_EQ(fresh.worker.Local().comErrorCount, 0);
        // invalidUsim is set for uimstat 1 only and stays clear for every other row.
        EXPECT_EQ(fresh.state.invalidUsim.load(), c.uimstat == 1);
    }
}

// A "no USIM" reply clears usimPresent even when it was set beforehand.
TEST_F(CardStateTest, NoCardClearsThePresentFlag) {
    f.state.usimPresent.store(true);
    f.link.On(kCardStateRequest, CardStateReply(0, 0, 0));
    RunItem(DM_SIM_STATUS);
    EXPECT_FALSE(f.state.usimPresent.load());
}

// A timed-out exchange (answer code 3) raises comErrorCount by one and queues nothing.
TEST_F(CardStateTest, FailedExchangeCountsAndRepeats) {
    f.link.On(kCardStateRequest, kTimeout);
    RunItem(DM_SIM_STATUS);
    EXPECT_EQ(f.worker.Local().comErrorCount, 1);
    EXPECT_TRUE(QueueContents().empty());
}

TEST_F(CardStateTest, ShortReplyCountsAsFailedExchange) {
    // A reply without the lock state and the attempts must not be read as
    // "no USIM" from the cleared buffer.
    f.link.On(kCardStateRequest, {0, Reply(0xD2, 0, 0, {0x00, 0x02})});
    // The payload holds only two bytes, so it must count as a failed exchange and must show no
    // status text.
    RunItem(DM_SIM_STATUS);
    EXPECT_EQ(f.worker.Local().comErrorCount, 1);
    EXPECT_TRUE(QueueContents().empty());
    EXPECT_TRUE(f.view.CallsStartingWith("StatusText:").empty());
}

// Runs the same refused reply, which has status 1 and no payload, twice. The first run uses a
// zero-filled buffer and the second a buffer filled with 0x02. Identical view calls and queues
// show that the item reads no stale payload bytes after a refusal.
TEST_F(CardStateTest, RefusedReplyReadsTheSameWhateverTheBufferHeldBefore) {
    // A refused reply carries the header alone; the card fields behind it
    // must not come from an earlier, longer reply left in the buffer.
    const ScriptedLink::Answer refused{0, Reply(0xD2, 0x0000, 1)};
    modemtest::WorkerFixture clean;
    clean.link.On(kCardStateRequest, refused);
    clean.worker.SetDmWork(DM_SIM_STATUS);
    clean.worker.Local().reply.fill(0);
    FindWorkItem(DM_SIM_STATUS)(clean.worker);

    f.link.On(kCardStateRequest, refused);
    f.worker.SetDmWork(DM_SIM_STATUS);
    f.worker.Local().reply.fill(0x02);  // "card available, PIN required" if read
    FindWorkItem(DM_SIM_STATUS)(f.worker);

    EXPECT_EQ(f.view.Calls(), clean.view.Calls());
    EXPECT_EQ(QueueContents(), clean.worker.Queue().Locked([](auto& items) {
        return std::vector<uint16_t>(items.begin(), items.end());
    }));
    EXPECT_TRUE(f.view.CallsStartingWith("Pin:").empty());
}

// uimstat 4 keeps DM_SIM_STATUS repeating. After exactly 20 requests the worker stops asking,
// shows the init-problem text and reaches DM_WAIT_WORK within 40 steps.
TEST_F(CardStateTest, TwentyInitialisingStatesThenTheWorkerParks) {
    f.link.On(kCardStateRequest, CardStateReply(4, 0, 0));
    f.worker.SetDmWork(DM_SIM_STATUS);
    ASSERT_TRUE(f.StepUntil(DM_WAIT_WORK, 40));
    EXPECT_EQ(f.link.Requests().size(), 20u);
    EXPECT_TRUE(f.view.Saw(std::string("StatusText:") + simtext::kModemInitProblem));
    EXPECT_TRUE(f.view.Saw("Enable:1007=1"));
}

TEST_F(CardStateTest, AnAvailableCardRestartsTheCount) {
    // Answers are used in the order scripted: this one 15 times, the next once, then the last for
    // every later request.
    f.link.On(kCardStateRequest, CardStateReply(4, 0, 0), 15);
    f.link.On(kCardStateRequest, CardStateReply(2, 0, 0), 1);  // available, lock unknown
    f.link.On(kCardStateRequest, CardStateReply(5, 0, 0));
    f.worker.SetDmWork(DM_SIM_STATUS);
    ASSERT_TRUE(f.StepUntil(DM_WAIT_WORK, 80));
    // The available reply resets the count to zero. 15 initialising replies, one available reply
    // and then 20 more initialising replies make 36 requests before the worker parks.
    EXPECT_EQ(f.link.Requests().size(), 15u + 1u + 20u);
}

// --- PIN and unblock requests -----------------------------------------

// Sees the modal marker while the PIN dialog is open.
class MarkerView : public modemtest::FakeView {
  public:
    // Must be set before the dialog runs, because RunPinDialog reads through it.
    modem::ModemState* state = nullptr;
    ModalMarker markerSeen = ModalMarker::None;
    PinDialogResult RunPinDialog(PinDialogMode mode, int attemptsLeft,
                                 EnteredCodes& codes) override {
        // Records the marker at the moment the dialog opens, before the fake returns its scripted
        // result.
        markerSeen = state->modalMarker.load();
        return FakeView::RunPinDialog(mode, attemptsLeft, codes);
    }
};

// Card state 2 with lock 2 and 3 retries opens the dialog in mode 2 with 3 attempts ("Pin:2/3").
// The modal marker is set only while the dialog runs. DM_SIM_VERIFY is left at the head of the
// queue.
TEST(PinRequestTest, EnteredPinGoesToVerifyAndTheMarkerIsSetMeanwhile) {
    testsupport::TempMachineRoot root;
    ModemState state;
    MarkerView view;
    view.state = &state;
    modemtest::ScriptedLink link;
    modemtest::FakeClock clock;
    testsupport::RecordingMessageBoxes boxes;
    // Built by hand rather than through WorkerFixture so that the worker uses MarkerView.
    CommandWorker worker({state, view, link, clock, boxes, nullptr, Threading::Manual});
    link.On(kCardStateRequest, CardStateReply(2, 2, 3));
    worker.SetDmWork(DM_SIM_STATUS);
    // Queued before the item runs, to show that the item drops it.
    worker.Queue(DM_SMS_INFO, QueueEnd::Tail);

    FindWorkItem(DM_SIM_STATUS)(worker);

    EXPECT_EQ(view.markerSeen, ModalMarker::PinDialog);
    EXPECT_EQ(state.modalMarker.load(), ModalMarker::None);
    EXPECT_TRUE(view.Saw("Pin:2/3"));
    EXPECT_FALSE(worker.IsDmWorkQueued(DM_SMS_INFO));
    EXPECT_EQ(worker.Queue().TakeHead(), DM_SIM_VERIFY);
}

class PinFlowTest : public SimTest {};

// Both card states 2 and 3 with lock 2 lead to the PIN dialog. Here one attempt is left, so the
// view call reads "Pin:2/1".
TEST_F(PinFlowTest, PinRequestedInBothCardStatesThatNeedIt) {
    for (uint8_t uimstat : {2, 3}) {
        modemtest::WorkerFixture fresh;
        fresh.link.On(kCardStateRequest, CardStateReply(uimstat, 2, 1));
        fresh.worker.SetDmWork(DM_SIM_STATUS);
        FindWorkItem(DM_SIM_STATUS)(fresh.worker);
        EXPECT_TRUE(fresh.view.Saw("Pin:2/1")) << int(uimstat);
        EXPECT_EQ(fresh.worker.Queue().TakeHead(), DM_SIM_VERIFY);
    }
}

// Lock 4 with 10 attempts left opens the dialog in mode 4. The queue is left holding only
// DM_SIM_UNBLOCK, and the DM_SMS_INFO queued earlier is gone.
TEST_F(PinFlowTest, BlockedPinAsksForTheUnblockCode) {
    f.link.On(kCardStateRequest, CardStateReply(2, 4, 10));
    f.worker.Queue(DM_SMS_INFO, QueueEnd::Tail);
    RunItem(DM_SIM_STATUS);
    EXPECT_TRUE(f.view.Saw("Pin:4/10"));
    EXPECT_EQ(QueueContents(), std::vector<uint16_t>{DM_SIM_UNBLOCK});
}

// Card state 3 with lock 4 makes a second card-state request through the sub-function. The retry
// count 7 lands in chv1_cnt in the settings file, and the unblock dialog opens.
TEST_F(PinFlowTest, CardStillStartingWithBlockedPinRefreshesTheSettingsFirst) {
    f.link.On(kCardStateRequest, CardStateReply(3, 4, 7));
    RunItem(DM_SIM_STATUS);
    // The item's own request and the sub-function's.
    EXPECT_EQ(RequestsFor(0x0000).size(), 2u);
    EXPECT_EQ(IniValue("chv1_cnt"), "7");
    EXPECT_TRUE(f.view.Saw("Pin:4/7"));
    EXPECT_EQ(QueueContents(), std::vector<uint16_t>{DM_SIM_UNBLOCK});
}

// Each refusal, Cancelled or Closed, is tried with lock 2 and lock 4. Each time the single step
// returns false and dmWork ends at DM_STOPPED. The timer and Show calls are made, DM_STOP_WORK
// heads the queue and the modal marker is cleared again.
TEST_F(PinFlowTest, RefusingTheDialogEndsTheWorkerAndTheProgram) {
    for (PinDialogResult refusal : {PinDialogResult::Cancelled, PinDialogResult::Closed}) {
        for (uint8_t lockState : {2, 4}) {
            SCOPED_TRACE(testing::Message()
                         << "result " << int(refusal) << " lock " << int(lockState));
            modemtest::WorkerFixture fresh;
            fresh.view.pinResult = refusal;
            fresh.link.On(kCardStateRequest, CardStateReply(2, lockState, 3));
            fresh.worker.Queue(DM_SMS_INFO, QueueEnd::Tail);
            fresh.worker.SetDmWork(DM_SIM_STATUS);

            EXPECT_FALSE(fresh.worker.Step());
            EXPECT_EQ(fresh.state.dmWork.load(), DM_STOPPED);
            EXPECT_TRUE(fresh.view.Saw("StartTimer:113/300"));
            EXPECT_TRUE(fresh.view.Saw("Show:1214=0"));
            EXPECT_EQ(fresh.worker.Queue().TakeHead(), DM_STOP_WORK);
            EXPECT_EQ(fresh.state.modalMarker.load(), ModalMarker::None);
        }
    }
}

// The first card-state reply asks for the PIN and later replies report lock 3. Verify answers 0x90
// 0x00, so the worker reaches DM_SIM_READ within 10 steps. Exactly one verify request is sent and
// only the accepted box appears.
TEST_F(PinFlowTest, WholeFlowSendsTheEnteredPinAndNeverWritesItToTheSettingsFile) {
    f.view.pinFirst = "2580";
    f.link.On(kCardStateRequest, CardStateReply(2, 2, 3), 1);
    f.link.On(kCardStateRequest, CardStateReply(2, 3, 3));
    f.link.On(D2Prefix(0x0001), CodeReply(0x0001, 0x90, 0x00, 3));
    f.link.On(D2Prefix(0x0006), {0, Reply(0xD2, 0x0006, 0, {1, 0, 0})});
    f.worker.SetDmWork(DM_SIM_STATUS);

    ASSERT_TRUE(f.StepUntil(DM_SIM_READ, 10));
    const auto verifies = RequestsFor(0x0001);
    ASSERT_EQ(verifies.size(), 1u);
    // The request is a header followed by an 8-byte PIN field. "2580" fills four bytes as ASCII
    // and the other four are 0xFF.
    EXPECT_EQ(verifies[0], (Bytes{0xD2, 0x01, 0x00, '2', '5', '8', '0', 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{simtext::kPinAccepted});

    // Reads the whole file as text, so the PIN is searched for under any key, not only chv1 and
    // chv1_temp.
    std::ifstream ini(platform::profile::ResolveProfilePath("HSDPA.INI"));
    std::stringstream text;
    text << ini.rdbuf();
    EXPECT_EQ(text.str().find("2580"), std::string::npos) << text.str();
    EXPECT_EQ(IniValue("chv1"), "<absent>");
    EXPECT_EQ(IniValue("chv1_temp"), "<absent>");
}

}  // namespace
