// The worker's status and identity items on a scripted link: the bytes they
// send, what they keep from the replies, which item follows and how their
// failures are counted.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "log/debug_log.h"
#include "modem/cf_packets.h"
#include "modem/command_worker.h"
#include "modem/work_items.h"
#include "modem_fakes.h"
#include "settings/settings_file.h"
#include "support/log_capture.h"
#include "support/temp_machine_root.h"

namespace {

using modem::CommandWorker;
using modemtest::Bytes;
using modemtest::Reply;

// Family byte shared by every request and reply here.
constexpr uint8_t kCf = 0xCF;
// Request prefixes: the family byte and the item's sub-command in little-endian order.
const Bytes kStatusPrefix = {0xCF, 0x01, 0x00};
const Bytes kOwnerPrefix = {0xCF, 0x07, 0x00};
const Bytes kVersionPrefix = {0xCF, 0x05, 0x00};
const Bytes kTimePrefix = {0xCF, 0x14, 0x00};
const Bytes kEtcPrefix = {0xCF, 0x18, 0x00};
const Bytes kServicePrefix = {0xCF, 0x00, 0x00};
const Bytes kApnPrefix = {0xCF, 0x06, 0x00};

// The transaction result the scripted link reports for a failed exchange.
constexpr uint8_t kTransactionTimeout = 3;
constexpr const char* kInitialising = "\n모뎀 초기화 중...";

// A status display that counts BeforePoll calls, answers them with allowPoll and keeps a copy of
// every reply handed over.
class RecordingDisplay : public modem::StatusDisplay {
  public:
    bool allowPoll = true;
    int beforePollCalls = 0;
    std::vector<Bytes> replies;

    // Returning false ends the poll before any request is sent.
    bool BeforePoll(CommandWorker&) override {
        ++beforePollCalls;
        return allowPoll;
    }
    void OnStatusReply(CommandWorker&, const uint8_t* reply, size_t length) override {
        replies.emplace_back(reply, reply + length);
    }
};

// A worker on fakes with a status display, its settings file in a temporary
// machine root.
struct StatusRig {
    // Declared first, so the temporary root exists for the worker's whole life and is destroyed
    // after every other member.
    testsupport::TempMachineRoot root;
    modem::ModemState state;
    modemtest::FakeView view;
    modemtest::ScriptedLink link;
    modemtest::FakeClock clock;
    testsupport::RecordingMessageBoxes boxes;
    RecordingDisplay display;
    // Unlike the display rig, this worker draws straight onto the recording view.
    CommandWorker worker{{state, view, link, clock, boxes, &display, modem::Threading::Manual}};

    // Runs one item as the worker would, without choosing the next one.
    void Run(uint16_t work) {
        // As in a poll, the reply buffer is cleared so no earlier reply can be read.
        worker.Local().reply.fill(0);
        worker.Local().replyLength = 0;
        modem::WorkItemFn item = modem::FindWorkItem(work);
        // A failed assertion returns only from Run, so the test goes on and reports the missing
        // item.
        ASSERT_NE(item, nullptr) << modem::WorkName(work);
        item(worker);
    }
    // Runs worker rounds until DMWork equals `work`; false when it is not
    // reached within `limit` rounds or the worker ends first.
    bool StepUntilWork(uint16_t work, int limit = 200) {
        // Checks before each round, so a worker already on `work` takes no round.
        for (int i = 0; i < limit; ++i) {
            if (state.dmWork.load() == work) return true;
            if (!worker.Step()) break;
        }
        return state.dmWork.load() == work;
    }
    std::vector<uint16_t> Queued() {
        return worker.Queue().Locked([](std::deque<uint16_t>& items) {
            return std::vector<uint16_t>(items.begin(), items.end());
        });
    }
    // The size check keeps std::equal from reading past a short request.
    int RequestsStartingWith(const Bytes& prefix) const {
        int count = 0;
        for (const Bytes& request : link.Requests())
            if (request.size() >= prefix.size() &&
                std::equal(prefix.begin(), prefix.end(), request.begin()))
                ++count;
        return count;
    }
    // Answers every matching request with transaction 0 and the reply.
    void Answer(const Bytes& prefix, Bytes reply) { link.On(prefix, {0, std::move(reply)}); }
    void Fail(const Bytes& prefix) { link.On(prefix, {kTransactionTimeout, {}}); }
};

// A status reply with all fields zero and the given service state.
Bytes StatusPacket(uint8_t sysMode, uint8_t srvStatus, uint16_t status = 0) {
    // Five header bytes plus 46 data bytes give the 51-byte reply. Offset 5 is sys_mode and offset
    // 16 is srv_status, as ReadsEveryFieldFromItsOffset shows.
    Bytes packet = Reply(kCf, 0x0001, status, Bytes(46, 0));
    packet[5] = sysMode;
    packet[16] = srvStatus;
    return packet;
}

Bytes OwnerPacket(const std::string& number, std::vector<uint8_t> country = {9, 9, 9},
                  std::vector<uint8_t> network = {7, 7, 15}, uint16_t status = 0) {
    Bytes packet = Reply(kCf, 0x0007, status, Bytes(43, 0));
    // The number fills offsets 5 to 41, at most 37 bytes, and a shorter one leaves zero bytes
    // after it. The country digits go at 42 to 44 and the network digits at 45 to 47.
    std::memcpy(&packet[5], number.data(), std::min<size_t>(number.size(), 37));
    std::copy(country.begin(), country.end(), packet.begin() + 42);
    std::copy(network.begin(), network.end(), packet.begin() + 45);
    return packet;
}

Bytes TimePacket(std::vector<uint16_t> values, uint16_t status = 0) {
    Bytes data;
    for (uint16_t v : values) {
        // Each value goes low byte first: 2008 (0x07D8) becomes 0xD8, 0x07.
        data.push_back(static_cast<uint8_t>(v & 0xFF));
        data.push_back(static_cast<uint8_t>(v >> 8));
    }
    return Reply(kCf, 0x0014, status, data);
}

using CapturedLog = testsupport::LogCapture;

// --- Wire layouts --------------------------------------------------------

TEST(StatusReplyLayout, ReadsEveryFieldFromItsOffset) {
    Bytes packet(51);
    // Each byte holds 0x80 plus its offset, so every field's value shows the offset it was read
    // from.
    for (size_t i = 0; i < packet.size(); ++i) packet[i] = static_cast<uint8_t>(0x80 + i);
    // Bytes 3 and 4 are the status; zero keeps the reply accepted.
    packet[3] = 0x00;
    packet[4] = 0x00;
    packet[12] = 0xFE;  // new_sms_cnt -2
    packet[13] = 0xFF;
    const char name[] = "Provider-Name-Long!";  // fills all 19 bytes, no terminator
    std::memcpy(&packet[26], name, 19);

    const auto r = modem::cf::ParseReply<modem::cf::StatusReply>(packet.data(), packet.size());
    EXPECT_EQ(r.header.Status(), 0);
    EXPECT_EQ(r.sysMode, 0x85);
    EXPECT_EQ(r.rfMode, 0x86);
    EXPECT_EQ(r.state, 0x87);
    EXPECT_EQ(r.callState, 0x88);
    EXPECT_EQ(r.NewSmsCount(), -2);
    EXPECT_EQ(r.roamState, 0x8E);
    EXPECT_EQ(r.srvStatus, 0x90);
    EXPECT_EQ(r.wcdmaRssi, 0x91);
    EXPECT_EQ(r.dataState, 0x92);
    EXPECT_EQ(r.onsRecord[0], 0x93);
    EXPECT_EQ(r.onsRecord[5], 0x98);
    EXPECT_EQ(r.anyRegToSim, 0x80 + 45);
    EXPECT_EQ(r.anyInputFailToSim, 0x80 + 46);
    EXPECT_EQ(r.anyCauseErr, 0x80 + 47);
    EXPECT_EQ(r.notRegToSim, 0x80 + 50);
    // The field holds 19 bytes, but at most 17 are returned.
    EXPECT_EQ(r.ProviderName(), "Provider-Name-Lon");  // 17 bytes at most

    // A short reply leaves the fields it does not reach zero.
    const auto shortReply = modem::cf::ParseReply<modem::cf::StatusReply>(packet.data(), 17);
    // A 17-byte reply still reaches offset 16.
    EXPECT_EQ(shortReply.srvStatus, 0x90);
    EXPECT_EQ(shortReply.wcdmaRssi, 0);
    EXPECT_EQ(shortReply.notRegToSim, 0);
    // No buffer at all gives an all-zero reply.
    const auto none = modem::cf::ParseReply<modem::cf::StatusReply>(nullptr, 0);
    EXPECT_EQ(none.sysMode, 0);
}

TEST(StatusItemRequests, SendTheFamilysExactBytes) {
    const struct {
        uint16_t work;
        Bytes request;
    } cases[] = {
        {modem::DM_STATUS, {0xCF, 0x01, 0x00}},        {modem::DM_STATUS_CHECK, {0xCF, 0x01, 0x00}},
        {modem::DM_GET_SERVICE, {0xCF, 0x00, 0x00}},   {modem::DM_GET_INFO_VER, {0xCF, 0x05, 0x00}},
        {modem::DM_GET_OWNER_NUM, {0xCF, 0x07, 0x00}}, {modem::DM_GET_TIME, {0xCF, 0x14, 0x00}},
        {modem::DM_GET_ETC, {0xCF, 0x18, 0x00}},
    };
    // No answer is scripted, so only the first request sent is checked. The status check sends the
    // same bytes as the poll.
    for (const auto& c : cases) {
        SCOPED_TRACE(modem::WorkName(c.work));
        StatusRig rig;
        rig.Run(c.work);
        const auto requests = rig.link.Requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.front(), c.request);
    }
}

TEST(StatusItemRequests, SetTimeSendsTheClockBaseInSeventeenBytes) {
    StatusRig rig;
    rig.state.UpdateRecords([](modem::ModemRecords& r) {
        r.clockBase.tm_year = 2008 - 1900;
        r.clockBase.tm_mon = 4;
        r.clockBase.tm_mday = 1;
        r.clockBase.tm_hour = 12;
        r.clockBase.tm_min = 30;
        r.clockBase.tm_sec = 45;
        r.clockBaseSet = true;
    });
    rig.Answer({0xCF, 0x13, 0x00}, Reply(kCf, 0x0013, 0));
    CapturedLog log;
    rig.Run(modem::DM_SET_TIME);
    // Three header bytes, then seven little-endian words: 2008, month 5 from tm_mon 4, day 1, 12,
    // 30, 45 and a final zero.
    const Bytes expected = {0xCF, 0x13, 0x00, 0xD8, 0x07, 0x05, 0x00, 0x01, 0x00,
                            0x0C, 0x00, 0x1E, 0x00, 0x2D, 0x00, 0x00, 0x00};
    ASSERT_EQ(rig.link.Requests().size(), 1u);
    EXPECT_EQ(rig.link.Requests().front(), expected);
    // The success line is logged at the ST level.
    EXPECT_NE(log.Find(LEVEL_ST, "Set Time OK "), "");
}

// --- Failure accounting ----------------------------------------------------

TEST(StatusItemFailures, CountingItemsEndTheWorkerAfterSixFailures) {
    const struct {
        uint16_t work;
        Bytes prefix;
        const char* errorLine;
    } cases[] = {
        {modem::DM_STATUS, kStatusPrefix, "DM_STATUS Com Error "},
        {modem::DM_GET_SERVICE, kServicePrefix, "DM_GET_SERVICE  : Com Error "},
        {modem::DM_GET_OWNER_NUM, kOwnerPrefix, "Get OWNER Number error "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(modem::WorkName(c.work));
        StatusRig rig;
        CapturedLog log;
        rig.Fail(c.prefix);
        rig.state.dmWork.store(c.work);
        int rounds = 0;
        while (rig.worker.Step() && rounds < 20) ++rounds;
        EXPECT_EQ(rounds, 5);  // the sixth failure ends the worker
        // One exchange for each failing step.
        EXPECT_EQ(rig.RequestsStartingWith(c.prefix), 6);
        EXPECT_EQ(rig.state.dmWork.load(), modem::DM_STOPPED);
        // The stop also shows on the view as StartTimer:105/10.
        EXPECT_TRUE(rig.view.Saw("StartTimer:105/10"));
        EXPECT_NE(log.Find(LEVEL_ERR, c.errorLine), "");
    }
}

TEST(StatusItemFailures, NonCountingItemsLogAndGoOn) {
    const struct {
        uint16_t work;
        const char* errorLine;
        uint16_t next;
    } cases[] = {
        {modem::DM_GET_ETC, "main DM_GET_ETC: Com Error ", modem::DM_GET_SERVICE},
        {modem::DM_STATUS_CHECK, "DM_STATUS CHECK Com Error ", modem::DM_STATUS},
        // Nothing queued: the start-up stops and the worker polls.
        {modem::DM_GET_INFO_VER, "get info version error ", modem::DM_STATUS},
        {modem::DM_GET_TIME, "DM_GET_TIME: Com Error ", modem::DM_STATUS},
        {modem::DM_SET_TIME, "DM_SET_TIME : Com Error ", modem::DM_STATUS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(modem::WorkName(c.work));
        StatusRig rig;
        CapturedLog log;
        // No answer is scripted, so each item's exchange fails. The item logs the failure without
        // raising comErrorCount, and the worker moves on to the next item.
        rig.state.dmWork.store(c.work);
        ASSERT_TRUE(rig.worker.Step());
        EXPECT_EQ(rig.worker.Local().comErrorCount, 0);
        EXPECT_EQ(rig.state.dmWork.load(), c.next);
        EXPECT_TRUE(rig.Queued().empty());
        EXPECT_NE(log.Find(LEVEL_ERR, c.errorLine), "");
        // The item's name is also logged at the DM level with a "main " prefix.
        EXPECT_NE(log.Find(LEVEL_DM, std::string("main ") + modem::WorkName(c.work)), "");
    }
}

// --- DM_STATUS ---------------------------------------------------------------

TEST(StatusPoll, KeepsProviderNameAndCauseAndHandsTheReplyToTheDisplay) {
    StatusRig rig;
    Bytes packet = StatusPacket(5, 2);
    const char name[] = "ABCDEFGHIJKLMNOPQRS";  // 19 bytes, no terminator
    std::memcpy(&packet[26], name, 19);
    packet[47] = 17;  // any_cause_err
    rig.Answer(kStatusPrefix, packet);
    // A successful poll resets the failure count from 2 to 0.
    rig.worker.Local().comErrorCount = 2;

    rig.Run(modem::DM_STATUS);

    // The stored name is cut to 17 of the 19 bytes.
    EXPECT_EQ(rig.state.Records().providerName, "ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(rig.state.lastRegistrationCause.load(), 17);
    EXPECT_EQ(rig.worker.Local().comErrorCount, 0);
    EXPECT_EQ(rig.display.beforePollCalls, 1);
    ASSERT_EQ(rig.display.replies.size(), 1u);
    EXPECT_EQ(rig.display.replies.front(), packet);
}

TEST(StatusPoll, EmptyProviderNameWithoutKnownNetworkClearsTheOldName) {
    StatusRig rig;
    rig.state.UpdateRecords([](modem::ModemRecords& r) { r.providerName = "OLD"; });
    Bytes packet = StatusPacket(5, 2);
    // Offsets 19 to 24 hold the network record.
    std::fill(packet.begin() + 19, packet.begin() + 25, 15);  // no network digits
    rig.Answer(kStatusPrefix, packet);
    rig.Run(modem::DM_STATUS);
    // An empty name with an unknown network replaces the kept one.
    EXPECT_EQ(rig.state.Records().providerName, "");
}

TEST(StatusPoll, DisplayMayEndThePollBeforeAnythingIsSent) {
    StatusRig rig;
    // The display vetoes the poll.
    rig.display.allowPoll = false;
    rig.Answer(kStatusPrefix, StatusPacket(5, 2));
    rig.Run(modem::DM_STATUS);
    EXPECT_TRUE(rig.link.Requests().empty());
    EXPECT_TRUE(rig.display.replies.empty());
}

TEST(StatusPoll, RefusedReplyIsIgnored) {
    StatusRig rig;
    rig.state.UpdateRecords([](modem::ModemRecords& r) { r.providerName = "KEPT"; });
    rig.state.lastRegistrationCause.store(3);
    // Status 1 refuses the reply, so the name, the cause and the display stay untouched.
    Bytes packet = StatusPacket(5, 2, /*status=*/1);
    packet[26] = 'X';
    packet[47] = 9;
    rig.Answer(kStatusPrefix, packet);
    rig.Run(modem::DM_STATUS);
    EXPECT_EQ(rig.state.Records().providerName, "KEPT");
    EXPECT_EQ(rig.state.lastRegistrationCause.load(), 3);
    EXPECT_TRUE(rig.display.replies.empty());
}

TEST(StatusPoll, DumpsTheReplyInThreeLines) {
    StatusRig rig;
    Bytes packet = StatusPacket(5, 2);
    packet[6] = 1;      // rf_mode
    packet[7] = 3;      // state
    packet[8] = 4;      // call_state
    packet[12] = 0xFF;  // new_sms_cnt -1
    packet[13] = 0xFF;
    packet[14] = 1;   // roam_state
    packet[17] = 27;  // wcdma_rssi
    packet[18] = 6;   // data_state
    const uint8_t ons[6] = {4, 5, 0, 1, 2, 15};
    std::copy(ons, ons + 6, packet.begin() + 19);
    std::memcpy(&packet[26], "NET", 3);
    packet[45] = 1;
    packet[46] = 2;
    packet[47] = 11;
    packet[50] = 1;
    rig.Answer(kStatusPrefix, packet);
    CapturedLog log;
    rig.Run(modem::DM_STATUS);

    // The record is logged in three LEVEL_STU lines after the item name. ons_record is written as
    // two uppercase hex digits per byte, and new_sms_cnt as a signed number.
    EXPECT_NE(log.Find(LEVEL_DM, "main DM_STATUS"), "");
    EXPECT_NE(
        log.Find(LEVEL_STU,
                 "sys_mode=5, rf_mode=1, state=3, call_state=4, new_sms_cnt=-1, roam_state=1"),
        "");
    EXPECT_NE(log.Find(LEVEL_STU,
                       "srv_status=2, wcdma_rssi=27, data_state=6, ons_record=04050001020F, "
                       "prv_name=NET"),
              "");
    EXPECT_NE(log.Find(LEVEL_STU,
                       "any_reg_to_sim=1, any_input_fail_to_sim=2, any_cause_err=11, "
                       "not_reg_to_sim=1"),
              "");
}

TEST(StatusPoll, DumpStopsAtTheEndOfAnUnterminatedProviderName) {
    StatusRig rig;
    Bytes packet = StatusPacket(5, 2);
    // 19 bytes with no terminator; the dump prints all 19, though the stored name keeps only 17.
    std::memcpy(&packet[26], "ABCDEFGHIJKLMNOPQRS", 19);
    packet[45] = 'Z';  // the byte after prv_name must not be read as text
    rig.Answer(kStatusPrefix, packet);
    CapturedLog log;
    rig.Run(modem::DM_STATUS);
    EXPECT_NE(log.Find(LEVEL_STU, "prv_name=ABCDEFGHIJKLMNOPQRS"), "");
}

// --- DM_STATUS_CHECK -------------------------------------------------------

TEST(StatusCheck, ServiceEndsTheWaitWithGetTime) {
    StatusRig rig;
    // Service clears the wait counter from 7 and queues the time request.
    rig.worker.Local().waitCounter = 7;
    rig.Answer(kStatusPrefix, StatusPacket(5, 2));
    rig.Run(modem::DM_STATUS_CHECK);
    EXPECT_EQ(rig.Queued(), std::vector<uint16_t>{modem::DM_GET_TIME});
    EXPECT_EQ(rig.worker.Local().waitCounter, 0);
}

TEST(StatusCheck, WaitsWithProgressAndGoesOnAfterTwentyOnePollsWithoutService) {
    // Service needs both the system mode and the service state.
    for (const auto& [sysMode, srvStatus] : {std::pair{5, 1}, std::pair{4, 2}, std::pair{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "sys_mode=" << sysMode << " srv=" << srvStatus);
        StatusRig rig;
        rig.Answer(kStatusPrefix, StatusPacket(sysMode, srvStatus));
        // A left-over info line shows that the first wait step clears it before drawing progress.
        rig.worker.SetInfoLine("left over");
        rig.view.Clear();
        rig.state.dmWork.store(modem::DM_STATUS_CHECK);

        // First poll: the info line is emptied, the initialising text is drawn, then two progress
        // stars.
        ASSERT_TRUE(rig.worker.Step());
        EXPECT_EQ(rig.view.Calls(),
                  (std::vector<std::string>{"InfoLine:", std::string("StatusText:") + kInitialising,
                                            "InfoLine:**"}));
        // Each further poll adds two stars.
        ASSERT_TRUE(rig.worker.Step());
        EXPECT_TRUE(rig.view.Saw("InfoLine:****"));

        for (int poll = 3; poll <= 20; ++poll) {
            ASSERT_TRUE(rig.worker.Step());
            ASSERT_EQ(rig.state.dmWork.load(), modem::DM_STATUS_CHECK) << "poll " << poll;
        }
        rig.view.Clear();
        // The 21st poll without service gives up waiting. After 21 status requests, the worker
        // moves to DM_GET_TIME, empties the info line and resets the counter.
        ASSERT_TRUE(rig.worker.Step());  // the 21st poll
        EXPECT_EQ(rig.state.dmWork.load(), modem::DM_GET_TIME);
        EXPECT_EQ(rig.view.Calls(), std::vector<std::string>{"InfoLine:"});
        EXPECT_EQ(rig.worker.Local().waitCounter, 0);
        EXPECT_EQ(rig.RequestsStartingWith(kStatusPrefix), 21);
    }
}

TEST(StatusCheck, RefusedReplyQueuesNothing) {
    StatusRig rig;
    // A refused reply queues nothing and leaves the wait counter at 0.
    rig.Answer(kStatusPrefix, StatusPacket(5, 2, /*status=*/1));
    rig.Run(modem::DM_STATUS_CHECK);
    EXPECT_TRUE(rig.Queued().empty());
    EXPECT_EQ(rig.worker.Local().waitCounter, 0);
}

// --- DM_GET_ETC and DM_GET_SERVICE -------------------------------------------

TEST(GetEtc, NotRegisteredBitShowsNoticeAndServiceAlwaysFollows) {
    const std::string notice = "Notice:등록되지 않은 단말기 입니다./5";
    const struct {
        const char* name;
        int transaction;
        uint8_t flags;
        bool noticeShown;
    } cases[] = {
        {"registered", 0, 0x00, false},    {"bit 0", 0, 0x01, true},
        {"bit 0 and more", 0, 0xFF, true}, {"other bits only", 0, 0xFE, false},
        {"com error", 3, 0x01, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StatusRig rig;
        // The flags are one data byte. Only bit 0 shows the not-registered notice, so 0xFE does
        // not.
        if (c.transaction == 0)
            rig.Answer(kEtcPrefix, Reply(kCf, 0x0018, 0, {c.flags}));
        else
            rig.Fail(kEtcPrefix);
        CapturedLog log;
        rig.Run(modem::DM_GET_ETC);
        // The initialising text is the first call whether or not the exchange succeeds.
        EXPECT_EQ(rig.view.Calls().front(), std::string("StatusText:") + kInitialising);
        EXPECT_EQ(rig.view.Saw(notice), c.noticeShown);
        // DM_GET_SERVICE is queued even after a com error.
        EXPECT_EQ(rig.Queued(), std::vector<uint16_t>{modem::DM_GET_SERVICE});
        EXPECT_EQ(log.Find(LEVEL_ST, "main DM_GET_ETC OK") != "", c.transaction == 0);
    }
}

TEST(GetService, KeepsFlagsRunsApnAndGoesOnToSimStatus) {
    StatusRig rig;
    // The flags byte 0x04 is kept, and the item then sends the APN request as its second exchange.
    rig.Answer(kServicePrefix, Reply(kCf, 0x0000, 0, {0x04}));
    rig.Answer(kApnPrefix, Reply(kCf, 0x0006, 0));
    rig.worker.Local().comErrorCount = 3;
    rig.Run(modem::DM_GET_SERVICE);

    EXPECT_EQ(rig.state.serviceFlags.load(), 0x04);
    EXPECT_EQ(rig.worker.Local().comErrorCount, 0);
    const auto requests = rig.link.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Bytes(requests[1].begin(), requests[1].begin() + 3), kApnPrefix);
    // Exactly these two indicator calls, in this order.
    EXPECT_EQ(rig.view.CallsStartingWith("Indicator:"),
              (std::vector<std::string>{"Indicator:1088=1", "Indicator:1086=0"}));
    EXPECT_EQ(rig.Queued(), std::vector<uint16_t>{modem::DM_SIM_STATUS});
}

// --- DM_GET_OWNER_NUM --------------------------------------------------------

TEST(OwnerNumber, CountsDigitsAboveZeroAndWritesOnlyARealNumber) {
    const struct {
        std::string number;
        int count;
        std::string stored;  // the "min" key afterwards; it starts as "old"
        uint16_t next;
    } cases[] = {
        {"01012345678", 9, "01012345678", modem::DM_GET_INFO_VER},
        {"000", 0, "old", modem::DM_GET_OWNER_NUM},
        {"", 0, "", modem::DM_GET_OWNER_NUM},
        {"0101234567", 8, "0101234567", modem::DM_GET_INFO_VER},
        // A number filling the whole field without a terminator.
        {std::string(37, '1'), 37, std::string(37, '1'), modem::DM_GET_INFO_VER},
    };
    // The count is the number of digits other than '0', so "01012345678" has nine. With a nonzero
    // count the retries reset to 0 and the version request comes next. With zero they go from 4 to
    // 5 and the owner number is asked again. "000" keeps the stored key, while an empty number
    // leaves it empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        StatusRig rig;
        // The key starts as "old", so each case shows whether it was written.
        settings::Write(settings::kOwnNumber, "old");
        rig.state.ownerNumberRetries.store(4);
        rig.Answer(kOwnerPrefix, OwnerPacket(c.number));
        CapturedLog log;
        rig.Run(modem::DM_GET_OWNER_NUM);
        EXPECT_EQ(rig.state.ownNumberCount.load(), c.count);
        EXPECT_EQ(settings::Read(settings::kOwnNumber), c.stored);
        EXPECT_EQ(rig.Queued(), std::vector<uint16_t>{c.next});
        EXPECT_EQ(rig.state.ownerNumberRetries.load(), c.count > 0 ? 0 : 5);
        EXPECT_NE(log.Find(LEVEL_ST, "MSISDN =" + std::to_string(c.count)), "");
    }
}

TEST(OwnerNumber, KeepsTheReplyAsTheOwnerNumberRecord) {
    StatusRig rig;
    const Bytes packet = OwnerPacket("01099998888", {4, 5, 0}, {0, 5, 15});
    rig.Answer(kOwnerPrefix, packet);
    rig.Run(modem::DM_GET_OWNER_NUM);
    const auto record = rig.state.Records().ownerNumber;
    // The record holds the reply bytes from offset 5 onward, for the record's own length.
    EXPECT_TRUE(std::equal(record.begin(), record.end(), packet.begin() + 5));
}

TEST(OwnerNumber, AllZeroNumberIsAskedTwentyTimesMoreThenTheUsimIsChecked) {
    StatusRig rig;
    rig.Answer(kOwnerPrefix, OwnerPacket("000", {9, 9, 9}));
    rig.state.dmWork.store(modem::DM_GET_OWNER_NUM);
    // "000" gives a zero count each time. After the first request and twenty more, the worker goes
    // on to the version item.
    ASSERT_TRUE(rig.StepUntilWork(modem::DM_GET_INFO_VER));
    EXPECT_EQ(rig.RequestsStartingWith(kOwnerPrefix), 21);
    EXPECT_EQ(rig.state.ownNumberCount.load(), 0);
    // Class 3 is what the home network without a reported type gives in
    // UsimClassFromTypeAndHomeNetwork.
    EXPECT_EQ(rig.state.usimNetworkClass.load(), 3);
}

TEST(OwnerNumber, RefusedRequestIsRetriedWithProgressWithoutBound) {
    StatusRig rig;
    rig.state.ownNumberCount.store(9);
    rig.state.ownerNumberRetries.store(30);
    // Status 1 refuses the reply: the count drops from 9 to 0, the retries go from 30 to 31 and
    // the item queues itself again.
    rig.Answer(kOwnerPrefix, OwnerPacket("01012345678", {9, 9, 9}, {7, 7, 15}, /*status=*/1));
    rig.Run(modem::DM_GET_OWNER_NUM);
    EXPECT_EQ(rig.state.ownNumberCount.load(), 0);
    EXPECT_EQ(rig.state.ownerNumberRetries.load(), 31);
    EXPECT_EQ(rig.Queued(), std::vector<uint16_t>{modem::DM_GET_OWNER_NUM});
    EXPECT_EQ(settings::Read(settings::kOwnNumber), "");
    EXPECT_TRUE(rig.view.Saw("InfoLine:**"));

    // The progress line is emptied once it would pass 50 characters.
    for (int i = 2; i <= 25; ++i) rig.Run(modem::DM_GET_OWNER_NUM);
    EXPECT_TRUE(rig.view.Saw("InfoLine:" + std::string(50, '*')));
    rig.Run(modem::DM_GET_OWNER_NUM);
    EXPECT_EQ(rig.view.CallsStartingWith("InfoLine:").back(), "InfoLine:");

    // The retry counter starts again at 1 once it has reached 1000000000.
    rig.state.ownerNumberRetries.store(999999999);
    // 999999999 goes to 1000000000 by the usual increment, and the next run wraps to 1.
    rig.Run(modem::DM_GET_OWNER_NUM);
    EXPECT_EQ(rig.state.ownerNumberRetries.load(), 1000000000);
    rig.Run(modem::DM_GET_OWNER_NUM);
    EXPECT_EQ(rig.state.ownerNumberRetries.load(), 1);
}

TEST(OwnerNumber, UsimClassFromTypeAndHomeNetwork) {
    constexpr int kUnchanged = -1;
    const struct {
        const char* name;
        bool typeReported;
        uint8_t type;
        std::vector<uint8_t> country, network;
        int networkClass;
        int ownNumberCount;
    } cases[] = {
        {"typed 0xF0 skips the class", true, 0xF0, {4, 5, 0}, {0, 5, 15}, kUnchanged, 9},
        {"home, type reported", true, 0x01, {9, 9, 9}, {7, 7, 15}, 1, 9},
        {"home, no type", false, 0xFF, {9, 9, 9}, {7, 7, 15}, 3, 9},
        {"foreign, type reported", true, 0x01, {4, 5, 0}, {0, 5, 15}, 2, 9},
        {"foreign, no type", false, 0xFF, {4, 5, 0}, {0, 5, 15}, 4, 9},
        {"missing digit is foreign", false, 0xFF, {9, 9, 15}, {7, 7, 15}, 4, 9},
        {"test USIM, no type", false, 0xFF, {0, 0, 1}, {0, 1, 15}, 4, 99},
        {"test USIM, type reported", true, 0x02, {0, 0, 1}, {0, 1, 15}, 2, 99},
        {"country 001, other network", false, 0xFF, {0, 0, 1}, {0, 2, 15}, 4, 9},
    };
    // Home means country 9,9,9 with network 7,7, and type 0xF0 leaves the class unchanged. Home
    // gives class 1 with a reported type and 3 without. Any other network gives 2 with a type and
    // 4 without, and a 15 in the country counts as foreign. Country 0,0,1 with network 0,1 is
    // foreign for the class but gives 99 own-number digits.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StatusRig rig;
        // Starting at -1 shows whether the item set a class at all.
        rig.state.usimNetworkClass.store(kUnchanged);
        rig.state.usimTypeReported.store(c.typeReported);
        rig.state.usimType.store(c.type);
        rig.Answer(kOwnerPrefix, OwnerPacket("01012345678", c.country, c.network));
        rig.Run(modem::DM_GET_OWNER_NUM);
        EXPECT_EQ(rig.state.usimNetworkClass.load(), c.networkClass);
        EXPECT_EQ(rig.state.ownNumberCount.load(), c.ownNumberCount);
        EXPECT_EQ(rig.Queued(), std::vector<uint16_t>{modem::DM_GET_INFO_VER});
        EXPECT_TRUE(rig.view.Boxes().empty());
    }
}

TEST(OwnerNumber, UnsupportedUsimStopsTheStartUp) {
    const std::string text =
        "지원하지 않는 USIM 입니다.\n모뎀을 PC에서 분리하고\nUSIM을 교체하여 주십시오. ";
    StatusRig rig;
    rig.state.usimTypeReported.store(true);
    // Type 0xF1 stops the start-up instead of giving a class.
    rig.state.usimType.store(0xF1);
    rig.Answer(kOwnerPrefix, OwnerPacket("01012345678"));
    rig.Run(modem::DM_GET_OWNER_NUM);

    EXPECT_TRUE(rig.view.Saw("Show:1214=0"));
    EXPECT_TRUE(rig.view.Saw("StatusText:" + text));
    const auto boxes = rig.view.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].title, "Zanto");
    EXPECT_EQ(boxes[0].icon, platform::MessageIcon::Warning);
    // Only DM_STOP_WORK is queued.
    EXPECT_EQ(rig.Queued(), std::vector<uint16_t>{modem::DM_STOP_WORK});
}

// --- DM_GET_INFO_VER -----------------------------------------------------------

TEST(InfoVersion, KeepsVersionStartsSimTimerAndChoosesTheCentreStep) {
    for (const std::string centre : {"", "01090490100"}) {
        SCOPED_TRACE("smsname=" + centre);
        StatusRig rig;
        if (!centre.empty()) settings::Write(settings::kSmsCentreStored, centre);
        // Six data bytes: major 0x0102, minor 0x0A0B and third 7, each little-endian.
        rig.Answer(kVersionPrefix, Reply(kCf, 0x0005, 0, {0x02, 0x01, 0x0B, 0x0A, 0x07, 0x00}));
        CapturedLog log;
        rig.Run(modem::DM_GET_INFO_VER);

        // The log prints the words in decimal, 258 and 2571, while the stored setting writes them
        // as lowercase hex without leading zeros.
        EXPECT_NE(log.Find(LEVEL_ST, "Binary Version=258.2571"), "");
        EXPECT_EQ(settings::Read(settings::kSoftwareVersion), "102.a0b");
        const modem::FirmwareVersion version = rig.state.Records().firmware;
        EXPECT_EQ(version.major, 0x0102);
        EXPECT_EQ(version.minor, 0x0A0B);
        EXPECT_EQ(version.third, 7);
        EXPECT_TRUE(rig.view.Saw("StartTimer:115/30000"));
        // Without a stored centre the SMS parameters are read first; with one, the status check
        // follows.
        const uint16_t next =
            centre.empty() ? modem::DM_GET_EFSMSP_STARTUP : modem::DM_STATUS_CHECK;
        EXPECT_EQ(rig.Queued(), std::vector<uint16_t>{next});
    }
}

// --- DM_GET_TIME ---------------------------------------------------------------

TEST(GetTime, ClockBaseRulesAndTheReadyButtons) {
    // A fixed earlier clock base and a fixed PC time, so each case shows which one ends up as the
    // base.
    std::tm previous{};
    previous.tm_year = 2001 - 1900;
    previous.tm_mday = 1;
    std::tm pcTime{};
    pcTime.tm_year = 2024 - 1900;
    pcTime.tm_mon = 2;
    pcTime.tm_mday = 9;
    pcTime.tm_hour = 8;
    const struct {
        const char* name;
        int transaction;
        Bytes reply;
        int year, month, day, hour, minute, second;  // clock base afterwards
    } cases[] = {
        {"all set", 0, TimePacket({2008, 5, 1, 12, 30, 45}), 2008, 5, 1, 12, 30, 45},
        {"second 0 keeps", 0, TimePacket({2008, 5, 1, 12, 30, 0}), 2001, 1, 1, 0, 0, 0},
        {"year 0 keeps", 0, TimePacket({0, 5, 1, 12, 30, 45}), 2001, 1, 1, 0, 0, 0},
        {"refused takes PC time", 0, TimePacket({2008, 5, 1, 12, 30, 45}, 1), 2024, 3, 9, 8, 0, 0},
        {"com error keeps", 3, {}, 2001, 1, 1, 0, 0, 0},
    };
    // The base is taken from the modem only when both year and second are nonzero. A refused reply
    // takes the PC time instead, and a failed exchange keeps the old base.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StatusRig rig;
        rig.clock.local = pcTime;
        rig.state.UpdateRecords([&](modem::ModemRecords& r) { r.clockBase = previous; });
        if (c.transaction == 0)
            rig.Answer(kTimePrefix, c.reply);
        else
            rig.Fail(kTimePrefix);
        rig.Run(modem::DM_GET_TIME);

        const std::tm base = rig.state.Records().clockBase;
        EXPECT_EQ(base.tm_year + 1900, c.year);
        EXPECT_EQ(base.tm_mon + 1, c.month);
        EXPECT_EQ(base.tm_mday, c.day);
        EXPECT_EQ(base.tm_hour, c.hour);
        EXPECT_EQ(base.tm_min, c.minute);
        EXPECT_EQ(base.tm_sec, c.second);
        // The 1000 ms timer starts after any completed exchange, refused ones included.
        EXPECT_EQ(rig.view.Saw("StartTimer:9999/1000"), c.transaction == 0);
        EXPECT_EQ(rig.Queued(), std::vector<uint16_t>{modem::DM_STATUS});
        // Whatever the outcome, DM_STATUS follows and the same three buttons are enabled, in this
        // order.
        EXPECT_EQ(rig.view.CallsStartingWith("Enable:"),
                  (std::vector<std::string>{"Enable:1002=1", "Enable:1000=1", "Enable:1007=1"}));
    }
}

TEST(GetTime, LogsTheModemsValues) {
    StatusRig rig;
    rig.Answer(kTimePrefix, TimePacket({2008, 5, 1, 12, 30, 0}));
    CapturedLog log;
    rig.Run(modem::DM_GET_TIME);
    // The modem's values are logged even when a zero second keeps them out of the clock base.
    EXPECT_NE(log.Find(LEVEL_DM, "GET TIME : 2008,5,1,12,30,0"), "");
}

}  // namespace
