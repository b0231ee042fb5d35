// Non-volatile item access, the radio settings built on it, the power
// items and the call swap, on a scripted link.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "modem/device_command_items.h"
#include "modem/nv_access.h"
#include "modem/work_items.h"
#include "modem_fakes.h"
#include "support/log_capture.h"

namespace {

using namespace modem;
using modemtest::Bytes;
using modemtest::Reply;
using modemtest::WorkerFixture;

const Bytes kNvReadPrefix = {0xD5, 0x26, 0x00};
const Bytes kNvWritePrefix = {0xD5, 0x27, 0x00};
const Bytes kPowerPrefix = {0xCF, 0x11, 0x00};
// Used as the exchange result in answers that must fail, always paired with an empty reply.
constexpr uint8_t kTimeout = 3;

// The item number is stored low byte first in request bytes 3 and 4; for example, 0xC4, 0x0D gives
// 0x0DC4 = 3524.
uint16_t ItemOf(const Bytes& request) {
    return static_cast<uint16_t>(request[3] | request[4] << 8);
}

class RadioItemsTest : public ::testing::Test {
  protected:
    WorkerFixture f;
    testsupport::LogCapture log;
    // What a read of each item answers (item number echoed, then the value).
    std::map<uint16_t, Bytes> values;

    RadioItemsTest() {
        // Every read is answered from values: the reply echoes the two item bytes and appends the
        // stored value; an item with no entry gets an empty value, because operator[] inserts one.
        f.link.OnFunction(kNvReadPrefix, [this](const Bytes& request) {
            const uint16_t item = ItemOf(request);
            Bytes data = {request[3], request[4]};
            const Bytes& value = values[item];
            data.insert(data.end(), value.begin(), value.end());
            return modemtest::ScriptedLink::Answer{0, Reply(0xD5, 0x26, 0, data)};
        });
        // Every write succeeds unless a test builds its own fixture with other rules.
        f.link.On(kNvWritePrefix, {0, Reply(0xD5, 0x27, 0)});
    }
    void Run(uint16_t work) {
        WorkItemFn item = FindWorkItem(work);
        ASSERT_NE(item, nullptr) << WorkName(work);
        item(f.worker);
    }
    // Only the middle firmware field changes; the tests pick 6 or 7 to switch between the two
    // channel item sets.
    void SetMinorVersion(uint16_t minor) {
        f.state.UpdateRecords([&](ModemRecords& r) { r.firmware = {1, minor, 0}; });
    }
    // The writes sent: item and the value bytes of the item's size.
    std::vector<std::pair<uint16_t, Bytes>> Writes(size_t valueBytes = 4) const {
        std::vector<std::pair<uint16_t, Bytes>> out;
        for (const Bytes& r : f.link.Requests())
            if (r[0] == 0xD5 && r[1] == 0x27)
                out.push_back({ItemOf(r), Bytes(r.begin() + 5, r.begin() + 5 + valueBytes)});
        return out;
    }
    // Item numbers of requests with the given second byte, in send order: 0x26 for reads and 0x27
    // for writes, as in the prefixes above.
    std::vector<uint16_t> ItemsSent(uint8_t sub) const {
        std::vector<uint16_t> out;
        for (const Bytes& r : f.link.Requests())
            if (r[0] == 0xD5 && r[1] == sub) out.push_back(ItemOf(r));
        return out;
    }
    std::vector<uint16_t> Queued() {
        return f.worker.Queue().Locked([](std::deque<uint16_t>& items) {
            return std::vector<uint16_t>(items.begin(), items.end());
        });
    }
};

// --- NvRead / NvWrite ---------------------------------------------------------

TEST_F(RadioItemsTest, UnknownItemIsRefusedWithMinusOne) {
    const uint8_t value[1] = {1};
    // Item 100 is not one the access layer knows, so the write is refused before anything is sent.
    EXPECT_EQ(NvWrite(f.worker, 100, value), kNvUnknownItem);
    EXPECT_TRUE(f.link.Requests().empty());

    // A read of an unknown item still goes out, but copies nothing.
    std::array<uint8_t, 4> destination = {9, 9, 9, 9};
    EXPECT_EQ(NvRead(f.worker, 100, destination), kNvUnknownItem);
    EXPECT_EQ(ItemsSent(0x26), std::vector<uint16_t>{100});
    EXPECT_EQ(destination, (std::array<uint8_t, 4>{9, 9, 9, 9}));
}

TEST_F(RadioItemsTest, RequestsAreAHundredBytesWithTheValueAtOffsetFive) {
    values[3524] = {0x11, 0x22, 0x33, 0x44};
    std::array<uint8_t, 4> read{};
    EXPECT_EQ(NvRead(f.worker, 3524, read), kNvDone);
    EXPECT_EQ(read, (std::array<uint8_t, 4>{0x11, 0x22, 0x33, 0x44}));
    const uint8_t value[3] = {0, 0x02, 0x01};
    EXPECT_EQ(NvWrite(f.worker, 850, value), kNvDone);

    const std::vector<Bytes> requests = f.link.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Both requests are 100 zero-padded bytes; item 3524 is 0x0DC4 and item 850 is 0x0352, low
    // byte first at offset 3, and the write's three value bytes start at offset 5, beginning with
    // 0.
    Bytes readRequest(100, 0);
    readRequest[0] = 0xD5, readRequest[1] = 0x26, readRequest[3] = 0xC4, readRequest[4] = 0x0D;
    Bytes writeRequest(100, 0);
    writeRequest[0] = 0xD5, writeRequest[1] = 0x27, writeRequest[3] = 0x52, writeRequest[4] = 0x03;
    writeRequest[6] = 0x02, writeRequest[7] = 0x01;
    EXPECT_EQ(requests[0], readRequest);
    EXPECT_EQ(requests[1], writeRequest);
}

TEST_F(RadioItemsTest, FailedOrShortReadLeavesTheDestinationAlone) {
    struct Case {
        const char* label;
        uint8_t result;
        Bytes reply;
    } cases[] = {
        {"time-out", kTimeout, {}},
        {"reply without the value", 0, Reply(0xD5, 0x26, 0, {0xC4, 0x0D, 1, 2})},
    };
    // Neither a failed exchange nor a reply with fewer value bytes than the destination holds
    // copies anything; both give kNvFailed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WorkerFixture g;
        g.link.On(kNvReadPrefix, {c.result, c.reply});
        std::array<uint8_t, 4> destination = {7, 7, 7, 7};
        EXPECT_EQ(NvRead(g.worker, 3524, destination), kNvFailed);
        EXPECT_EQ(destination, (std::array<uint8_t, 4>{7, 7, 7, 7}));
    }
}

TEST_F(RadioItemsTest, FailedWriteIsLoggedAndReturnsZero) {
    WorkerFixture g;
    g.link.On(kNvWritePrefix, {kTimeout, {}});
    const uint8_t value[1] = {1};
    EXPECT_EQ(NvWrite(g.worker, 3649, value), kNvFailed);
    EXPECT_TRUE(log.Has("Command Send Fail!! diag_nv_write_req_type"));
    // A failed write is logged but not added to the worker's error count.
    EXPECT_EQ(g.worker.Local().comErrorCount, 0);
}

// --- Radio settings -----------------------------------------------------------

TEST_F(RadioItemsTest, ForcedChannelWriteDependsOnTheFirmwareAndResetsTheModem) {
    struct Case {
        uint16_t minor;
        std::vector<uint16_t> items;
    } cases[] = {
        {6, {3525, 3524}},
        {7, {3525, 16581, 3524}},
    };
    // Minor version 7 writes item 16581 between 3525 and 3524; version 6 writes only those two.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minor);
        WorkerFixture g;
        g.link.On(kNvWritePrefix, {0, Reply(0xD5, 0x27, 0)});
        g.state.UpdateRecords([&](ModemRecords& r) {
            r.firmware = {1, c.minor, 0};
            r.engineering.forcedChannelMode = 1;
            r.engineering.forcedChannelSecond = 2;
            r.engineering.forcedChannelNumber = 10700;
        });
        const uint64_t before = g.clock.NowMs();
        FindWorkItem(DM_SET_FORCE_CH)(g.worker);
        std::vector<uint16_t> items;
        for (const Bytes& r : g.link.Requests()) items.push_back(ItemOf(r));
        EXPECT_EQ(items, c.items);
        const Bytes last = g.link.Requests().back();
        // Channel 10700 is 0x29CC, so the last write carries it low byte first.
        EXPECT_EQ(Bytes(last.begin() + 5, last.begin() + 9), (Bytes{0xCC, 0x29, 0, 0}));
        // Each write is followed by a 300 ms wait: 600 ms for two items, 900 ms for three.
        EXPECT_EQ(g.clock.NowMs() - before, 300u * c.items.size());
        EXPECT_EQ(g.worker.Queue().TakeHead(), DM_SET_POWER_RESET);
    }
}

TEST_F(RadioItemsTest, WritesSendTheSettingsAndQueueTheResetAtTheHead) {
    f.state.UpdateRecords([](ModemRecords& r) {
        r.engineering.serviceDomain = 0x0102;
        r.engineering.securityMode = 0x05;
        r.engineering.forcedUeCategory = 8;
        r.engineering.hsdpaSetting = 1;
    });
    struct Case {
        uint16_t work;
        std::vector<std::pair<uint16_t, Bytes>> writes;  // first four value bytes
    } cases[] = {
        {DM_SET_SRV_DOMANI, {{850, {0, 0x02, 0x01, 0}}}},
        {DM_SET_SCRMODE, {{880, {1, 0, 0, 0}}, {881, {0, 0, 0, 0}}, {882, {1, 0, 0, 0}}}},
        {DM_SET_FORCE_UECAT, {{4118, {8, 0, 0, 0}}}},
        {DM_SET_HSDPA, {{3649, {1, 0, 0, 0}}}},
        {DM_SET_ACQ_LIST_CL,
         {{723, {0, 0, 0, 0}}, {737, {0, 0, 0, 0}}, {738, {0, 0, 0, 0}}, {739, {0, 0, 0, 0}}}},
    };
    // Service domain 0x0102 goes out as 0, 0x02, 0x01; security mode 0x05 (binary 101) is split
    // into bits 0, 1 and 2 on items 880, 881 and 882; the acquisition list clear writes zero to
    // four items.
    for (const Case& c : cases) {
        SCOPED_TRACE(WorkName(c.work));
        WorkerFixture g;
        g.link.On(kNvWritePrefix, {0, Reply(0xD5, 0x27, 0)});
        // A fresh fixture per case starts with an empty request list but the same settings.
        g.state.UpdateRecords(
            [&](ModemRecords& r) { r.engineering = f.state.Records().engineering; });
        // A status poll queued first shows the reset going ahead of it, at the head.
        g.worker.Queue(DM_STATUS, QueueEnd::Tail);
        FindWorkItem(c.work)(g.worker);
        std::vector<std::pair<uint16_t, Bytes>> writes;
        for (const Bytes& r : g.link.Requests())
            writes.push_back({ItemOf(r), Bytes(r.begin() + 5, r.begin() + 9)});
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(g.worker.Queue().TakeHead(), DM_SET_POWER_RESET);
    }
    EXPECT_TRUE(log.Has("DM_SET_ACQ_LIST_CL  "));
}

TEST_F(RadioItemsTest, ReadsFillTheSettingsAndMarkEachValue) {
    SetMinorVersion(7);
    values[3525] = {1};
    values[16581] = {3};
    values[3524] = {0xCC, 0x29, 0, 0};
    values[850] = {0, 0x02, 0x01};
    values[880] = {1};
    values[881] = {0};
    values[882] = {5};
    values[4118] = {8};
    values[3649] = {1};
    // The four reads together set marks 0x0F; the forced channel read then completes
    // kReadAllEngineering.
    for (uint16_t work : {DM_GET_SRV_DOMANI, DM_GET_SCRMODE, DM_GET_FORCE_UECAT, DM_GET_HSDPA})
        Run(work);
    EXPECT_EQ(f.state.engineeringReadMarks.load(), 0x0F);
    Run(DM_GET_FORCE_CH);
    EXPECT_EQ(f.state.engineeringReadMarks.load(), kReadAllEngineering);

    const EngineeringSettings s = f.state.Records().engineering;
    EXPECT_EQ(s.forcedChannelMode, 1);
    EXPECT_EQ(s.forcedChannelSecond, 3);
    // Item 3524's bytes 0xCC, 0x29, 0, 0 read back low byte first as 10700.
    EXPECT_EQ(s.forcedChannelNumber, 10700u);
    EXPECT_EQ(s.serviceDomain, 0x0102);
    EXPECT_EQ(s.securityMode, 0x05);
    EXPECT_EQ(s.forcedUeCategory, 8);
    EXPECT_EQ(s.hsdpaSetting, 1);
    // Item 880 reads 1 and item 882 reads 5, both nonzero, so their lines are logged; item 881
    // reads 0, so the ciphering line is not. Service domain 258 is 0x0102.
    for (const char* line : {"DM_GET_SRV_DOMANI: 258", "DM_GET_SCRMODE: rrc_integrity_enabled",
                             "DM_GET_SCRMODE: rrc_fake_security_enabled", "DM_GET_SCRMODE: 5",
                             "DM_GET_FORCE_UECAT: 8", "DM_GET_HSDPA: 1"})
        EXPECT_TRUE(log.Has(line)) << line;
    EXPECT_FALSE(log.Has("DM_GET_SCRMODE: rrc_ciphering_enabled"));
    // Reads queue nothing.
    EXPECT_TRUE(f.worker.Queue().Empty());
}

TEST_F(RadioItemsTest, OlderFirmwareReadsNoSecondChannelSetting) {
    SetMinorVersion(6);
    Run(DM_GET_FORCE_CH);
    // With minor version 6, reads skip item 16581 just as writes do.
    EXPECT_EQ(ItemsSent(0x26), (std::vector<uint16_t>{3525, 3524}));
}

// A value the modem did not give is neither shown nor marked as read.
TEST_F(RadioItemsTest, FailedReadKeepsTheValueAndItsMarkUnset) {
    // Rules match in order: the failing items come before the general answer.
    WorkerFixture h;
    // Item bytes 0x72, 0x03 are item 882 and 0x41, 0x0E are item 3649; reads of these two time
    // out.
    h.link.On({0xD5, 0x26, 0x00, 0x72, 0x03}, {kTimeout, {}});
    h.link.On({0xD5, 0x26, 0x00, 0x41, 0x0E}, {kTimeout, {}});
    // Every other read is answered with item bytes 0, 0 and value 1, 1, 1, 1.
    h.link.On(kNvReadPrefix, {0, Reply(0xD5, 0x26, 0, {0, 0, 1, 1, 1, 1})});
    h.state.UpdateRecords([](ModemRecords& r) {
        r.engineering.securityMode = 0x02;
        r.engineering.hsdpaSetting = 4;
    });
    for (uint16_t work : {DM_GET_SCRMODE, DM_GET_HSDPA, DM_GET_FORCE_UECAT})
        FindWorkItem(work)(h.worker);
    // Only the UE category read gets all its values, so only its mark is set and its value becomes
    // 1; the security mode keeps 0x02 even though items 880 and 881 read fine, because 882 failed.
    EXPECT_EQ(h.state.engineeringReadMarks.load(), kReadUeCategory);
    EXPECT_EQ(h.state.Records().engineering.securityMode, 0x02);
    EXPECT_EQ(h.state.Records().engineering.hsdpaSetting, 4);
    EXPECT_EQ(h.state.Records().engineering.forcedUeCategory, 1);
}

// --- Power and call swap ---------------------------------------------------------

TEST_F(RadioItemsTest, PowerOffItems) {
    struct Case {
        uint16_t work;
        uint8_t result;
        uint64_t waitedMs;
        std::vector<uint16_t> queued;
        const char* line;
    } cases[] = {
        {DM_SET_POWER_OFF, 0, 2000, {DM_STATUS}, nullptr},
        {DM_SET_POWER_OFF, kTimeout, 0, {DM_STATUS}, "DM POWER OFF Com Error "},
        {DM_SET_POWER_OFF_STANDBY, 0, 0, {DM_STOP_WORK, DM_STATUS}, nullptr},
        {DM_SET_POWER_OFF_STANDBY, kTimeout, 0, {DM_STATUS}, "DM POWER OFF S3 Com Error "},
    };
    // Power off waits 2000 ms only when the exchange succeeds, and the standby variant queues
    // DM_STOP_WORK ahead of the status poll only on success; a failure is logged, queues nothing
    // and is not counted.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << WorkName(c.work) << " result " << int{c.result});
        WorkerFixture g;
        g.link.On(kPowerPrefix, {c.result, Reply(0xCF, 0x11, 0)});
        g.worker.Queue(DM_STATUS, QueueEnd::Tail);
        const uint64_t before = g.clock.NowMs();
        FindWorkItem(c.work)(g.worker);
        // Both items send the same single four-byte request.
        EXPECT_EQ(g.link.Requests(), (std::vector<Bytes>{{0xCF, 0x11, 0x00, 0x01}}));
        EXPECT_EQ(g.clock.NowMs() - before, c.waitedMs);
        std::vector<uint16_t> queued = g.worker.Queue().Locked([](std::deque<uint16_t>& items) {
            return std::vector<uint16_t>(items.begin(), items.end());
        });
        EXPECT_EQ(queued, c.queued);
        if (c.line) {
            EXPECT_TRUE(log.Has(c.line));
        }
        EXPECT_EQ(g.worker.Local().comErrorCount, 0);
    }
}

TEST_F(RadioItemsTest, CallSwapSendsNothing) {
    // The swap is handled inside SubDmFunction: it returns the code it was given, sends no request
    // and only logs a line.
    EXPECT_EQ(f.worker.SubDmFunction(DM_CALL_SWAP, 0, FromWorker::Yes), DM_CALL_SWAP);
    EXPECT_TRUE(f.link.Requests().empty());
    EXPECT_TRUE(log.Has("sub DM_CALL_SWAP"));
}

}  // namespace
