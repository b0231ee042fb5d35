// Network search, selection and registration on a scripted link.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "modem/cf_network_packets.h"
#include "modem/device_command_items.h"
#include "modem/work_items.h"
#include "modem_fakes.h"
#include "support/log_capture.h"

namespace {

using namespace modem;
using modemtest::Bytes;
using modemtest::Reply;
using modemtest::WorkerFixture;

// Each prefix is compared with the start of a request, so a link rule or Sent() picks out one kind
// of exchange whatever bytes follow it.
const Bytes kSelectPrefix = {0xCF, 0x0D, 0x00};
const Bytes kSearchStartPrefix = {0xCF, 0x0E, 0x00};
const Bytes kSearchCheckPrefix = {0xCF, 0x0F, 0x00};
const Bytes kSearchReadPrefix = {0xCF, 0x10, 0x00};
const Bytes kRegistrationPrefix = {0xCF, 0x19, 0x00};
const Bytes kStatusPrefix = {0xCF, 0x01, 0x00};
// Used as the exchange result in answers that must fail; every such answer below pairs it with an
// empty reply.
constexpr uint8_t kTimeout = 3;

// A list whose every byte holds its own offset: a sent byte names where it
// was taken from.
std::array<uint8_t, kPlmnListRecordSize> OffsetList() {
    std::array<uint8_t, kPlmnListRecordSize> list{};
    std::iota(list.begin(), list.end(), uint8_t{0});
    return list;
}

// Puts the found flag first, then reg as four bytes low byte first; for example, reg 1 gives
// {found, 1, 0, 0, 0}.
Bytes RegistrationAnswer(uint8_t found, uint32_t reg) {
    return Reply(0xCF, 0x19, 0,
                 {found, static_cast<uint8_t>(reg), static_cast<uint8_t>(reg >> 8),
                  static_cast<uint8_t>(reg >> 16), static_cast<uint8_t>(reg >> 24)});
}

// Puts srvStatus at data index 11 (16 - 5) of a 46-byte zero body; GetServiceStatusTest shows
// GetServiceStatus passing values 1 and 2 back from there.
Bytes StatusWithService(uint8_t srvStatus) {
    Bytes data(46, 0);
    data[16 - 5] = srvStatus;
    return Reply(0xCF, 0x01, 0, data);
}

// Each test gets its own fixture, so link rules, recorded requests, view calls, clock time and
// queue never carry over; the helpers call work items directly instead of going through the worker
// loop.
class NetworkItemsTest : public ::testing::Test {
  protected:
    WorkerFixture f;
    testsupport::LogCapture log;

    // Looks the code up and calls it once on the fixture's worker; the failing ASSERT_NE returns
    // only from this helper and names the unknown code through WorkName.
    void Run(uint16_t work) {
        WorkItemFn item = FindWorkItem(work);
        ASSERT_NE(item, nullptr) << WorkName(work);
        item(f.worker);
    }
    // Runs queued items as the worker loop would (without its pacing and
    // status polls) until the queue is empty; returns the items run.
    std::vector<uint16_t> Drain(int limit = 1000) {
        std::vector<uint16_t> ran;
        while (auto work = f.worker.Queue().TakeHead()) {
            // The limit stops an item that keeps requeueing itself; when it is reached, the item
            // just taken is dropped without being run.
            if (static_cast<int>(ran.size()) >= limit) break;
            ran.push_back(*work);
            if (*work == DM_STATUS) continue;  // the status poll is not under test
            Run(*work);
        }
        return ran;
    }
    // Keeps the link's send order; a request shorter than the prefix is skipped so std::equal
    // never reads past its end.
    std::vector<Bytes> Sent(const Bytes& prefix) const {
        std::vector<Bytes> out;
        for (const Bytes& r : f.link.Requests())
            if (r.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), r.begin()))
                out.push_back(r);
        return out;
    }
    // Copies the queue under its lock, so a test sees the order without taking any item out.
    std::vector<uint16_t> Queued() {
        return f.worker.Queue().Locked([](std::deque<uint16_t>& items) {
            return std::vector<uint16_t>(items.begin(), items.end());
        });
    }
};

// --- Selection payloads -------------------------------------------------------

TEST_F(NetworkItemsTest, SelectionRequestsCarryTheChosenEntryOrAsciiZeros) {
    // By the same arithmetic entry 0 starts at offset 4 with digits at 31 to 36, and entry 4
    // starts at 4 + 4 * 34 = 140 with digits at 167 to 172; in the automatic cases the first ASCII
    // digit follows the stored mode.
    struct Case {
        const char* label;
        uint16_t work;
        uint8_t mode;
        uint8_t entry;
        Bytes sent;
    } cases[] = {
        // Entry 2 starts at record offset 4 + 2 * 34 = 72: digits at 99 to 104.
        {"manual entry 2",
         DM_SET_PLMN_SEL,
         1,
         2,
         {0xCF, 0x0D, 0x00, 1, 2, 99, 100, 101, 102, 103, 104, 2}},
        {"manual entry 0",
         DM_SET_PLMN_SEL,
         1,
         0,
         {0xCF, 0x0D, 0x00, 1, 2, 31, 32, 33, 34, 35, 36, 2}},
        {"manual entry 4",
         DM_SET_PLMN_SEL,
         1,
         4,
         {0xCF, 0x0D, 0x00, 1, 2, 167, 168, 169, 170, 171, 172, 2}},
        // Apply with automatic selection: mode 0, the kept entry's digits.
        {"mode 0 through 36",
         DM_SET_PLMN_SEL,
         0,
         2,
         {0xCF, 0x0D, 0x00, 0, 2, 99, 100, 101, 102, 103, 104, 2}},
        {"automatic mode 0",
         DM_SET_PLMN_SEL_AUTO,
         0,
         2,
         {0xCF, 0x0D, 0x00, '0', '0', '0', '0', '0', '0', '0', '0', '0'}},
        {"automatic mode 1",
         DM_SET_PLMN_SEL_AUTO,
         1,
         0,
         {0xCF, 0x0D, 0x00, '1', '0', '0', '0', '0', '0', '0', '0', '0'}},
    };
    f.state.UpdateRecords([](ModemRecords& r) { r.plmnList = OffsetList(); });
    // One rule with no use limit answers every select request with success, so all cases share it.
    f.link.On(kSelectPrefix, {0, Reply(0xCF, 0x0D, 0)});
    // Requests pile up on the link across cases, so each case checks for exactly one more select
    // request and compares only the newest.
    size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        f.state.manualNetworkSelection.store(c.mode != 0);
        f.state.chosenPlmnEntry.store(c.entry);
        Run(c.work);
        const std::vector<Bytes> sent = Sent(kSelectPrefix);
        ASSERT_EQ(sent.size(), seen + 1);
        EXPECT_EQ(sent.back(), c.sent);
        ++seen;
        // Drops whatever the item queued, such as the registration check after a manual choice, so
        // it cannot reach the next case.
        f.worker.Queue().Clear();
    }
}

TEST_F(NetworkItemsTest, ManualChoiceWaitsForTheRegistrationAutomaticDoesNot) {
    f.link.On(kSelectPrefix, {0, Reply(0xCF, 0x0D, 0)});
    // Both are set to non-initial values so the test can see the manual path reset them.
    f.worker.Local().promptShown = true;
    f.worker.Local().registrationCounter = 99;
    // A status poll already in the queue shows where the registration check goes: at the head,
    // ahead of it.
    f.worker.Queue(DM_STATUS, QueueEnd::Tail);
    f.state.manualNetworkSelection.store(true);
    Run(DM_SET_PLMN_SEL);
    EXPECT_EQ(Queued(), (std::vector<uint16_t>{DM_PLMN_SET_CHECK, DM_STATUS}));
    EXPECT_FALSE(f.worker.Local().promptShown);
    EXPECT_EQ(f.worker.Local().registrationCounter, 0);

    f.worker.Queue().Clear();
    // With automatic selection the same item still sends its request but queues no registration
    // check.
    f.state.manualNetworkSelection.store(false);
    Run(DM_SET_PLMN_SEL);
    EXPECT_TRUE(f.worker.Queue().Empty());
}

TEST_F(NetworkItemsTest, EntryOutsideTheRecordSendsNothing) {
    f.link.On(kSelectPrefix, {0, Reply(0xCF, 0x0D, 0)});
    f.state.manualNetworkSelection.store(true);
    // Entry 5 lies past entry 4, the last one the payload test reads, so nothing is sent and
    // nothing is queued.
    f.state.chosenPlmnEntry.store(5);
    Run(DM_SET_PLMN_SEL);
    EXPECT_TRUE(f.link.Requests().empty());
    EXPECT_TRUE(f.worker.Queue().Empty());
}

// --- Search ---------------------------------------------------------------

TEST_F(NetworkItemsTest, SearchPollsUntilDoneThenReadsTheList) {
    f.link.On(kSearchStartPrefix, {0, Reply(0xCF, 0x0E, 0)});
    // The third argument limits a rule to that many answers; after three "not done" answers the
    // unlimited "done" rule takes over.
    f.link.On(kSearchCheckPrefix, {0, Reply(0xCF, 0x0F, 0, {0})}, 3);
    f.link.On(kSearchCheckPrefix, {0, Reply(0xCF, 0x0F, 0, {1})});
    // Bytes 7, 8, 9, ... differ from their offsets, so the kept record can be checked byte for
    // byte.
    Bytes list(kPlmnListRecordSize);
    std::iota(list.begin(), list.end(), uint8_t{7});
    f.link.On(kSearchReadPrefix, {0, Reply(0xCF, 0x10, 0, list)});
    f.state.networkListValid.store(false);

    // Init at the head and the first check at the tail is the order StartNetworkSearch queues them
    // in.
    f.worker.Queue(DM_SET_PLMN_INIT, QueueEnd::Head);
    f.worker.Queue(DM_GET_PLMN_CHECK, QueueEnd::Tail);
    const std::vector<uint16_t> ran = Drain();

    // Each check that finds the search still running queues another check; the fourth, which finds
    // it done, queues the read.
    EXPECT_EQ(ran, (std::vector<uint16_t>{DM_SET_PLMN_INIT, DM_GET_PLMN_CHECK, DM_GET_PLMN_CHECK,
                                          DM_GET_PLMN_CHECK, DM_GET_PLMN_CHECK, DM_GET_PLMN_READ}));
    EXPECT_TRUE(f.view.Saw("Indicator:1080=0"));
    EXPECT_TRUE(f.view.Saw("InfoLine:검색 진행 : 3"));
    EXPECT_TRUE(f.view.Saw("StatusText:\n\n네트워크를 검색 중입니다."));
    EXPECT_TRUE(f.state.networkListValid.load());
    // Reset when the list is read, so a later search counts its polls from zero.
    EXPECT_EQ(f.worker.Local().searchCounter, 0);
    const auto kept = f.state.Records().plmnList;
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), list.begin()));
    // A finished search sends the window exactly one settings message, code 5; a search that gives
    // up or fails sends 15 instead.
    EXPECT_EQ(f.view.CallsStartingWith("SendSettings:"),
              std::vector<std::string>{"SendSettings:0x5F7/5"});
    // When the search ends, the status text and the progress line are put back.
    EXPECT_EQ(f.view.CallsStartingWith("StatusText:").back(), "StatusText:\n\nZanto");
    EXPECT_EQ(f.view.CallsStartingWith("InfoLine:").back(), "InfoLine:");
}

TEST_F(NetworkItemsTest, SearchGivesUpAfter160PollsAndReturnsToAutomatic) {
    // Every check answers "not done", so only the poll limit can end the search.
    f.link.On(kSearchCheckPrefix, {0, Reply(0xCF, 0x0F, 0, {0})});
    f.link.On(kSelectPrefix, {0, Reply(0xCF, 0x0D, 0)});
    f.state.networkListValid.store(false);
    f.worker.Queue(DM_GET_PLMN_CHECK, QueueEnd::Tail);
    const std::vector<uint16_t> ran = Drain();

    // The search gives up on the 161st check request; no 162nd request is sent and no 162nd count
    // is shown.
    EXPECT_EQ(Sent(kSearchCheckPrefix).size(), 161u);
    EXPECT_TRUE(f.view.Saw("InfoLine:검색 진행 : 161"));
    EXPECT_FALSE(f.view.Saw("InfoLine:검색 진행 : 162"));
    // Giving up queues automatic selection, which sends the all-ASCII-zero select request checked
    // below.
    EXPECT_EQ(ran.back(), DM_SET_PLMN_SEL_AUTO);
    EXPECT_EQ(
        Sent(kSelectPrefix),
        (std::vector<Bytes>{{0xCF, 0x0D, 0x00, '0', '0', '0', '0', '0', '0', '0', '0', '0'}}));
    // The window empties its list first, then hears code 15.
    const std::vector<std::string> calls = f.view.Calls();
    const auto failed = std::find(calls.begin(), calls.end(), "SearchFailed");
    const auto code = std::find(calls.begin(), calls.end(), "SendSettings:0x5F7/15");
    ASSERT_NE(failed, calls.end());
    ASSERT_NE(code, calls.end());
    // The iterators point into the same call list, so their order is the order of the calls.
    EXPECT_LT(failed, code);
    EXPECT_EQ(f.view.CallsStartingWith("StatusText:").back(), "StatusText:\n\nZanto");
    // Only a completed search makes the list valid again.
    EXPECT_FALSE(f.state.networkListValid.load());
    // The counter is reset on giving up as well.
    EXPECT_EQ(f.worker.Local().searchCounter, 0);
}

// --- Registration ------------------------------------------------------------

TEST_F(NetworkItemsTest, RegistrationWaitOutcomes) {
    using Answers = std::vector<Bytes>;
    // A reply with result 1 and no data; the wait keeps polling after it, as the first case shows.
    const Bytes busy = Reply(0xCF, 0x19, 1);
    const std::string failed =
        "Box:네트워크 접속에 실패하였습니다.\n네트워크를 다시 검색하여 접속시도하여 주십시요. ";
    const std::string done = "Box:네트워크 접속에 성공하였습니다. ";
    struct Case {
        const char* label;
        Answers answers;    // in order; the last one repeats
        uint8_t srvStatus;  // what the service check answers
        size_t polls;
        std::string box;  // empty: no box
    } cases[] = {
        {"busy, then registered", {busy, busy, RegistrationAnswer(1, 1)}, 2, 3, done},
        {"found, then registered",
         {RegistrationAnswer(1, 0), RegistrationAnswer(1, 1)},
         2,
         2,
         done},
        {"registered without service", {RegistrationAnswer(1, 1)}, 1, 1, ""},
        {"refused", {RegistrationAnswer(0, 0), RegistrationAnswer(1, 2)}, 2, 2, failed},
        {"never found", {RegistrationAnswer(0, 0)}, 2, 151, failed},
        {"busy for ever", {busy}, 2, 151, failed},
    };
    // Reg 1 ends the polling; a success box follows only if the service check then answers 2, and
    // answer 1 shows no box. Found 1 with reg 2 counts as refused. An answer that never settles
    // ends after 151 polls with the failure box.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh fixture per case keeps the rules and requests of earlier cases out.
        WorkerFixture g;
        // Every answer but the last is limited to one use; the last rule has no limit and so
        // repeats.
        for (size_t i = 0; i + 1 < c.answers.size(); ++i)
            g.link.On(kRegistrationPrefix, {0, c.answers[i]}, 1);
        g.link.On(kRegistrationPrefix, {0, c.answers.back()});
        g.link.On(kStatusPrefix, {0, StatusWithService(c.srvStatus)});
        g.worker.Queue(DM_PLMN_SET_CHECK, QueueEnd::Head);
        std::vector<uint16_t> ran;
        // Stops at the first status poll, which each outcome queues when the wait ends, so only
        // the registration items run.
        while (auto work = g.worker.Queue().TakeHead()) {
            ran.push_back(*work);
            if (*work == DM_STATUS) break;
            FindWorkItem (*work)(g.worker);
        }
        size_t polls = 0;
        // Byte 1 of a request separates registration polls (0x19) from the status requests made by
        // the service check.
        for (const Bytes& r : g.link.Requests()) polls += r[1] == 0x19;
        EXPECT_EQ(polls, c.polls);
        EXPECT_EQ(ran.back(), DM_STATUS);
        const std::vector<std::string> boxes = g.view.CallsStartingWith("Box:");
        EXPECT_EQ(boxes,
                  c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
        // Both counters end at zero whatever the outcome: the wait resets its counter, and no
        // exchange failed to count an error.
        EXPECT_EQ(g.worker.Local().registrationCounter, 0);
        EXPECT_EQ(g.worker.Local().comErrorCount, 0);
    }
}

TEST_F(NetworkItemsTest, FoundNetworkWaitsTwoSecondsAndClearsThePromptMark) {
    f.link.On(kRegistrationPrefix, {0, RegistrationAnswer(1, 1)});
    f.link.On(kStatusPrefix, {0, StatusWithService(2)});
    f.worker.Local().promptShown = true;
    // The fixture clock moves only when the code waits, so the difference is the time the item
    // waited.
    const uint64_t before = f.clock.NowMs();
    Run(DM_PLMN_SET_CHECK);
    EXPECT_GE(f.clock.NowMs() - before, 2000u);
    EXPECT_FALSE(f.worker.Local().promptShown);
    EXPECT_TRUE(log.Has("Plmn Search Result plmn_found=1, plmn_reg=1"));
    const auto boxes = f.view.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The success box uses the information icon.
    EXPECT_EQ(boxes[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(boxes[0].title, "Zanto");
}

TEST(GetServiceStatusTest, FailureOrRefusalReadsAsLowPower) {
    struct Case {
        const char* label;
        uint8_t result;
        Bytes reply;
        int expected;
    } cases[] = {
        {"in service", 0, StatusWithService(2), 2},
        {"no service", 0, StatusWithService(1), 1},
        {"refused", 0, Reply(0xCF, 0x01, 2), 5},
        {"time-out", kTimeout, {}, 5},
    };
    // Values 2 and 1 are read from the reply's service byte; a refused reply (result 2) and a
    // timed-out exchange both give 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WorkerFixture g;
        g.link.On(kStatusPrefix, {c.result, c.reply});
        EXPECT_EQ(GetServiceStatus(g.worker), c.expected);
    }
}

// --- Failures -----------------------------------------------------------------

// A failed network exchange is logged and skipped; it never counts towards
// the worker's limit of six, so a long search cannot end the worker.
TEST_F(NetworkItemsTest, FailedExchangesAreLoggedNotCountedAndEndThePolling) {
    struct Case {
        uint16_t work;
        const char* line;
    } cases[] = {
        {DM_SET_PLMN_INIT, "DM_SET_PLMN_INIT Com Error "},
        {DM_GET_PLMN_CHECK, "DM_GET_PLMN_CHECK Com Error "},
        {DM_GET_PLMN_READ, "DM_GET_PLMN_READ Com error "},
        {DM_SET_PLMN_SEL, "DM DM_SET_PLMN_SEL :Com error "},
        {DM_SET_PLMN_SEL_AUTO, "DM_SET_PLMN_SEL_AUTO Com error "},
        {DM_PLMN_SET_CHECK, "main DM_PLMN_SET_CHECK: Com Error "},
    };
    // A one-byte prefix matches every request whose first byte is 0xCF, so every exchange below
    // times out.
    f.link.On({0xCF}, {kTimeout, {}});
    // Manual mode is the one in which a successful selection would queue the registration check;
    // after a failed one the queue stays empty.
    f.state.manualNetworkSelection.store(true);
    // Two rounds give twelve failures in all, and the error count still stays at zero.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(WorkName(c.work));
            Run(c.work);
            EXPECT_TRUE(log.Has(c.line));
            // A failed check falls back to automatic selection (below).
            if (c.work == DM_GET_PLMN_CHECK) {
                EXPECT_EQ(f.worker.Queue().TakeHead(), DM_SET_PLMN_SEL_AUTO);
            }
            EXPECT_TRUE(f.worker.Queue().Empty());
        }
    }
    EXPECT_EQ(f.worker.Local().comErrorCount, 0);
}

// A search that fails half-way ends as one that gave up: the window is never
// left waiting for a list with its controls disabled.
TEST_F(NetworkItemsTest, FailedCheckOrReadEndsTheSearchForTheWindow) {
    struct Case {
        const char* label;
        uint16_t work;
        std::vector<uint16_t> queued;
    } cases[] = {
        {"check", DM_GET_PLMN_CHECK, {DM_SET_PLMN_SEL_AUTO}},
        {"read", DM_GET_PLMN_READ, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WorkerFixture g;
        // Every exchange times out.
        g.link.On({0xCF}, {kTimeout, {}});
        // A search already in progress, so the test can see its counter reset.
        g.worker.Local().searchCounter = 40;
        FindWorkItem(c.work)(g.worker);
        // The same window calls, in the same order, as a search that gave up after its poll limit.
        EXPECT_EQ(g.view.Calls(), (std::vector<std::string>{"SearchFailed", "StatusText:\n\nZanto",
                                                            "InfoLine:", "SendSettings:0x5F7/15"}));
        std::vector<uint16_t> queued;
        while (auto work = g.worker.Queue().TakeHead()) queued.push_back(*work);
        // Only a failed check falls back to automatic selection; a failed read queues nothing.
        EXPECT_EQ(queued, c.queued);
        EXPECT_EQ(g.worker.Local().searchCounter, 0);
    }
}

}  // namespace
