// The USIM code operations: the code fields of the requests, the judgement
// of the USIM's answer, and the worker's verify and unblock items.
#include <gtest/gtest.h>

#include "modem/sim_code_request.h"
#include "modem/sim_items.h"
#include "modem/sim_texts.h"
#include "settings/settings_file.h"
#include "sim_test_support.h"

namespace {

using namespace modem;
using namespace simtest;

// Padding byte that fills a code field after the last character of the code.
constexpr uint8_t F = 0xFF;

// Turns a string into its bytes unchanged, with no terminator and no padding.
Bytes Ascii(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Joins the parts in the order given, so an expected request can be written as its header followed
// by its code fields.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// FillCodeField copies at most eight characters of the code and pads the rest with 0xFF.
// Characters are copied as they stand, so '*' and '#' go through like digits, and a ten-character
// code keeps only its first eight.
TEST(CodeFieldTest, DigitsThenPaddingCutAtEight) {
    struct Case {
        std::string code;
        Bytes field;
    } cases[] = {
        {"12", {'1', '2', F, F, F, F, F, F}},
        {"12345678", Ascii("12345678")},
        {"1234567890", Ascii("12345678")},
        {"*#0", {'*', '#', '0', F, F, F, F, F}},
        {"", Bytes(8, F)},
    };
    for (const Case& c : cases) {
        // The field is sized by d2::kCodeFieldSize, and every case expects exactly eight bytes, so
        // these cases also pin that size.
        uint8_t field[d2::kCodeFieldSize];
        sim::FillCodeField(field, c.code);
        EXPECT_EQ(Bytes(field, field + sizeof field), c.field) << c.code;
    }
}

// Fixture for the bytes of code requests: the reply is scripted as a success, and only the request
// the worker built is looked at.
class CodeRequestTest : public SimTest {
  protected:
    // Runs the code operation and returns the request it sent.
    Bytes SentFor(uint32_t subCommand) {
        // Scripts an accepted answer (0x90 0x00, three attempts left) for this sub-command, so the
        // exchange completes and the codes are consumed just as in a real success.
        f.link.On(D2Prefix(uint16_t(subCommand)), CodeReply(uint16_t(subCommand), 0x90, 0x00, 3));
        // The request count is taken first, so an operation that sends nothing yields an empty
        // result rather than an earlier request.
        const size_t before = f.link.Requests().size();
        // kVerifyWithoutBox is OR'ed into the argument so that no message box is raised while only
        // the request bytes are being checked.
        f.worker.SubDmFunction(DM_SIM_VERIFY, subCommand | kVerifyWithoutBox, FromWorker::Yes);
        const auto requests = f.link.Requests();
        // Only the newest request counts, and only if this call added one.
        return requests.size() > before ? requests.back() : Bytes{};
    }
    // Stores the codes in the shared state, where the next code operation takes them and uses them
    // once.
    void Enter(const std::string& first, const std::string& second) {
        EnteredCodes codes;
        codes.first = first;
        codes.second = second;
        f.state.codes.Store(codes);
    }
};

// Each request is 0xD2, the sub-command, 0x00, then eight-byte code fields. A change sends the old
// code, then the new one. An unblock sends the second entered code (the new PIN) before the first
// (the PUK). When nothing is entered, a PIN field carries 7415 and the PUK field is all padding.
TEST_F(CodeRequestTest, CodesTakeTheirPlacesInEachOperation) {
    struct Case {
        const char* name;
        bool entered;
        std::string first, second;
        uint32_t subCommand;
        Bytes expected;
    };
    // The field expected whenever no code was entered before the operation.
    const Bytes pin7415 = {'7', '4', '1', '5', F, F, F, F};
    const Case cases[] = {
        {"two-digit PIN", true, "12", "", 1, {0xD2, 0x01, 0x00, '1', '2', F, F, F, F, F, F}},
        {"eight-digit PIN", true, "12345678", "", 1,
         Concat({{0xD2, 0x01, 0x00}, Ascii("12345678")})},
        {"nine digits cut", true, "123456789", "", 1,
         Concat({{0xD2, 0x01, 0x00}, Ascii("12345678")})},
        {"default PIN", false, "", "", 1, Concat({{0xD2, 0x01, 0x00}, pin7415})},
        {"disable", true, "4321", "", 3, Concat({{0xD2, 0x03, 0x00}, Ascii("4321"), Bytes(4, F)})},
        {"enable", true, "4321", "", 4, Concat({{0xD2, 0x04, 0x00}, Ascii("4321"), Bytes(4, F)})},
        {"change: old then new", true, "1111", "22222", 2,
         Concat({{0xD2, 0x02, 0x00}, Ascii("1111"), Bytes(4, F), Ascii("22222"), Bytes(3, F)})},
        {"change defaults", false, "", "", 2, Concat({{0xD2, 0x02, 0x00}, pin7415, pin7415})},
        {"unblock: PUK then new PIN", true, "1234", "87654321", 5,
         Concat({{0xD2, 0x05, 0x00}, Ascii("87654321"), Ascii("1234"), Bytes(4, F)})},
        {"unblock defaults: empty PUK", false, "", "", 5,
         Concat({{0xD2, 0x05, 0x00}, Bytes(8, F), pin7415})},
    };
    // Cases with entered set to false store nothing. They depend on the previous case's codes
    // having been used up by its own command, so that the default applies.
    for (const Case& c : cases) {
        if (c.entered) Enter(c.first, c.second);
        EXPECT_EQ(SentFor(c.subCommand), c.expected) << c.name;
    }
}

// The first command uses the stored 9999 and the second falls back to 7415, which shows that Take
// empties the store.
TEST_F(CodeRequestTest, CodesAreWipedAfterOneCommand) {
    Enter("9999", "");
    EXPECT_EQ(SentFor(1), (Bytes{0xD2, 0x01, 0x00, '9', '9', '9', '9', F, F, F, F}));
    EXPECT_EQ(SentFor(1), (Bytes{0xD2, 0x01, 0x00, '7', '4', '1', '5', F, F, F, F}));
}

// The codes are taken before the exchange, so a timeout still uses them up, and the next request
// carries the default.
TEST_F(CodeRequestTest, CodesAreWipedEvenWhenTheExchangeFails) {
    Enter("9999", "");
    // The third argument limits this answer to one exchange. SentFor then scripts its own success
    // for the retry.
    f.link.On(D2Prefix(1), kTimeout, 1);
    EXPECT_EQ(f.worker.SubDmFunction(DM_SIM_VERIFY, 1, FromWorker::Yes), SUB_COM_ERROR);
    EXPECT_EQ(SentFor(1), (Bytes{0xD2, 0x01, 0x00, '7', '4', '1', '5', F, F, F, F}));
}

// --- The USIM's answer ---------------------------------------------------

struct VerifyCase {
    // Low four bits choose the sub-command. Setting the top bit (0x80000001) asks for no box.
    const char* name;
    uint32_t argument;
    // Either a scripted reply or kTimeout for an exchange that fails.
    ScriptedLink::Answer answer;
    // Value SubDmFunction must return.
    uint16_t result;
    std::string box;  // empty: no box
};

class VerifyTest : public SimTest {};

// Wrong-PIN texts show the attempts left out of three. Zero attempts left means blocked, even
// after 0x90 0x00. A successful unblock returns the blocked-or-unblocked result without a box. A
// nonzero fifth CodeReply argument means the modem refused the request, and then no box appears.
TEST_F(VerifyTest, ResultsAndTexts) {
    // The 2/3 and 1/3 in these texts come from the attempts field of the matching replies.
    const std::string wrongPin2 = "PIN 코드가 틀립니다. 2/3 번 남았습니다. 새로 입력해 주십시요.";
    const std::string wrongPin1 = "PIN 코드가 틀립니다. 1/3 번 남았습니다. 새로 입력해 주십시요.";
    const VerifyCase cases[] = {
        {"98 04, 2 left", 1, CodeReply(1, 0x98, 0x04, 2), SUB_COM_ERROR, wrongPin2},
        {"63 xx, 0 left", 1, CodeReply(1, 0x63, 0xC0, 0), SUB_PIN_BLOCKED_OR_UNBLOCKED,
         simtext::kPinBlocked},
        {"unknown SW1 counts as wrong", 1, CodeReply(1, 0x12, 0x34, 1), SUB_COM_ERROR, wrongPin1},
        {"98 40 blocks", 1, CodeReply(1, 0x98, 0x40, 1), SUB_PIN_BLOCKED_OR_UNBLOCKED,
         simtext::kPinBlocked},
        {"verified", 1, CodeReply(1, 0x90, 0x00, 3), DM_SIM_VERIFY, simtext::kPinAccepted},
        {"changed", 2, CodeReply(2, 0x90, 0x00, 3), DM_SIM_VERIFY, simtext::kPinChanged},
        {"check off", 3, CodeReply(3, 0x90, 0x00, 3), DM_SIM_VERIFY, simtext::kPinCheckOff},
        {"check on", 4, CodeReply(4, 0x90, 0x00, 3), DM_SIM_VERIFY, simtext::kPinCheckOn},
        {"accepted but none left", 1, CodeReply(1, 0x90, 0x00, 0), SUB_PIN_BLOCKED_OR_UNBLOCKED,
         simtext::kPinBlocked},
        {"not a proper USIM", 1, CodeReply(1, 0x6F, 0x00, 2), SUB_COM_ERROR,
         simtext::kNotProperUsim},
        {"unblocked: no box", 5, CodeReply(5, 0x90, 0x00, 0), SUB_PIN_BLOCKED_OR_UNBLOCKED, ""},
        {"unblock code unusable", 5, CodeReply(5, 0x98, 0x40, 0), SUB_COM_ERROR,
         simtext::kUnblockUnusable},
        {"no box asked", 0x80000001, CodeReply(1, 0x90, 0x00, 3), DM_SIM_VERIFY, ""},
        {"no box for a wrong PIN either", 0x80000001, CodeReply(1, 0x98, 0x04, 2), SUB_COM_ERROR,
         ""},
        {"only the low four bits choose", 0x71, CodeReply(1, 0x90, 0x00, 3), DM_SIM_VERIFY,
         simtext::kPinAccepted},
        {"refused by the modem", 1, CodeReply(1, 0x90, 0x00, 3, 1), SUB_COM_ERROR, ""},
        {"exchange failed", 1, kTimeout, SUB_COM_ERROR, ""},
    };
    // SCOPED_TRACE labels any failure inside this loop body with the case name.
    for (const VerifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps boxes, stored codes and scripted answers from carrying
        // over.
        modemtest::WorkerFixture fresh;
        // The answer is keyed by the low four bits, as the worker does, so 0x71 and 0x80000001
        // both hit sub-command 1.
        fresh.link.On(D2Prefix(uint16_t(c.argument & 0x0F)), c.answer);
        EXPECT_EQ(fresh.worker.SubDmFunction(DM_SIM_VERIFY, c.argument, FromWorker::Yes), c.result);
        const auto boxes = fresh.view.Boxes();
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            // At most one box is allowed per operation. Every box uses the same title and the
            // information icon.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box);
            EXPECT_EQ(boxes[0].title, "Zanto");
            EXPECT_EQ(boxes[0].icon, platform::MessageIcon::Information);
        }
    }
}

// The unblock text does not take its count from the reply, whose attempts field is 0 here. With
// nothing stored the first failure reads 9/10. After the stored count is set to 6 it reads 5/10,
// one fewer than the stored value.
TEST_F(VerifyTest, WrongUnblockCodeCountsFromTheStoredAttempts) {
    f.link.On(D2Prefix(5), CodeReply(5, 0x98, 0x04, 0));
    EXPECT_EQ(f.worker.SubDmFunction(DM_SIM_VERIFY, 5, FromWorker::Yes), SUB_COM_ERROR);
    // Overwrites the stored unblock attempts between the two tries, so the second text must follow
    // the new value.
    settings::Write(settings::kUnblockAttempts, 6);
    EXPECT_EQ(f.worker.SubDmFunction(DM_SIM_VERIFY, 5, FromWorker::Yes), SUB_COM_ERROR);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{
                  "Unblock 코드가 틀립니다. 9/10 번 남았습니다. 새로 입력해 주십시요.",
                  "Unblock 코드가 틀립니다. 5/10 번 남았습니다. 새로 입력해 주십시요."}));
}

// Low four bits of 0, 6 and 15 fall outside 1 to 5, and 0x80000000 is only the no-box flag with
// sub-command 0. All are refused before any request or box.
TEST_F(VerifyTest, SubCommandOutsideOneToFiveSendsNothing) {
    for (uint32_t argument : {0u, 6u, 0x0Fu, 0x80000000u}) {
        EXPECT_EQ(f.worker.SubDmFunction(DM_SIM_VERIFY, argument, FromWorker::Yes), SUB_REFUSED);
    }
    EXPECT_TRUE(f.link.Requests().empty());
    EXPECT_TRUE(f.view.Boxes().empty());
}

// --- The worker's items ----------------------------------------------

class CodeItemTest : public SimTest {};

// The first two card-state checks find no card (state 0), and the third finds it. The progress
// line grows by two stars after each miss. The time is 300 ms plus 500 ms for each of the two
// misses. DM_SIM_STATUS is queued behind the work already waiting.
TEST_F(CodeItemTest, VerifyWaitsForTheCardAndLooksAtItAgainAfterQueuedWork) {
    f.link.On(D2Prefix(1), CodeReply(1, 0x98, 0x04, 2));
    f.link.On(kCardStateRequest, CardStateReply(0, 0, 0), 2);  // card not back yet
    f.link.On(kCardStateRequest, CardStateReply(2, 2, 2));
    f.worker.Queue(DM_GET_INFO_VER, QueueEnd::Tail);
    RunItem(DM_SIM_VERIFY);

    // The PIN is sent once, and the card state is asked three times.
    EXPECT_EQ(RequestsFor(1).size(), 1u);
    EXPECT_EQ(RequestsFor(0).size(), 3u);
    EXPECT_EQ(f.view.CallsStartingWith("InfoLine:"),
              (std::vector<std::string>{"InfoLine:", "InfoLine:**", "InfoLine:****"}));
    EXPECT_EQ(f.clock.NowMs(), 300u + 2 * 500u);
    EXPECT_EQ(QueueContents(), (std::vector<uint16_t>{DM_GET_INFO_VER, DM_SIM_STATUS}));
}

// Card state 8 never counts as present, so the wait stops after 60 checks, 500 ms apart, and
// reports failure.
TEST_F(CodeItemTest, WaitSimPresentGivesUpAfterSixtyChecks) {
    f.link.On(kCardStateRequest, CardStateReply(8, 0, 0));
    EXPECT_FALSE(WaitSimPresent(f.worker));
    EXPECT_EQ(f.link.Requests().size(), 60u);
    EXPECT_EQ(f.clock.NowMs(), 60u * 500u);
    // The progress line never grows past 50 characters.
    for (const std::string& call : f.view.CallsStartingWith("InfoLine:"))
        EXPECT_LE(call.size(), std::string("InfoLine:").size() + 50);
}

// Every state from 1 to 7 counts as present. One timed-out check before it only costs another
// request.
TEST_F(CodeItemTest, WaitSimPresentAcceptsEveryPresentState) {
    for (uint8_t uimstat = 1; uimstat <= 7; ++uimstat) {
        modemtest::WorkerFixture fresh;
        fresh.link.On(kCardStateRequest, kTimeout, 1);
        fresh.link.On(kCardStateRequest, CardStateReply(uimstat, 0, 0));
        EXPECT_TRUE(WaitSimPresent(fresh.worker)) << int(uimstat);
        EXPECT_EQ(fresh.link.Requests().size(), 2u);
        // Failed checks are not counted as the worker's exchange errors.
        EXPECT_EQ(fresh.worker.Local().comErrorCount, 0);
    }
}

// After a successful unblock the new PIN is sent before the PUK, and the restart box is shown.
// chv1_cnt takes 10 from the card state's retry count, and the whole item takes 500 ms.
TEST_F(CodeItemTest, SuccessfulUnblockAnnouncesTheRestartAndResetsTheModem) {
    f.link.On(kCardStateRequest, CardStateReply(2, 4, 10));
    f.link.On(D2Prefix(5), CodeReply(5, 0x90, 0x00, 3));
    EnteredCodes entered;
    entered.first = "1357";
    entered.second = "11223344";
    f.state.codes.Store(entered);
    RunItem(DM_SIM_UNBLOCK);

    const auto unblocks = RequestsFor(5);
    ASSERT_EQ(unblocks.size(), 1u);
    EXPECT_EQ(unblocks[0],
              Concat({{0xD2, 0x05, 0x00}, Ascii("11223344"), Ascii("1357"), Bytes(4, F)}));
    ASSERT_EQ(f.view.Boxes().size(), 1u);
    EXPECT_EQ(f.view.Boxes()[0].text, simtext::kUnblockDoneRestart);
    EXPECT_EQ(f.view.Boxes()[0].icon, platform::MessageIcon::Information);
    // Only the reset: the restarted worker begins with DM_GET_ETC itself.
    EXPECT_EQ(QueueContents(), std::vector<uint16_t>{DM_SET_POWER_RESET});
    EXPECT_EQ(IniValue("chv1_cnt"), "10");
    // Taking the codes again yields the defaults, which shows the item used up the entered codes.
    const EnteredCodes left = f.state.codes.Take(CodeUse::Unblock);
    EXPECT_EQ(left.first, "7415");
    EXPECT_EQ(left.second, "");
    EXPECT_EQ(f.clock.NowMs(), 500u);
}

// A wrong unblock shows its text with 8 of 10 left, waits 1500 ms on top of the first 500 ms, and
// queues DM_SIM_STATUS after the work already waiting, with no reset.
TEST_F(CodeItemTest, FailedUnblockWaitsAndLooksAtTheCardAgain) {
    f.link.On(kCardStateRequest, CardStateReply(2, 4, 9));
    f.link.On(D2Prefix(5), CodeReply(5, 0x98, 0x04, 8));
    f.worker.Queue(DM_GET_INFO_VER, QueueEnd::Tail);
    RunItem(DM_SIM_UNBLOCK);

    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{
                  "Unblock 코드가 틀립니다. 8/10 번 남았습니다. 새로 입력해 주십시요."});
    EXPECT_EQ(QueueContents(), (std::vector<uint16_t>{DM_GET_INFO_VER, DM_SIM_STATUS}));
    EXPECT_EQ(f.clock.NowMs(), 500u + 1500u);
}

// Every card-state check times out, yet the unblock is still sent and the reset still queued.
TEST_F(CodeItemTest, UnblockGoesOnWhenTheStatusRefreshFails) {
    f.link.On(kCardStateRequest, kTimeout);
    f.link.On(D2Prefix(5), CodeReply(5, 0x90, 0x00, 3));
    RunItem(DM_SIM_UNBLOCK);
    EXPECT_EQ(RequestsFor(5).size(), 1u);
    EXPECT_EQ(QueueContents(), std::vector<uint16_t>{DM_SET_POWER_RESET});
}

// --- DM_SIM_STATUS as a sub-function -----------------------------------

TEST_F(CodeItemTest, StatusSubFunctionKeepsLockStateAndAttempts) {
    // Retry count always goes to chv1_cnt. chv_enable is written only for state 2 with lock state
    // 1 ("0"), 2 or 3 ("1"). Lock state 4 and other card states leave it absent.
    struct Case {
        uint8_t uimstat, lockState, retryCount;
        std::string enabled, attempts;
    } cases[] = {
        {2, 1, 3, "0", "3"},        {2, 2, 3, "1", "3"},        {2, 3, 2, "1", "2"},
        {2, 4, 0, "<absent>", "0"}, {3, 1, 5, "<absent>", "5"}, {0, 0, 0, "<absent>", "0"},
    };
    for (const Case& c : cases) {
        // Each case gets its own machine root, so settings written by earlier cases cannot show up
        // in IniValue.
        testsupport::TempMachineRoot own;
        modemtest::WorkerFixture fresh;
        fresh.link.On(kCardStateRequest, CardStateReply(c.uimstat, c.lockState, c.retryCount));
        EXPECT_EQ(fresh.worker.SubDmFunction(DM_SIM_STATUS, 0, FromWorker::Yes), DM_SIM_STATUS);
        EXPECT_EQ(IniValue("chv_enable"), c.enabled) << int(c.uimstat) << "/" << int(c.lockState);
        EXPECT_EQ(IniValue("chv1_cnt"), c.attempts) << int(c.uimstat) << "/" << int(c.lockState);
    }
}

// A failed card-state exchange returns SUB_COM_ERROR and leaves both settings absent.
TEST_F(CodeItemTest, StatusSubFunctionFailureWritesNothing) {
    f.link.On(kCardStateRequest, kTimeout);
    EXPECT_EQ(f.worker.SubDmFunction(DM_SIM_STATUS, 0, FromWorker::Yes), SUB_COM_ERROR);
    EXPECT_EQ(IniValue("chv1_cnt"), "<absent>");
    EXPECT_EQ(IniValue("chv_enable"), "<absent>");
}

}  // namespace
