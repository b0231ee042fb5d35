/*
 * Tests the 24-byte traffic record codec and the TrafficFiles store, using a TrafficFolder whose
 * clock the test sets. The codec tests cover field offsets, dropping a partial tail, 32-bit
 * wrapping sums and the 30-day window. The store tests show that SaveProgress replaces the single
 * record in PacketR.dat, that RecordConnection appends the same record to PacketF, PacketM and
 * PacketL, that resets clear one figure each, and that RecoverProgress moves the last progress
 * record into history.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "dialup/traffic_files.h"
#include "dialup/traffic_folder.h"

namespace {

using dialup::ConnectionCounters;
using dialup::TrafficRecord;
using dialuptest::TrafficFolder;

// The argument order here (time, duration, sent, received) differs from ConnectionCounters, which
// the tests below build as {received, sent, duration ms}.
std::string Record(int64_t at, uint32_t ms, uint32_t sent, uint32_t received) {
    TrafficRecord r;
    r.writtenAt = at;
    r.durationMs = ms;
    r.bytesSent = sent;
    r.bytesReceived = received;
    return dialup::EncodeRecord(r);
}

TEST(TrafficRecordTest, BytesOnDiskAreLittleEndianFieldsAtTheirOffsets) {
    // Every field is little-endian. For example, 0x11223344 is stored at offset 12 as 44 33 22 11.
    const std::string bytes = Record(0x0102030405060708LL, 0x11223344, 0xAABBCCDD, 0x01020304);
    const unsigned char expected[24] = {
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // time of writing
        0x00, 0x00, 0x00, 0x00,                          // always 0
        0x44, 0x33, 0x22, 0x11,                          // duration ms
        0xDD, 0xCC, 0xBB, 0xAA,                          // sent
        0x04, 0x03, 0x02, 0x01,                          // received
    };
    ASSERT_EQ(bytes.size(), 24u);
    EXPECT_EQ(std::memcmp(bytes.data(), expected, 24), 0);
}

TEST(TrafficRecordTest, DecodeKeepsWholeRecordsAndLeavesATornTailOut) {
    const std::string two = Record(1, 2, 3, 4) + Record(5, 6, 7, 8);
    struct Case {
        size_t length;
        size_t records;
    } cases[] = {{0, 0}, {23, 0}, {24, 1}, {25, 1}, {47, 1}, {48, 2}};
    for (const Case& c : cases) {
        auto records = dialup::DecodeRecords(std::string_view(two).substr(0, c.length));
        EXPECT_EQ(records.size(), c.records) << c.length;
    }
    auto records = dialup::DecodeRecords(two);
    EXPECT_EQ(records[1].writtenAt, 5);
    EXPECT_EQ(records[1].bytesReceived, 8u);
}

// The sums are taken modulo 2^32. For example, 0x80000000 + 0x80000000 + 5 gives 5, and 0xFFFFFFFF
// + 1 gives 0.
TEST(TrafficRecordTest, SumsWrapAt32Bits) {
    struct Case {
        std::vector<uint32_t> received;
        uint32_t sum;
    } cases[] = {
        {{}, 0},
        {{1, 2, 3}, 6},
        {{0xFFFFFFFFu, 1}, 0},
        {{0xFFFFFFFFu, 0xFFFFFFFFu}, 0xFFFFFFFEu},
        {{0x80000000u, 0x80000000u, 5}, 5},
    };
    for (const Case& c : cases) {
        std::vector<TrafficRecord> records;
        for (uint32_t r : c.received) {
            records.push_back({});
            records.back().bytesReceived = r;
            records.back().bytesSent = r;
        }
        EXPECT_EQ(dialup::SumReceived(records), c.sum);
        EXPECT_EQ(dialup::SumSent(records), c.sum);
    }
}

// 2592000 is 30 × 86400. A record counts while its age is below that, so age 2591999 is inside and
// 2592000 is outside. A negative age, from a timestamp ahead of now, still counts.
TEST(TrafficRecordTest, MonthWindowEndsExactlyThirtyDaysBack) {
    const int64_t now = 1700000000;
    struct Case {
        int64_t age;
        bool inside;
    } cases[] = {{0, true},        {1, true},        {2591999, true},
                 {2592000, false}, {2592001, false}, {-60, true}};  // a clock set back
    for (const Case& c : cases) {
        std::vector<TrafficRecord> records(1);
        records[0].writtenAt = now - c.age;
        records[0].bytesReceived = 100;
        EXPECT_EQ(dialup::SumReceivedSince(records, now), c.inside ? 100u : 0u) << c.age;
    }
}

// RecoverProgress with no progress file creates none of the four files.
TEST(TrafficFilesTest, MissingFilesReadAsEmpty) {
    TrafficFolder folder;
    auto files = folder.Files();
    EXPECT_EQ(files.TotalReceived(), 0u);
    EXPECT_EQ(files.TotalSent(), 0u);
    EXPECT_EQ(files.MonthReceived(), 0u);
    EXPECT_EQ(files.LastReceived(), 0u);
    files.RecoverProgress();
    for (const char* f : {"PacketF.dat", "PacketM.dat", "PacketL.dat", "PacketR.dat"})
        EXPECT_FALSE(folder.Exists(f)) << f;
}

TEST(TrafficFilesTest, ProgressIsOneRecordReplacedOnEveryTick) {
    TrafficFolder folder;
    auto files = folder.Files();
    // ConnectionCounters is {received, sent, duration ms}, so this saves 1000 received, 200 sent
    // and 500 ms.
    files.SaveProgress({1000, 200, 500});
    folder.now += 1;
    files.SaveProgress({3000, 400, 1500});
    // Only the second save survives, stamped with the clock as it was at that save.
    EXPECT_EQ(folder.Bytes("PacketR.dat"), Record(folder.now, 1500, 400, 3000));
    // No temporary file is left behind by the replacement (beside the file
    // there is only its writers' lock).
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"PacketR.dat", "PacketR.dat.lock"}));
}

// Both records go to all three history files. Totals add up: 5000 + 2048 = 7048 received and 700 +
// 100 = 800 sent. LastReceived is taken from the newest record.
TEST(TrafficFilesTest, RecordConnectionAppendsToTheThreeHistoryFiles) {
    TrafficFolder folder;
    auto files = folder.Files();
    files.RecordConnection({5000, 700, 60000});
    folder.now += 100;
    files.RecordConnection({2048, 100, 1000});
    const std::string both =
        Record(folder.now - 100, 60000, 700, 5000) + Record(folder.now, 1000, 100, 2048);
    for (const char* f : {"PacketF.dat", "PacketM.dat", "PacketL.dat"})
        EXPECT_EQ(folder.Bytes(f), both) << f;
    EXPECT_FALSE(folder.Exists("PacketR.dat"));
    EXPECT_EQ(files.TotalReceived(), 7048u);
    EXPECT_EQ(files.TotalSent(), 800u);
    EXPECT_EQ(files.MonthReceived(), 7048u);
    EXPECT_EQ(files.LastReceived(), 2048u);
}

// ResetTotal leaves the month and last figures at 4096, and ResetMonth leaves last at 4096. After
// a further 1024-byte connection, total and month show only that connection.
TEST(TrafficFilesTest, ResetsEmptyTheirOwnFigureOnly) {
    TrafficFolder folder;
    auto files = folder.Files();
    files.RecordConnection({4096, 0, 0});
    files.ResetTotal();
    EXPECT_EQ(files.TotalReceived(), 0u);
    EXPECT_EQ(files.MonthReceived(), 4096u);
    EXPECT_EQ(files.LastReceived(), 4096u);
    files.ResetMonth();
    EXPECT_EQ(files.MonthReceived(), 0u);
    EXPECT_EQ(files.LastReceived(), 4096u);
    // The figures start again from the next connection.
    files.RecordConnection({1024, 0, 0});
    EXPECT_EQ(files.TotalReceived(), 1024u);
    EXPECT_EQ(files.MonthReceived(), 1024u);
}

TEST(TrafficFilesTest, MonthFigureSlidesWithTheClock) {
    TrafficFolder folder;
    auto files = folder.Files();
    files.RecordConnection({100, 0, 0});
    folder.now += 86400;
    files.RecordConnection({10, 0, 0});
    // The first record is now one second short of the window, so both records count: 100 + 10 =
    // 110.
    folder.now += dialup::kMonthWindowSeconds - 86400 - 1;
    EXPECT_EQ(files.MonthReceived(), 110u);
    folder.now += 1;  // the first record is now exactly 30 days old
    EXPECT_EQ(files.MonthReceived(), 10u);
    EXPECT_EQ(files.TotalReceived(), 110u);
}

// Five stray bytes follow a whole record in each history file. The next append lands directly
// after the whole record, so the stray bytes are gone from the file.
TEST(TrafficFilesTest, ATornTailIsCutOffBeforeTheNextRecord) {
    TrafficFolder folder;
    const std::string first = Record(10, 1, 2, 300);
    for (const char* f : {"PacketF.dat", "PacketM.dat", "PacketL.dat"})
        folder.Write(f, first + std::string("\x01\x02\x03\x04\x05", 5));
    auto files = folder.Files();
    // The torn tail reads as nothing.
    EXPECT_EQ(files.TotalReceived(), 300u);
    EXPECT_EQ(files.LastReceived(), 300u);
    files.RecordConnection({40, 5, 6});
    for (const char* f : {"PacketF.dat", "PacketM.dat", "PacketL.dat"})
        EXPECT_EQ(folder.Bytes(f), first + Record(folder.now, 6, 5, 40)) << f;
    EXPECT_EQ(files.TotalReceived(), 340u);
    EXPECT_EQ(files.LastReceived(), 40u);
}

TEST(TrafficFilesTest, RecoverTurnsTheLastProgressIntoAConnectionStampedNow) {
    TrafficFolder folder;
    // Only the last progress record (received 200) is used, and it is stamped with the current
    // clock rather than its stored time of 6.
    folder.Write("PacketR.dat", Record(5, 1000, 11, 100) + Record(6, 2000, 22, 200));
    folder.now = 1800000000;
    folder.Files().RecoverProgress();
    for (const char* f : {"PacketF.dat", "PacketM.dat", "PacketL.dat"})
        EXPECT_EQ(folder.Bytes(f), Record(1800000000, 2000, 22, 200)) << f;
    EXPECT_FALSE(folder.Exists("PacketR.dat"));
}

// In each case the progress file is removed and PacketF.dat is unchanged. The first case shows the
// decision rests on bytes received, since 300 bytes sent are still dropped.
TEST(TrafficFilesTest, RecoverWithNothingReceivedOnlyDeletesTheProgressFile) {
    struct Case {
        const char* name;
        std::string progress;
    } cases[] = {
        {"nothing received", Record(5, 1000, 300, 0)},
        {"empty file", ""},
        {"torn record only", std::string(23, '\x7F')},
    };
    for (const Case& c : cases) {
        TrafficFolder folder;
        folder.Write("PacketF.dat", Record(1, 1, 1, 1));
        folder.Write("PacketR.dat", c.progress);
        folder.Files().RecoverProgress();
        EXPECT_EQ(folder.Bytes("PacketF.dat"), Record(1, 1, 1, 1)) << c.name;
        EXPECT_FALSE(folder.Exists("PacketM.dat")) << c.name;
        EXPECT_FALSE(folder.Exists("PacketL.dat")) << c.name;
        EXPECT_FALSE(folder.Exists("PacketR.dat")) << c.name;
    }
}

TEST(TrafficFilesTest, UnwritableFolderIsNotAnError) {
    TrafficFolder folder;
    // The folder does not exist. Every call below returns without throwing, and the total reads 0.
    dialup::TrafficFiles files(folder.Path() / "missing" / "folder", [] { return int64_t{1}; });
    files.SaveProgress({1, 1, 1});
    files.RecordConnection({1, 1, 1});
    files.RecoverProgress();
    files.DeleteProgress();
    EXPECT_EQ(files.TotalReceived(), 0u);
}

}  // namespace
