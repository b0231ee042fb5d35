// The start-up commands of other families: the APN, the message store wait,
// the message-centre address and the power reset.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "log/debug_log.h"
#include "modem/sms_centre_number.h"
#include "modem/work_ids.h"
#include "modem/work_items.h"
#include "modem_fakes.h"
#include "settings/settings_file.h"
#include "support/log_capture.h"
#include "support/temp_machine_root.h"

namespace {

using namespace modem;
using modemtest::Bytes;
using modemtest::Reply;
using modemtest::ScriptedLink;
using modemtest::WorkerFixture;

// Each prefix is a family byte followed by the sub-command in little-endian order. kApnPrefix, for
// example, is family 0xCF with sub-command 6.
const Bytes kApnPrefix = {0xCF, 0x06, 0x00};
const Bytes kPowerPrefix = {0xCF, 0x11, 0x00};
const Bytes kStoreInfoPrefix = {0xD0, 0x08, 0x00};
const Bytes kSetCentrePrefix = {0xD0, 0x09, 0x00};

using testsupport::LogCapture;

class StartupItemsTest : public ::testing::Test {
  protected:
    testsupport::TempMachineRoot root;
    WorkerFixture f;
    LogCapture log;

    // Runs one worker round on `work`; the worker then chooses the next item.
    void RunRound(uint16_t work) {
        // Sets dmWork directly and takes one step, so afterwards dmWork holds the item the worker
        // chose next.
        f.state.dmWork.store(work);
        f.worker.Step();
    }
    // Calls the sub-function form. In these tests it returns the work id on success and
    // SUB_COM_ERROR on a failed exchange.
    uint16_t RunSub(uint16_t work) { return f.worker.SubDmFunction(work, 0, FromWorker::Yes); }
    std::vector<uint16_t> QueuedItems() {
        return f.worker.Queue().Locked([](std::deque<uint16_t>& items) {
            return std::vector<uint16_t>(items.begin(), items.end());
        });
    }
    std::vector<Bytes> RequestsStartingWith(const Bytes& prefix) const {
        std::vector<Bytes> out;
        for (const Bytes& r : f.link.Requests())
            if (r.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), r.begin()))
                out.push_back(r);
        return out;
    }
    // With the default of -1 the answer serves every later request; a positive count limits it to
    // that many.
    void AnswerStoreInfo(uint8_t ready, uint8_t slots, int times = -1) {
        f.link.On(kStoreInfoPrefix, {0, Reply(0xD0, 8, 0, {ready, slots})}, times);
    }
};

// --- DM_SET_APN -------------------------------------------------------------

TEST_F(StartupItemsTest, ApnRequestCarriesTheSettingZeroFilled) {
    // The APN request is the 3-byte prefix followed by a 100-byte field holding the text,
    // zero-filled behind it. A missing key sends settings::kDefaultApn. Cases run in order on one
    // fixture, so the first runs before any key is written.
    struct Case {
        const char* label;
        bool store;
        std::string stored;
        std::string sent;
    } cases[] = {
        {"missing key sends the default", false, "", settings::kDefaultApn},
        {"stored APN", true, "lte.example.net", "lte.example.net"},
        // The worker reads the key with a 100-byte buffer: 99 characters.
        {"long APN is cut", true, std::string(140, 'a'), std::string(99, 'a')},
    };
    f.link.On(kApnPrefix, {0, Reply(0xCF, 6, 0)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.store) settings::Write(settings::kApnInWorker, c.stored);
        // Cleared before each case, so every case proves the sub-function sets the flag itself.
        f.state.apnSet.store(false);
        const size_t before = f.link.Requests().size();

        EXPECT_EQ(RunSub(DM_SET_APN), DM_SET_APN);
        EXPECT_TRUE(f.state.apnSet.load());

        ASSERT_EQ(f.link.Requests().size(), before + 1);
        const Bytes request = f.link.Requests().back();
        // The 3-byte prefix plus the 100-byte field gives 103 bytes, whatever the length of the
        // stored text.
        ASSERT_EQ(request.size(), 103u);
        EXPECT_TRUE(std::equal(kApnPrefix.begin(), kApnPrefix.end(), request.begin()));
        Bytes field(103 - 3, 0);
        std::copy(c.sent.begin(), c.sent.end(), field.begin());
        EXPECT_EQ(Bytes(request.begin() + 3, request.end()), field);
    }
}

// A timed-out APN exchange returns SUB_COM_ERROR, clears apnSet and logs. Unlike the card-state
// item, it leaves comErrorCount untouched.
TEST_F(StartupItemsTest, ApnFailureClearsTheFlagAndLogs) {
    f.state.apnSet.store(true);
    f.link.On(kApnPrefix, {3, {}});
    EXPECT_EQ(RunSub(DM_SET_APN), SUB_COM_ERROR);
    EXPECT_FALSE(f.state.apnSet.load());
    EXPECT_TRUE(log.Has("apn name error "));
    EXPECT_EQ(f.worker.Local().comErrorCount, 0);
}

// The worker item sends exactly one APN request, and the worker then chooses DM_STATUS.
TEST_F(StartupItemsTest, WorkerItemSetsTheApnThroughTheSubFunction) {
    f.link.On(kApnPrefix, {0, Reply(0xCF, 6, 0)});
    RunRound(DM_SET_APN);
    EXPECT_EQ(RequestsStartingWith(kApnPrefix).size(), 1u);
    EXPECT_TRUE(f.state.apnSet.load());
    EXPECT_EQ(f.state.dmWork.load(), DM_STATUS);
}

// --- DM_SET_SMS -------------------------------------------------------------

TEST(SmsCentreNumberTest, NormalisesTheCountryCodeAndChoosesTheType) {
    // A stored number starting with "82", with or without '+', has that prefix replaced by "0". A
    // leading '+' selects type 145 and anything else 129. "+821012345678" thus becomes
    // "01012345678" with type 145. Other numbers, including "+441234567", are kept as stored.
    struct Case {
        std::string stored, number, type;
    } cases[] = {
        {"+821012345678", "01012345678", "145"},
        {"821012345678", "01012345678", "129"},
        {"01090490100", "01090490100", "129"},
        {"+82", "0", "145"},
        {"82", "0", "129"},
        {"+441234567", "+441234567", "145"},  // other countries stay as stored
        {"1082", "1082", "129"},              // "82" counts only at the start
        {"8", "8", "129"},
        {"", "", "129"},
    };
    for (const Case& c : cases) {
        const SmsCentreAddress address = NormaliseSmsCentre(c.stored);
        EXPECT_EQ(address.number, c.number) << c.stored;
        EXPECT_EQ(address.typeOfAddress, c.type) << c.stored;
    }
}

// The request is the prefix, the number zero-padded to 36 bytes, then the type as ASCII digits
// with no terminator. For "01012345678" with "145" that makes 3 + 36 + 3 = 42 bytes. A missing key
// sends settings::kOperatorMessageCentre with type 129.
TEST_F(StartupItemsTest, SmsCentreRequestLayout) {
    struct Case {
        bool store;
        std::string stored, number, type;
    } cases[] = {
        {false, "", settings::kOperatorMessageCentre, "129"},  // missing key
        {true, "+821012345678", "01012345678", "145"},
    };
    f.link.On(kSetCentrePrefix, {0, Reply(0xD0, 9, 0)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        if (c.store) settings::Write(settings::kSmsCentreForSetting, c.stored);
        EXPECT_EQ(RunSub(DM_SET_SMS), DM_SET_SMS);

        const Bytes request = f.link.Requests().back();
        Bytes expected = {0xD0, 0x09, 0x00};
        expected.resize(3 + 36, 0);
        std::copy(c.number.begin(), c.number.end(), expected.begin() + 3);
        expected.insert(expected.end(), c.type.begin(), c.type.end());
        EXPECT_EQ(request, expected);
        // The log line reports both the number sent and its type.
        EXPECT_TRUE(log.Has("scaddress=" + c.number + ", toscaddress=" + c.type));
    }
}

// Success adds kInitSmsCentreAccepted even though the reply carries status 1. A failed exchange
// removes only that bit. kInitUsimPhoneBookRead survives both outcomes.
TEST_F(StartupItemsTest, SmsCentreOutcomeSetsOrClearsOnlyItsInitFlag) {
    f.state.modemInitFlags.store(kInitUsimPhoneBookRead);
    f.link.On(kSetCentrePrefix, {0, Reply(0xD0, 9, 0x0001)}, 1);  // status is not examined
    EXPECT_EQ(RunSub(DM_SET_SMS), DM_SET_SMS);
    EXPECT_EQ(f.state.modemInitFlags.load(),
              static_cast<uint32_t>(kInitUsimPhoneBookRead | kInitSmsCentreAccepted));

    // Once the one-time answer is used up, this answer makes the next request time out.
    f.link.On(kSetCentrePrefix, {3, {}});
    EXPECT_EQ(RunSub(DM_SET_SMS), SUB_COM_ERROR);
    EXPECT_EQ(f.state.modemInitFlags.load(), static_cast<uint32_t>(kInitUsimPhoneBookRead));
    EXPECT_TRUE(log.Has("sms service center address error  "));
}

// The outcome is posted to the settings window only while the SmsCentre marker is set: 2 after
// success and -1 after transaction code 3. Other markers post nothing, and SendSettings is never
// used.
TEST_F(StartupItemsTest, SettingsWindowHearsTheOutcomeOnlyWhileItsMarkerIsSet) {
    struct Case {
        ModalMarker marker;
        uint8_t transaction;
        std::vector<std::string> sent;
    } cases[] = {
        {ModalMarker::SmsCentre, 0, {"PostSettings:0x5F7/2"}},
        {ModalMarker::SmsCentre, 3, {"PostSettings:0x5F7/-1"}},
        {ModalMarker::None, 0, {}},
        {ModalMarker::PinDialog, 3, {}},
    };
    for (const Case& c : cases) {
        // Marker and transaction code combine into one number that labels the case.
        SCOPED_TRACE(static_cast<int>(c.marker) * 10 + c.transaction);
        // Clears earlier calls, so each case sees only its own posts.
        f.view.Clear();
        f.state.modalMarker.store(c.marker);
        f.link.On(kSetCentrePrefix, {c.transaction, Reply(0xD0, 9, 0)}, 1);
        RunSub(DM_SET_SMS);
        EXPECT_EQ(f.view.CallsStartingWith("PostSettings:"), c.sent);
        EXPECT_TRUE(f.view.CallsStartingWith("SendSettings:").empty());
    }
}

// --- DM_SMS_INFO ------------------------------------------------------------

TEST_F(StartupItemsTest, ReadyStoreKeepsTheSlotsAndGoesOnToTheOwnNumber) {
    // A ready store with 0x32 slots makes one store-info request and keeps the slot count. It sets
    // smsReady, resets the progress counter from 7 to 0 and moves on to DM_GET_OWNER_NUM. The same
    // round also sets the USIM phone book limits to 65 and 32.
    AnswerStoreInfo(1, 0x32);
    f.worker.Local().progressCounter = 7;
    RunRound(DM_SMS_INFO);

    EXPECT_EQ(f.link.Requests(), std::vector<Bytes>{kStoreInfoPrefix});
    EXPECT_EQ(f.state.dmWork.load(), DM_GET_OWNER_NUM);
    EXPECT_EQ(f.state.smsMaxSlot.load(), 0x32);
    EXPECT_TRUE(f.state.smsReady.load());
    EXPECT_EQ(f.worker.Local().progressCounter, 0);
    const ModemRecords records = f.state.Records();
    EXPECT_EQ(records.usimPhoneBook.maxNameLength, 65);
    EXPECT_EQ(records.usimPhoneBook.maxNumberLength, 32);
    EXPECT_TRUE(log.Has("sms_max_slot = 0x%d"));
}

// A store that is not ready queues DM_SMS_INFO again at the tail. The DM_STOP_WORK queued earlier
// therefore runs next. smsReady is cleared, smsMaxSlot keeps 5 instead of the reply's 0x32, and
// progress rises to 1 with a two-star line.
TEST_F(StartupItemsTest, StoreNotReadyRetriesAtTheTailWithProgress) {
    AnswerStoreInfo(0, 0x32);
    f.state.smsMaxSlot.store(5);
    f.state.smsReady.store(true);
    // A user's command waits for the hand-over: it goes first.
    f.worker.Queue(DM_STOP_WORK, QueueEnd::Tail);
    RunRound(DM_SMS_INFO);

    EXPECT_EQ(f.state.dmWork.load(), DM_STOP_WORK);
    EXPECT_EQ(QueuedItems(), std::vector<uint16_t>{DM_SMS_INFO});
    EXPECT_FALSE(f.state.smsReady.load());
    EXPECT_EQ(f.state.smsMaxSlot.load(), 5);
    EXPECT_EQ(f.worker.Local().progressCounter, 1);
    EXPECT_TRUE(f.view.Saw("InfoLine:**"));
    EXPECT_TRUE(log.Has("false sms_max_slot = 0x32"));
}

// The first 100 not-ready rounds each repeat DM_SMS_INFO without a box. Round 101 shows the reset
// box and switches to DM_SET_POWER_RESET. DM_SMS_INFO is no longer queued and the progress counter
// is back at 0.
TEST_F(StartupItemsTest, StoreNeverReadyGivesUpAfterAHundredRoundsAndResetsTheModem) {
    AnswerStoreInfo(0, 0);
    f.state.dmWork.store(DM_SMS_INFO);
    for (int round = 1; round <= 100; ++round) {
        ASSERT_EQ(f.state.dmWork.load(), DM_SMS_INFO) << "round " << round;
        f.worker.Step();
    }
    EXPECT_TRUE(f.view.Boxes().empty());
    // The progress line grows by "**" and starts over past 50 characters.
    const auto lines = f.view.CallsStartingWith("InfoLine:");
    ASSERT_EQ(lines.size(), 100u);
    // Index 24 is round 25 with 2 × 25 = 50 stars. Round 26 would need 52, so its line is empty,
    // and round 27 starts again at "**".
    EXPECT_EQ(lines[24], "InfoLine:" + std::string(50, '*'));
    EXPECT_EQ(lines[25], "InfoLine:");
    EXPECT_EQ(lines[26], "InfoLine:**");

    ASSERT_EQ(f.state.dmWork.load(), DM_SMS_INFO);
    f.worker.Step();
    ASSERT_EQ(f.view.Boxes().size(), 1u);
    EXPECT_EQ(f.view.Boxes()[0].text,
              "모뎀의 초기화에 실패 하였습니다.\n\n확인을 누르시면 모뎀을 새로 시작합니다.");
    EXPECT_EQ(f.view.Boxes()[0].title, "Zanto");
    EXPECT_EQ(f.state.dmWork.load(), DM_SET_POWER_RESET);
    EXPECT_FALSE(f.worker.IsDmWorkQueued(DM_SMS_INFO));
    EXPECT_EQ(f.worker.Local().progressCounter, 0);
}

// The first exchange times out: it is counted and logged, and DM_SMS_INFO stays current. The next
// step gets a ready reply, which sets the count back to 0 and moves on.
TEST_F(StartupItemsTest, StoreInfoFailureIsCountedAndRepeated) {
    f.link.On(kStoreInfoPrefix, {3, {}}, 1);
    AnswerStoreInfo(1, 0x10);
    RunRound(DM_SMS_INFO);
    EXPECT_EQ(f.worker.Local().comErrorCount, 1);
    EXPECT_EQ(f.state.dmWork.load(), DM_SMS_INFO);
    EXPECT_TRUE(log.Has("get sim info2 error"));

    f.worker.Step();
    EXPECT_EQ(f.worker.Local().comErrorCount, 0);
    EXPECT_EQ(f.state.dmWork.load(), DM_GET_OWNER_NUM);
}

// A reply without payload reads as a store that is not ready, so DM_SMS_INFO runs again.
TEST_F(StartupItemsTest, ShortStoreInfoReplyCountsAsNotReady) {
    f.link.On(kStoreInfoPrefix, {0, Reply(0xD0, 8, 0)});
    RunRound(DM_SMS_INFO);
    EXPECT_FALSE(f.state.smsReady.load());
    EXPECT_EQ(f.state.dmWork.load(), DM_SMS_INFO);
}

// The sub-function form stores the slot count even though the ready byte is 0. It queues nothing
// and draws no progress line. Its single answer is used up, so the second call times out with
// SUB_COM_ERROR and the slot count stays 0x28.
TEST_F(StartupItemsTest, UserInterfaceFormKeepsTheSlotsWhateverTheReadyFlag) {
    AnswerStoreInfo(0, 0x28, 1);
    EXPECT_EQ(RunSub(DM_SMS_INFO), DM_SMS_INFO);
    EXPECT_EQ(f.state.smsMaxSlot.load(), 0x28);
    EXPECT_TRUE(f.worker.Queue().Empty());
    EXPECT_TRUE(f.view.CallsStartingWith("InfoLine:").empty());
    EXPECT_TRUE(log.Has("sub sms_max_slot = 0x28 "));

    EXPECT_EQ(RunSub(DM_SMS_INFO), SUB_COM_ERROR);
    EXPECT_EQ(f.state.smsMaxSlot.load(), 0x28);
}

// --- DM_SET_POWER_RESET -----------------------------------------------------

TEST_F(StartupItemsTest, PowerResetWithThePortClosedSendsAndQueuesNothing) {
    // The link was never opened, so nothing is sent despite the scripted answer. The worker goes
    // on to DM_STATUS and shows no status text.
    f.link.On(kPowerPrefix, {0, Reply(0xCF, 0x11, 0)});
    RunRound(DM_SET_POWER_RESET);
    EXPECT_TRUE(f.link.Requests().empty());
    EXPECT_EQ(f.state.dmWork.load(), DM_STATUS);
    EXPECT_TRUE(f.view.CallsStartingWith("StatusText:").empty());
}

// With the port open, the item sends sub-command 0x11 with the single byte 0x02. It clears the
// status text and waits at least 1000 ms on the fake clock. DM_STOP_WORK is appended behind the
// DM_GET_TIME already queued.
TEST_F(StartupItemsTest, PowerResetEmptiesTheStatusWaitsAndParksAtTheTail) {
    f.link.Open({});
    f.link.On(kPowerPrefix, {0, Reply(0xCF, 0x11, 0)});
    f.worker.Queue(DM_GET_TIME, QueueEnd::Tail);
    const uint64_t before = f.clock.NowMs();
    WorkItemFn item = FindWorkItem(DM_SET_POWER_RESET);
    ASSERT_NE(item, nullptr);
    item(f.worker);

    EXPECT_EQ(f.link.Requests(), (std::vector<Bytes>{{0xCF, 0x11, 0x00, 0x02}}));
    EXPECT_EQ(f.view.CallsStartingWith("StatusText:"), std::vector<std::string>{"StatusText:"});
    EXPECT_GE(f.clock.NowMs() - before, 1000u);
    EXPECT_EQ(QueuedItems(), (std::vector<uint16_t>{DM_GET_TIME, DM_STOP_WORK}));
}

// A failed reset exchange is logged but not counted. It queues nothing and leaves the status text
// alone.
TEST_F(StartupItemsTest, PowerResetFailureIsLoggedAndNotCounted) {
    f.link.Open({});
    f.link.On(kPowerPrefix, {3, {}});
    RunRound(DM_SET_POWER_RESET);
    EXPECT_TRUE(log.Has("DM POWER RESET Com error "));
    EXPECT_EQ(f.worker.Local().comErrorCount, 0);
    EXPECT_TRUE(f.worker.Queue().Empty());
    EXPECT_TRUE(f.view.CallsStartingWith("StatusText:").empty());
}

}  // namespace
