// The status display's small parts on their own: the signal filter, the
// call-duration line, the operator name table and the home-network rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "status/call_duration.h"
#include "status/home_indicator.h"
#include "status/signal_filter.h"
#include "modem/network_name.h"
#include "modem/operator_table.h"

namespace {

// Marks a digit slot with no digit. In a network code's third slot it makes the code two digits
// long.
constexpr uint8_t E = 0xF;  // an empty digit slot

// Feed returns the integer mean of the last five readings. Slots not yet filled count as 0, and 99
// also counts as 0. The first 20 gives 20 / 5 = 4. In the second case the final 99 leaves 10 + 10
// + 10 + 10 + 0 = 40, so 40 / 5 = 8.
TEST(SignalFilterTest, MeanOfTheLastFiveWithZerosAtStartAnd99AsZero) {
    struct Case {
        const char* name;
        std::vector<uint8_t> readings;
        std::vector<uint8_t> results;
    };
    const Case cases[] = {
        {"pulled down at start", {20, 20, 20, 20, 20, 20}, {4, 8, 12, 16, 20, 20}},
        {"99 counts as 0", {99, 10, 10, 10, 10, 10, 99}, {0, 2, 4, 6, 8, 10, 8}},
        {"oldest reading drops out", {31, 0, 0, 0, 0, 0}, {6, 6, 6, 6, 6, 0}},
        {"integer mean", {7, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        app::SignalFilter filter;
        std::vector<uint8_t> results;
        for (uint8_t reading : c.readings) results.push_back(filter.Feed(reading));
        EXPECT_EQ(results, c.results) << c.name;
    }
}

// Each Tick after Start adds one second, and the text shows hours, minutes and seconds within the
// day. From a full day on, the day count follows in parentheses. 2 × 86400 + 3661 ticks thus gives
// 01:01:01 with (2).
TEST(CallDurationTest, CountsSecondsMinutesHoursAndDays) {
    struct Case {
        long ticks;
        const char* text;
    };
    const Case cases[] = {
        {1, "Calling 00:00:01"},          {59, "Calling 00:00:59"},
        {60, "Calling 00:01:00"},         {3599, "Calling 00:59:59"},
        {3600, "Calling 01:00:00"},       {86399, "Calling 23:59:59"},
        {86400, "Calling 00:00:00 (1))"}, {2 * 86400 + 3661, "Calling 01:01:01 (2))"},
    };
    for (const Case& c : cases) {
        app::CallDurationClock clock;
        clock.Start();
        std::string text;
        for (long i = 0; i < c.ticks; ++i) text = clock.Tick();
        EXPECT_EQ(text, c.text) << c.ticks << " ticks";
    }
}

// Start discards the 125 earlier ticks, so the next Tick reads one second.
TEST(CallDurationTest, StartBeginsAgainFromZero) {
    app::CallDurationClock clock;
    for (int i = 0; i < 125; ++i) clock.Tick();
    clock.Start();
    EXPECT_EQ(clock.Tick(), "Calling 00:00:01");
}

// Lookup takes three country digits and two or three network digits. Unknown codes, a neighbouring
// code, all-empty slots, a single network digit and a non-digit value all give an empty name.
TEST(OperatorTableTest, LooksUpByCountryAndNetworkDigits) {
    struct Case {
        uint8_t mcc[3];
        uint8_t mnc[3];
        const char* name;
    };
    const Case cases[] = {
        {{9, 9, 9}, {7, 7, E}, "Ondrel"},          // the operator's own network
        {{4, 5, 0}, {0, 8, E}, "KT"},              // two-digit network code
        {{3, 0, 2}, {2, 2, 0}, "Telus Mobility"},  // three-digit network code
        {{0, 0, 1}, {0, 1, E}, ""},                // not in the table
        {{9, 9, 9}, {7, 8, E}, ""},                // neighbour of a known code
        {{E, E, E}, {E, E, E}, ""},                // no network at all
        {{9, 9, 9}, {7, E, E}, ""},                // one network digit
        {{9, 9, 0xA}, {7, 7, E}, ""},              // not a digit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(modem::LookupOperatorName(c.mcc, c.mnc), c.name)
            << int(c.mcc[0]) << int(c.mcc[1]) << int(c.mcc[2]) << "/" << int(c.mnc[0])
            << int(c.mnc[1]) << int(c.mnc[2]);
    }
}

// The six slots are the three country digits followed by the three network digits.
TEST(OperatorTableTest, NetworkNameReadsTheSixSlotsOfTheStatusReply) {
    const uint8_t home[6] = {9, 9, 9, 7, 7, E};
    const uint8_t unknown[6] = {0, 0, 1, 0, 1, E};
    EXPECT_EQ(modem::LookupNetworkName(home), "Ondrel");
    EXPECT_EQ(modem::LookupNetworkName(unknown), "");
}

// The table holds more than 500 rows. Every short name is 2 to 23 printable ASCII characters, and
// each row must come before the next by CodeBefore.
TEST(OperatorTableTest, RowsAreUniqueAndNamesShortPrintableAscii) {
    const auto table = modem::OperatorTable();
    ASSERT_GT(table.size(), 500u);
    for (size_t i = 0; i < table.size(); ++i) {
        const std::string name = table[i].shortName;
        EXPECT_GE(name.size(), 2u) << table[i].mcc << "/" << table[i].mnc;
        EXPECT_LE(name.size(), 23u) << name;
        for (char ch : name) EXPECT_TRUE(ch >= ' ' && ch <= '~') << name;
        if (i > 0) {
            EXPECT_TRUE(modem::CodeBefore(table[i - 1], table[i])) << name;
        }
    }
}

// Digits print as characters, an empty slot as a space and a zero digit as '0'.
TEST(HomeIndicatorTest, NetworkCodeTextShowsEmptySlotsAsSpaces) {
    EXPECT_EQ(app::NetworkCodeText({4, 5, 0, 0, 8, E}), "45008 ");
    EXPECT_EQ(app::NetworkCodeText({9, 9, 9, 7, 7, 0}), "999770");
}

// An invalid network list gives mode 4 and zeroes the signal. No system, or five zeros in the
// code, gives mode 4, and system mode 3 gives mode 3. Class 0 counts the operator network as home,
// even with a third network digit, and class 2 does not. Classes 1 and 4 count the USIM's network
// as home. Classes 5 and 9 give no mode.
TEST(HomeIndicatorTest, DecidesHomeOtherOrNoNetwork) {
    const app::NetworkDigits kHome = {9, 9, 9, 7, 7, E};
    const app::NetworkDigits kOther = {4, 5, 0, 0, 8, E};
    const app::NetworkDigits kUsimHome = {4, 5, 0, 0, 5, E};
    struct Case {
        const char* name;
        bool listValid;
        uint8_t sysMode;
        app::NetworkDigits serving;
        int usimClass;
        std::optional<int> mode;
        bool signalToZero;
    };
    const Case cases[] = {
        {"search under way", false, 5, kHome, 0, 4, true},
        {"no system", true, 0, kHome, 0, 4, false},
        {"system mode 3", true, 3, kHome, 0, 3, false},
        {"00000 in the code", true, 5, {0, 0, 0, 0, 0, E}, 0, 4, false},
        {"00000 behind a digit", true, 5, {1, 0, 0, 0, 0, 0}, 0, 4, false},
        {"class 0, operator network", true, 5, kHome, 0, 1, false},
        {"class 0, three-digit code holding it", true, 5, {9, 9, 9, 7, 7, 1}, 0, 1, false},
        {"class 0, another network", true, 5, kOther, 0, 2, false},
        {"class 1, the USIM's network", true, 5, kUsimHome, 1, 1, false},
        {"class 4, the USIM's network", true, 5, kUsimHome, 4, 1, false},
        {"class 2, the operator network is not home", true, 5, kHome, 2, 2, false},
        {"class 5 leaves it", true, 5, kHome, 5, std::nullopt, false},
        {"class 9 leaves it", true, 5, kOther, 9, std::nullopt, false},
    };
    for (const Case& c : cases) {
        app::HomeIndicatorInputs in;
        in.networkListValid = c.listValid;
        in.sysMode = c.sysMode;
        in.servingNetwork = c.serving;
        in.usimNetworkClass = c.usimClass;
        in.usimHomeNetwork = kUsimHome;
        const app::HomeIndicatorDecision decision = app::DecideHomeIndicator(in);
        EXPECT_EQ(decision.networkMode, c.mode) << c.name;
        EXPECT_EQ(decision.signalToZero, c.signalToZero) << c.name;
    }
}

}  // namespace
