/*
 * Tests the zlog debug log. The pure formatting helpers (level label, source name, line layout,
 * mask parsing, level filter table) are checked against tables. The DebugLogTest fixture sends
 * DebugLogWrite and the DebugLog macro into a collecting sink under a fixed clock in UTC, so every
 * line starts with the same time. Whether a line is written depends on the shared LogState: screen
 * visibility, the suspend value, the level mask and the installed sink pointer. The last tests run
 * writers on other threads to check that lines stay whole and ordered, and that UninstallSink
 * waits for a writer still inside the sink.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "log/debug_log.h"
#include "log/level_filter.h"
#include "log_fixture.h"

namespace {

using zlog::ComposeLine;
using zlog::DebugLogWrite;
using zlog::LevelLabel;
using zlog::ParseMaskText;
using zlog::SourceName;

// Writers can run on several threads, so lines_ is only touched under mutex_. Lines returns a
// copy, so callers can iterate while writes continue.
class CollectingSink : public zlog::LineSink {
  public:
    void AddLine(std::string line) override {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(std::move(line));
    }
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// A screen that is visible, writing, shows every level and collects lines.
class DebugLogTest : public ::testing::Test {
  protected:
    // UTC and FixedClock make the time field 14:03:07 in every line. The full mask, a visible
    // screen and a zero suspend value let every nonzero level through.
    void SetUp() override {
        zlog_test::UseUtc();
        zlog::LogState& s = zlog::State();
        s.clock.store(&zlog_test::FixedClock);
        s.screenVisible.store(true);
        s.writingSuspended.store(0);
        s.levelMask.store(0xFFFFFFFFu);
        zlog::InstallSink(&sink_);
    }
    void TearDown() override { zlog::UninstallSink(&sink_); }

    // saved_ is constructed before SetUp changes the shared state, and it is destroyed after
    // TearDown has uninstalled sink_.
    zlog_test::SavedLogState saved_;
    CollectingSink sink_;
};

// Only an exact single-bit level has its own label. Zero, combinations and bits without a name,
// such as 0x800 or 0x80000000, give LEVEL_SUM. Every label is ten characters, so the colon always
// lands in the same column.
TEST(LevelLabelTest, ExactBitsHaveTheirLabelEverythingElseIsSum) {
    const struct {
        uint32_t level;
        const char* label;
    } cases[] = {
        {LEVEL_ST, "LEVEL_ST  "},  {LEVEL_ERR, "LEVEL_ERR "},   {LEVEL_RAS, "LEVEL_RAS "},
        {LEVEL_SIM, "LEVEL_SIM "}, {LEVEL_NOTI, "LEVEL_NOTI"},  {LEVEL_SMS, "LEVEL_SMS "},
        {LEVEL_DM, "LEVEL_DM  "},  {LEVEL_PB, "LEVEL_PB  "},    {LEVEL_STU, "LEVEL_STU "},
        {LEVEL_DB, "LEVEL_DB  "},  {LEVEL_COM, "LEVEL_COM "},   {0, "LEVEL_SUM "},
        {0x021, "LEVEL_SUM "},     {0x281, "LEVEL_SUM "},       {0x005, "LEVEL_SUM "},
        {0x800, "LEVEL_SUM "},     {0x80000000u, "LEVEL_SUM "},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(LevelLabel(c.level), c.label) << std::hex << c.level;
        EXPECT_EQ(std::string(LevelLabel(c.level)).size(), 10u);
    }
}

// The name is what follows the last '/' or '\\', padded with spaces to twenty characters. Longer
// names are kept whole up to kMaxSourceNameChars. An empty path, a trailing separator or nullptr
// give twenty spaces.
TEST(SourceNameTest, BaseNameAfterLastSeparatorPaddedToTwenty) {
    const std::string longName(300, 'n');
    const struct {
        const char* path;
        std::string name;
    } cases[] = {
        {".\\ConfigView.cpp", "ConfigView.cpp      "},
        {"./x\\ConfigView.cpp", "ConfigView.cpp      "},
        {"C:\\work\\src\\CorbelDlg.cpp", "CorbelDlg.cpp       "},
        {"/work/main/src/app/main_window.cpp", "main_window.cpp     "},
        {"src\\dir/mixed.cpp", "mixed.cpp           "},
        {"plain.cpp", "plain.cpp           "},
        {"", "                    "},
        {"trailing\\", "                    "},
        {"ExactlyTwentyChars.c", "ExactlyTwentyChars.c"},
        {"/a/AVeryLongSourceFileName.cpp", "AVeryLongSourceFileName.cpp"},
        {longName.c_str(), std::string(zlog::kMaxSourceNameChars, 'n')},
    };
    for (const auto& c : cases) EXPECT_EQ(SourceName(c.path), c.name) << c.path;
    EXPECT_EQ(SourceName(nullptr), std::string(20, ' '));
}

// A line is the time, a space, the ten-character label and ": ", then the line number
// right-aligned in five columns (wider numbers widen the field). Then come two spaces, the padded
// source name, two more spaces and the message. With a twenty-character name, the message starts
// at byte 50 (8+1+10+2+5+2+20+2).
TEST(ComposeLineTest, Layout) {
    const struct {
        uint32_t level;
        int line;
        const char* path;
        const char* message;
        std::string expected;
    } cases[] = {
        {LEVEL_DM, 544, ".\\CorbelDlg.cpp", "main DM_STATUS",
         "14:03:07 LEVEL_DM  :   544  CorbelDlg.cpp         main DM_STATUS"},
        {LEVEL_NOTI, 7, "/src/a.cpp", "", "14:03:07 LEVEL_NOTI:     7  a.cpp                 "},
        {LEVEL_ST, 99999, "b.cpp", "x", "14:03:07 LEVEL_ST  : 99999  b.cpp                 x"},
        {LEVEL_ST, 123456, "b.cpp", "x", "14:03:07 LEVEL_ST  : 123456  b.cpp                 x"},
        {0x021, 12, "AVeryLongSourceFileName.cpp", "m",
         "14:03:07 LEVEL_SUM :    12  AVeryLongSourceFileName.cpp  m"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ComposeLine("14:03:07", c.level, c.line, c.path, c.message), c.expected);
    }
}

// Leading whitespace and one sign are skipped, then decimal digits are read up to the first other
// character; no digits gives 0. Values saturate as a signed 32-bit number before conversion, so
// "99999999999" gives 0x7FFFFFFF, "-99999999999" gives 0x80000000 and "-1" gives 0xFFFFFFFF.
TEST(ParseMaskTextTest, DecimalPrefixWithSaturation) {
    const struct {
        const char* text;
        uint32_t mask;
    } cases[] = {
        {"2047", 2047},
        {"256", 256},
        {"0", 0},
        {"abc", 0},
        {" 12abc", 12},
        {"\t\n 42", 42},
        {"+7", 7},
        {"-1", 0xFFFFFFFFu},
        {"", 0},
        {"- 5", 0},
        {"12 34", 12},
        {"99999999999", 0x7FFFFFFFu},
        {"-99999999999", 0x80000000u},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseMaskText(c.text), c.mask) << '"' << c.text << '"';
}

// Entry 0, "All View", maps to 0xFFFF, and entry i maps to the single bit 1 << (i - 1); "Level
// ComPort" at index 11 gives 0x400. Indexes outside the table fall back to 0xFFFF.
TEST(LevelFilterTest, EntriesReplaceTheMaskAndNoSelectionShowsAll) {
    const char* texts[] = {"All View",  "Level ST",     "Level ERR",      "Level RAS",
                           "Level SIM", "Level NOTI",   "Level SMS",      "Level DM",
                           "Level PB",  "Level STATUS", "Level DataBase", "Level ComPort"};
    ASSERT_EQ(zlog::kLevelFilterCount, std::size(texts));
    for (size_t i = 0; i < zlog::kLevelFilterCount; ++i) {
        EXPECT_STREQ(zlog::kLevelFilterEntries[i].text, texts[i]);
        const uint32_t expected = i == 0 ? 0xFFFFu : 1u << (i - 1);
        EXPECT_EQ(zlog::MaskForFilterIndex(static_cast<int>(i)), expected) << texts[i];
    }
    EXPECT_EQ(zlog::MaskForFilterIndex(-1), 0xFFFFu);
    EXPECT_EQ(zlog::MaskForFilterIndex(12), 0xFFFFu);
}

TEST_F(DebugLogTest, WritesTheComposedLineWithTheClockTime) {
    // The printf-style arguments are formatted into the message, and %% yields a literal percent
    // sign.
    DebugLogWrite(LEVEL_DM, ".\\CorbelDlg.cpp", 544, "main %s %d 0x%02X %c %u%%", "DM_STATUS", -3,
                  0xA, 'q', 7u);
    ASSERT_EQ(sink_.Lines().size(), 1u);
    EXPECT_EQ(sink_.Lines()[0],
              "14:03:07 LEVEL_DM  :   544  CorbelDlg.cpp         main DM_STATUS -3 0x0A q 7%");
}

TEST_F(DebugLogTest, MacroPassesCallerFileAndLine) {
    // The macro must pass the caller's __LINE__, so the expected number is the line after this
    // one. substr(9) skips the time and its space.
    const int line = __LINE__ + 1;
    DebugLog(LEVEL_ST, "here");
    ASSERT_EQ(sink_.Lines().size(), 1u);
    char expected[64];
    snprintf(expected, sizeof expected, "LEVEL_ST  : %5d  debug_log_tests.cpp   here", line);
    EXPECT_EQ(sink_.Lines()[0].substr(9), expected);
}

// The prefix is 50 bytes, so the 2000-byte message is cut to 974 bytes, making the line exactly
// 1024.
TEST_F(DebugLogTest, LongMessageIsCutSoTheLineIsExactly1024) {
    const std::string message(2000, 'x');
    DebugLogWrite(LEVEL_SMS, "sms.cpp", 10, "%s", message.c_str());
    ASSERT_EQ(sink_.Lines().size(), 1u);
    const std::string line = sink_.Lines()[0];
    const std::string prefix = "14:03:07 LEVEL_SMS :    10  sms.cpp               ";
    ASSERT_EQ(line.size(), 1024u);
    EXPECT_EQ(line.substr(0, prefix.size()), prefix);
    EXPECT_EQ(line.find_first_not_of('x', prefix.size()), std::string::npos);
}

// Each syllable is three bytes. The 974 bytes of room hold 324 whole syllables (972 bytes), so the
// line ends at 1022 instead of splitting the 325th.
TEST_F(DebugLogTest, CutNeverSplitsAUtf8Character) {
    std::string message;
    for (int i = 0; i < 700; ++i) message += "\xED\x95\x9C";  // a Hangul syllable
    DebugLogWrite(LEVEL_SMS, "sms.cpp", 10, "%s", message.c_str());
    ASSERT_EQ(sink_.Lines().size(), 1u);
    const std::string line = sink_.Lines()[0];
    const size_t prefixSize =
        std::string("14:03:07 LEVEL_SMS :    10  sms.cpp               ").size();
    EXPECT_LE(line.size(), 1024u);
    EXPECT_GT(line.size(), 1021u);
    EXPECT_EQ((line.size() - prefixSize) % 3, 0u);
}

// A level is written when it shares at least one bit with the mask. Level 0 never is, and 0x10000
// falls outside kAllViewMask.
TEST_F(DebugLogTest, LevelAndMaskDecideWhatIsWritten) {
    const struct {
        uint32_t level;
        uint32_t mask;
        const char* label;  // nullptr: not written
    } cases[] = {
        {0, 0xFFFFFFFFu, nullptr},
        {0x021, zlog::kAllViewMask, "LEVEL_SUM "},
        {0x021, LEVEL_SMS, "LEVEL_SUM "},
        {LEVEL_ST, LEVEL_SMS, nullptr},
        {LEVEL_SMS, LEVEL_SMS, "LEVEL_SMS "},
        {0x800, 0xFFFFFFFFu, "LEVEL_SUM "},
        {0x10000, zlog::kAllViewMask, nullptr},
        {LEVEL_STU, ~static_cast<uint32_t>(LEVEL_STU), nullptr},
        {LEVEL_COM, 0, nullptr},
    };
    for (const auto& c : cases) {
        zlog::SetLevelMask(c.mask);
        const size_t before = sink_.Lines().size();
        DebugLog(c.level, "level %x", static_cast<unsigned>(c.level));
        const std::vector<std::string> lines = sink_.Lines();
        if (c.label == nullptr) {
            EXPECT_EQ(lines.size(), before) << std::hex << c.level << " mask " << c.mask;
        } else {
            ASSERT_EQ(lines.size(), before + 1) << std::hex << c.level << " mask " << c.mask;
            EXPECT_EQ(lines.back().substr(9, 10), c.label);
        }
    }
}

// Either a hidden screen or a suspend value of 1 keeps every line from the sink.
TEST_F(DebugLogTest, NothingReachesTheSinkWhileHiddenOrSuspended) {
    zlog::State().screenVisible.store(false);
    DebugLog(LEVEL_ST, "hidden");
    zlog::State().screenVisible.store(true);
    zlog::SuspendWriting();
    DebugLog(LEVEL_ST, "suspended");
    EXPECT_TRUE(sink_.Lines().empty());

    // Only the value 1 suspends.
    zlog::State().writingSuspended.store(2);
    DebugLog(LEVEL_ST, "written");
    zlog::ResumeWriting();
    DebugLog(LEVEL_ST, "written too");
    // The two lines are the one written while the suspend value was 2 and the one written after
    // ResumeWriting.
    EXPECT_EQ(sink_.Lines().size(), 2u);
}

// Each thread writes its own level, file and line number plus a running count. Lines of the two
// threads may interleave, but each must arrive whole, with its own counts in order from 0 to 1999.
TEST_F(DebugLogTest, LinesOfEachThreadStayWholeAndInOrder) {
    constexpr int kLinesPerThread = 2000;
    auto writer = [](uint32_t level, const char* path, int line, char tag) {
        for (int i = 0; i < kLinesPerThread; ++i) DebugLogWrite(level, path, line, "%c %d", tag, i);
    };
    std::thread a(writer, LEVEL_ST, "a.cpp", 111, 'A');
    std::thread b(writer, LEVEL_DB, "b.cpp", 222, 'B');
    a.join();
    b.join();

    const std::string aFields = "LEVEL_ST  :   111  a.cpp                 A ";
    const std::string bFields = "LEVEL_DB  :   222  b.cpp                 B ";
    int nextA = 0;
    int nextB = 0;
    for (const std::string& line : sink_.Lines()) {
        const std::string fields = line.substr(9, aFields.size());
        // The running count follows the fixed fields, and std::stoi reads it up to the end of the
        // line.
        const int number = std::stoi(line.substr(9 + aFields.size()));
        if (fields == aFields) {
            EXPECT_EQ(number, nextA++);
        } else {
            ASSERT_EQ(fields, bFields) << line;
            EXPECT_EQ(number, nextB++);
        }
    }
    EXPECT_EQ(nextA, kLinesPerThread);
    EXPECT_EQ(nextB, kLinesPerThread);
}

// A sink that holds the writer inside AddLine until released.
class BlockingSink : public zlog::LineSink {
  public:
    // The writer spins inside AddLine until released is set; entered and left let the test see
    // where it is.
    void AddLine(std::string) override {
        entered.store(true);
        while (!released.load()) std::this_thread::yield();
        left.store(true);
    }
    std::atomic<bool> entered{false};
    std::atomic<bool> released{false};
    std::atomic<bool> left{false};
};

// UninstallSink must clear the sink pointer at once, so new writers miss the sink, and return only
// after a writer already inside AddLine has left. released is set only after the pointer reads
// null, so an early return would show up as writerGoneAtReturn being false.
TEST_F(DebugLogTest, UninstallWaitsForAWriterStillInsideTheSink) {
    BlockingSink blocking;
    zlog::InstallSink(&blocking);
    std::thread writer([] { DebugLogWrite(LEVEL_ST, "w.cpp", 1, "held"); });
    while (!blocking.entered.load()) std::this_thread::yield();

    // Whether the writer had left the sink when UninstallSink returned.
    std::atomic<bool> writerGoneAtReturn{false};
    std::thread uninstaller([&] {
        zlog::UninstallSink(&blocking);
        writerGoneAtReturn.store(blocking.left.load());
    });
    // New writers miss the sink as soon as the uninstall has begun.
    while (zlog::State().sink.load() != nullptr) std::this_thread::yield();

    blocking.released.store(true);
    writer.join();
    uninstaller.join();
    EXPECT_TRUE(writerGoneAtReturn.load());
}

// Uninstalling a sink other than the installed one changes nothing, and sink_ still receives the
// line.
TEST_F(DebugLogTest, UninstallLeavesAnotherSinkInPlace) {
    CollectingSink other;
    zlog::UninstallSink(&other);
    DebugLog(LEVEL_ST, "still here");
    EXPECT_EQ(sink_.Lines().size(), 1u);
}

}  // namespace
