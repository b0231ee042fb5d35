// The USIM file items for the settings pages, the start-up read of the
// message centre, DM_SIM_READ and the presence check.
#include <gtest/gtest.h>

#include <numeric>

#include "modem/sim_items.h"
#include "settings/settings_file.h"
#include "sim_test_support.h"

namespace {

using namespace modem;
using namespace simtest;

// Fills the buffer with first, first+1, and so on, so copied records and entry offsets can be told
// apart. Values wrap past 255 because of uint8_t.
Bytes Counting(size_t size, uint8_t first = 1) {
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

class FileItemTest : public SimTest {};

// For each item, a success sends exactly one SendSettings report ending in the sub-command in
// decimal (0x0A gives "10") and queues nothing. A timeout, or a reply with status 1, sends no
// report.
TEST_F(FileItemTest, EachItemReportsItsCodeAfterSuccessOnly) {
    struct Case {
        uint16_t work;
        uint16_t subCommand;
        size_t dataSize;
    } cases[] = {
        {DM_GET_EFPLMNWACT, 0x07, 121}, {DM_SET_EFPLMNWACT, 0x08, 0}, {DM_GET_EFSMSP, 0x09, 36},
        {DM_SET_EFSMSP, 0x0A, 0},       {DM_GET_EFUST, 0x0B, 21},     {DM_GET_EFEST, 0x0C, 21},
        {DM_GET_EFFPLMN, 0x0D, 64},
    };
    const std::string report = "SendSettings:0x5F7/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.work);
        {
            modemtest::WorkerFixture fresh;
            // Read replies carry data of the record's size. Write replies carry none.
            fresh.link.On(D2Prefix(c.subCommand),
                          {0, Reply(0xD2, c.subCommand, 0, Bytes(c.dataSize, 0x00))});
            fresh.worker.SetDmWork(c.work);
            FindWorkItem(c.work)(fresh.worker);
            EXPECT_EQ(fresh.view.CallsStartingWith("SendSettings:"),
                      std::vector<std::string>{report + std::to_string(c.subCommand)});
            EXPECT_TRUE(fresh.worker.Queue().Empty());
        }
        // Two kinds of failure are run against a fresh fixture each: no answer at all, and an
        // answer whose status byte is 1.
        for (const ScriptedLink::Answer& failure :
             {kTimeout, ScriptedLink::Answer{0, Reply(0xD2, c.subCommand, 1)}}) {
            modemtest::WorkerFixture fresh;
            fresh.link.On(D2Prefix(c.subCommand), failure);
            fresh.worker.SetDmWork(c.work);
            FindWorkItem(c.work)(fresh.worker);
            EXPECT_TRUE(fresh.view.CallsStartingWith("SendSettings:").empty());
            // File commands do not count their failures.
            EXPECT_EQ(fresh.worker.Local().comErrorCount, 0);
        }
    }
}

// Each read copies its data into the shared records. DM_GET_EFEST and DM_GET_EFUST fill the same
// service table, so the later read (bytes from 100) replaces the earlier one.
TEST_F(FileItemTest, ReadsLandInTheRecords) {
    f.link.On(D2Prefix(0x09), {0, Reply(0xD2, 0x09, 0, Counting(36))});
    f.link.On(D2Prefix(0x0B), {0, Reply(0xD2, 0x0B, 0, Counting(21))});
    f.link.On(D2Prefix(0x0C), {0, Reply(0xD2, 0x0C, 0, Counting(21, 100))});
    f.link.On(D2Prefix(0x0D), {0, Reply(0xD2, 0x0D, 0, Counting(64))});

    RunItem(DM_GET_EFSMSP);
    RunItem(DM_GET_EFUST);
    auto records = f.state.Records();
    EXPECT_EQ(Bytes(records.smsp.begin(), records.smsp.end()), Counting(36));
    EXPECT_EQ(Bytes(records.serviceTable.begin(), records.serviceTable.end()), Counting(21));

    RunItem(DM_GET_EFEST);  // shares the service table record
    RunItem(DM_GET_EFFPLMN);
    records = f.state.Records();
    EXPECT_EQ(Bytes(records.serviceTable.begin(), records.serviceTable.end()), Counting(21, 100));
    EXPECT_EQ(Bytes(records.fplmn.begin(), records.fplmn.end()), Counting(64));
}

// Ten bytes instead of 64 leave the record at its initial zeros, and no report is sent.
TEST_F(FileItemTest, ShortReadLeavesTheRecordAlone) {
    f.link.On(D2Prefix(0x0D), {0, Reply(0xD2, 0x0D, 0, Counting(10))});
    RunItem(DM_GET_EFFPLMN);
    const auto records = f.state.Records();
    EXPECT_EQ(Bytes(records.fplmn.begin(), records.fplmn.end()), Bytes(64, 0));
    EXPECT_TRUE(f.view.CallsStartingWith("SendSettings:").empty());
}

// The record is a count byte followed by 15 entries of 8 bytes each (1 + 15 × 8 = 121). Entries at
// or beyond the count become all 0xFF. A count of 200 keeps all 15 entries, while byte 0 still
// holds 200.
TEST_F(FileItemTest, PreferredNetworksBeyondTheCountReadAsUnused) {
    struct Case {
        uint8_t count;
        size_t keptEntries;
    } cases[] = {{3, 3}, {0, 0}, {15, 15}, {200, 15}};
    for (const Case& c : cases) {
        Bytes data = Counting(121);
        data[0] = c.count;
        modemtest::WorkerFixture fresh;
        fresh.link.On(D2Prefix(0x07), {0, Reply(0xD2, 0x07, 0, data)});
        FindWorkItem(DM_GET_EFPLMNWACT)(fresh.worker);
        const auto plmn = fresh.state.Records().plmnAct;
        EXPECT_EQ(plmn[0], c.count);
        for (size_t entry = 0; entry < 15; ++entry) {
            // Entry n starts at byte 1 + 8n of the record.
            const auto* bytes = plmn.data() + 1 + entry * 8;
            const Bytes got(bytes, bytes + 8);
            if (entry < c.keptEntries)
                EXPECT_EQ(got, Bytes(data.begin() + 1 + entry * 8, data.begin() + 9 + entry * 8))
                    << "count " << int(c.count) << " entry " << entry;
            else
                EXPECT_EQ(got, Bytes(8, 0xFF)) << "count " << int(c.count) << " entry " << entry;
        }
    }
}

// Writes send the header 0xD2, the sub-command and 0x00, then the whole record: 3 + 121 = 124
// bytes and 3 + 36 = 39 bytes.
TEST_F(FileItemTest, WritesSendTheWholeRecord) {
    const Bytes plmn = Counting(121, 7);
    const Bytes smsp = Counting(36, 50);
    f.state.UpdateRecords([&](ModemRecords& r) {
        std::copy(plmn.begin(), plmn.end(), r.plmnAct.begin());
        std::copy(smsp.begin(), smsp.end(), r.smsp.begin());
    });
    f.link.On(D2Prefix(0x08), {0, Reply(0xD2, 0x08, 0)});
    f.link.On(D2Prefix(0x0A), {0, Reply(0xD2, 0x0A, 0)});
    RunItem(DM_SET_EFPLMNWACT);
    RunItem(DM_SET_EFSMSP);

    Bytes plmnRequest = {0xD2, 0x08, 0x00};
    plmnRequest.insert(plmnRequest.end(), plmn.begin(), plmn.end());
    Bytes smspRequest = {0xD2, 0x0A, 0x00};
    smspRequest.insert(smspRequest.end(), smsp.begin(), smsp.end());
    ASSERT_EQ(RequestsFor(0x08).size(), 1u);
    ASSERT_EQ(RequestsFor(0x0A).size(), 1u);
    EXPECT_EQ(RequestsFor(0x08)[0].size(), 124u);
    EXPECT_EQ(RequestsFor(0x08)[0], plmnRequest);
    EXPECT_EQ(RequestsFor(0x0A)[0].size(), 39u);
    EXPECT_EQ(RequestsFor(0x0A)[0], smspRequest);
}

// --- Message centre at start-up ------------------------------------------

Bytes SmspData(uint8_t typeOfNumber, const std::string& address) {
    // Builds a 36-byte record of 0xFF with the type of number at byte 2 and the address text from
    // byte 4, ended by a zero byte. The address must stay under 32 characters to fit.
    Bytes data(36, 0xFF);
    data[2] = typeOfNumber;
    std::copy(address.begin(), address.end(), data.begin() + 4);
    data[4 + address.size()] = 0;
    return data;
}

// Type 0x91 stores the address with a leading '+', and 0x81 stores it as it is. A refused read
// (status 2) stores a fixed centre number instead. Every case then queues DM_STATUS_CHECK and
// sends no settings report.
TEST_F(FileItemTest, StartupReadStoresTheMessageCentre) {
    struct Case {
        const char* name;
        ScriptedLink::Answer answer;
        std::string stored;
    } cases[] = {
        {"international",
         {0, Reply(0xD2, 0x09, 0, SmspData(0x91, "821091234567"))},
         "+821091234567"},
        {"national", {0, Reply(0xD2, 0x09, 0, SmspData(0x81, "0109123"))}, "0109123"},
        {"refused: the operator's centre", {0, Reply(0xD2, 0x09, 2)}, "01090490100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempMachineRoot own;
        modemtest::WorkerFixture fresh;
        fresh.link.On(D2Prefix(0x09), c.answer);
        fresh.worker.SetDmWork(DM_GET_EFSMSP_STARTUP);
        FindWorkItem(DM_GET_EFSMSP_STARTUP)(fresh.worker);
        EXPECT_EQ(IniValue("smsname", "text"), c.stored);
        EXPECT_EQ(fresh.worker.Queue().TakeHead(), DM_STATUS_CHECK);
        EXPECT_TRUE(fresh.view.CallsStartingWith("SendSettings:").empty());
    }
}

// A timed-out read stores nothing, queues nothing and sends no other request, so the start-up
// order stops here.
TEST_F(FileItemTest, StartupReadFailureEndsTheStartupOrder) {
    f.link.On(D2Prefix(0x09), kTimeout);
    RunItem(DM_GET_EFSMSP_STARTUP);
    EXPECT_TRUE(QueueContents().empty());
    EXPECT_EQ(IniValue("smsname", "text"), "<absent>");
    // Nothing but the one read went to the modem.
    EXPECT_EQ(f.link.Requests().size(), 1u);
}

// --- DM_SIM_READ and the presence check ---------------------------------

TEST_F(FileItemTest, SimReadRecordsTheUsimType) {
    // The reply bytes are read-done, type-reported and type. While the read is not done,
    // DM_SIM_READ is queued again. Once it is done, DM_SMS_INFO follows, and the type is kept only
    // if it was reported. The progress counter is cleared in every case.
    struct Case {
        uint8_t readDone, typeReported, type;
        uint16_t next;
        bool reported;
        uint8_t recordedType;
    } cases[] = {
        {0, 1, 3, DM_SIM_READ, false, kUsimTypeNotReported},
        {1, 1, 3, DM_SMS_INFO, true, 3},
        {1, 0, 3, DM_SMS_INFO, false, kUsimTypeNotReported},
    };
    for (const Case& c : cases) {
        modemtest::WorkerFixture fresh;
        fresh.worker.Local().progressCounter = 9;
        fresh.link.On(D2Prefix(0x06),
                      {0, Reply(0xD2, 0x06, 0, {c.readDone, c.typeReported, c.type})});
        fresh.worker.SetDmWork(DM_SIM_READ);
        FindWorkItem(DM_SIM_READ)(fresh.worker);
        EXPECT_EQ(fresh.worker.Queue().TakeHead(), c.next);
        EXPECT_EQ(fresh.state.usimTypeReported.load(), c.reported);
        EXPECT_EQ(fresh.state.usimType.load(), c.recordedType);
        EXPECT_EQ(fresh.worker.Local().progressCounter, 0);
    }
}

// A timeout adds one exchange error, keeps the progress counter and queues nothing further.
TEST_F(FileItemTest, SimReadFailureIsCounted) {
    f.worker.Local().progressCounter = 4;
    f.link.On(D2Prefix(0x06), kTimeout);
    RunItem(DM_SIM_READ);
    EXPECT_EQ(f.worker.Local().comErrorCount, 1);
    EXPECT_EQ(f.worker.Local().progressCounter, 4);
    EXPECT_TRUE(QueueContents().empty());
}

// States 1 to 7 mean present, and 0 and 8 mean absent. The flag starts at the opposite value, so
// each case proves it is written, both through the sub-function and through the worker's item.
TEST_F(FileItemTest, PresenceFollowsTheCardState) {
    struct Case {
        uint8_t uimstat;
        bool present;
    } cases[] = {{0, false}, {1, true}, {2, true}, {7, true}, {8, false}};
    for (const Case& c : cases) {
        for (bool throughSubFunction : {false, true}) {
            modemtest::WorkerFixture fresh;
            fresh.state.usimPresent.store(!c.present);
            fresh.link.On(kCardStateRequest, CardStateReply(c.uimstat, 1, 3));
            if (throughSubFunction)
                EXPECT_EQ(fresh.worker.SubDmFunction(DM_SIM_REAL, 0, FromWorker::Yes), DM_SIM_REAL);
            else
                FindWorkItem(DM_SIM_REAL)(fresh.worker);
            EXPECT_EQ(fresh.state.usimPresent.load(), c.present) << int(c.uimstat);
        }
    }
}

// Timeouts through both paths leave the flag as it was.
TEST_F(FileItemTest, PresenceCheckFailureLeavesTheFlag) {
    f.state.usimPresent.store(true);
    f.link.On(kCardStateRequest, kTimeout);
    EXPECT_EQ(f.worker.SubDmFunction(DM_SIM_REAL, 0, FromWorker::Yes), DM_SIM_REAL);
    RunItem(DM_SIM_REAL);
    EXPECT_TRUE(f.state.usimPresent.load());
    EXPECT_EQ(f.worker.Local().comErrorCount, 1);  // only the worker's item counts
}

}  // namespace
