// The network page's engine side: the search start, the result lines and
// the applied choice.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "modem/network_selection.h"
#include "modem_fakes.h"
#include "settings/settings_file.h"
#include "support/temp_machine_root.h"

namespace {

using namespace modem;
using modemtest::WorkerFixture;

// The first three digits go into the entry's country field and the last three into its network
// field.
cf_network::PlmnEntry Entry(std::array<uint8_t, 6> digits, uint8_t status) {
    cf_network::PlmnEntry entry{};
    entry.status = status;
    std::copy(digits.begin(), digits.begin() + 3, entry.country);
    std::copy(digits.begin() + 3, digits.end(), entry.network);
    return entry;
}

// Stores count low byte first and copies the entries in order; count need not match the entries
// given, so tests can claim more or fewer than are filled in.
std::array<uint8_t, kPlmnListRecordSize> ListOf(uint32_t count,
                                                const std::vector<cf_network::PlmnEntry>& entries) {
    cf_network::PlmnListRecord record{};
    StoreLe32(record.count, count);
    for (size_t i = 0; i < entries.size(); ++i) record.entries[i] = entries[i];
    std::array<uint8_t, kPlmnListRecordSize> bytes{};
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

class NetworkSelectionTest : public ::testing::Test {
  protected:
    testsupport::TempMachineRoot root;
    WorkerFixture f;

    NetworkSelectionTest() { f.state.dmWork.store(DM_STATUS); }
    std::vector<uint16_t> Queued() {
        return f.worker.Queue().Locked([](std::deque<uint16_t>& items) {
            return std::vector<uint16_t>(items.begin(), items.end());
        });
    }
};

TEST(NetworkListLineTest, DigitsStatusAndOperatorName) {
    // A digit of 15 marks an unused digit place; it prints as a space, as the first case shows.
    constexpr uint8_t F = 15;
    struct Case {
        std::array<uint8_t, 6> digits;
        uint8_t status;
        const char* line;
    } cases[] = {
        // A two-digit network code: five digits and a space, looked up as 77.
        {{9, 9, 9, 7, 7, F}, 2, "[99977 ]    Ondrel"},
        {{4, 5, 0, 0, 5, F}, 3, "[45005 ](x) SK Telecom"},
        {{4, 5, 0, 0, 0, 8}, 1, "[450008]    KT"},
        // Not in the table: the brackets and no name.
        {{1, 2, 3, 4, 5, 6}, 1, "[123456]    "},
        {{1, 2, 3, 4, 5, 6}, 3, "[123456](x) "},
    };
    for (const Case& c : cases) EXPECT_EQ(NetworkListLine(Entry(c.digits, c.status)), c.line);
}

TEST(NetworkListLineTest, AtMostFiveLinesWhateverTheCount) {
    const auto entry = Entry({9, 9, 9, 7, 7, 15}, 2);
    // Lines follow the stored count but never go beyond five: a count of 0 gives none, and
    // 0xFFFFFFFF is capped at five.
    EXPECT_EQ(NetworkListLines(ListOf(2, {entry, entry})).size(), 2u);
    EXPECT_EQ(NetworkListLines(ListOf(0, {entry})).size(), 0u);
    EXPECT_EQ(NetworkListLines(ListOf(0xFFFFFFFF, {entry})).size(), 5u);
}

TEST_F(NetworkSelectionTest, SearchStartInvalidatesTheListAndQueuesBothEnds) {
    // An item already queued shows where the search items go: init at the head, the check at the
    // tail.
    f.worker.Queue(DM_GET_TIME, QueueEnd::Tail);
    StartNetworkSearch(f.worker);
    EXPECT_FALSE(f.state.networkListValid.load());
    EXPECT_TRUE(f.view.Saw("Indicator:1093=4"));
    EXPECT_TRUE(f.view.Saw("Indicator:1080=0"));
    EXPECT_EQ(Queued(), (std::vector<uint16_t>{DM_SET_PLMN_INIT, DM_GET_TIME, DM_GET_PLMN_CHECK}));
    // Starting a search waits at least 200 ms on the fixture clock.
    EXPECT_GE(f.clock.NowMs(), 200u);
}

TEST_F(NetworkSelectionTest, ManualChoiceWithoutALineStoresNothing) {
    f.state.chosenPlmnEntry.store(3);
    // Without a line, the stored entry, the mode and the settings file are all left as they were.
    EXPECT_EQ(ApplyNetworkChoice(f.worker, NetworkChoice::Manual, std::nullopt),
              ChoiceOutcome::NoLineChosen);
    EXPECT_TRUE(f.worker.Queue().Empty());
    EXPECT_EQ(f.state.chosenPlmnEntry.load(), 3);
    EXPECT_FALSE(f.state.manualNetworkSelection.load());
    EXPECT_EQ(settings::Read(settings::kManualNetworkSelection), "0");
}

TEST_F(NetworkSelectionTest, ChoicesStoreTheModeQueueTheSelectionAndWriteTheSetting) {
    EXPECT_EQ(ApplyNetworkChoice(f.worker, NetworkChoice::Manual, 2), ChoiceOutcome::Queued);
    EXPECT_EQ(f.state.chosenPlmnEntry.load(), 2);
    EXPECT_TRUE(f.state.manualNetworkSelection.load());
    // The settings file holds the mode as "1" or "0".
    EXPECT_EQ(settings::Read(settings::kManualNetworkSelection), "1");
    EXPECT_EQ(Queued(), std::vector<uint16_t>{DM_SET_PLMN_SEL});

    // Automatic keeps the chosen entry: its digits go out with mode 0.
    EXPECT_EQ(ApplyNetworkChoice(f.worker, NetworkChoice::Automatic, std::nullopt),
              ChoiceOutcome::Queued);
    EXPECT_EQ(f.state.chosenPlmnEntry.load(), 2);
    EXPECT_FALSE(f.state.manualNetworkSelection.load());
    EXPECT_EQ(settings::Read(settings::kManualNetworkSelection), "0");
    // Each choice adds one more selection at the tail; nothing here takes the first one off the
    // queue.
    EXPECT_EQ(Queued(), (std::vector<uint16_t>{DM_SET_PLMN_SEL, DM_SET_PLMN_SEL}));
}

}  // namespace
