// A manual network search and registration, and the return to automatic
// selection, by the worker against the simulated modem.
#include "modem/cf_network_packets.h"
#include "modem/integration/worker_sim_fixture.h"

namespace integ {
namespace {

constexpr const char* kRegistered = "Box:네트워크 접속에 성공하였습니다. ";
constexpr const char* kRegistrationFailed =
    "Box:네트워크 접속에 실패하였습니다.\n네트워크를 다시 검색하여 접속시도하여 주십시요. ";

using WorkerNetworkSimTest = WorkerSimTest;

TEST_F(WorkerNetworkSimTest, ManualSearchListsTheNetworksAndRegistersOnTheChosenOne) {
    StartSimulator(
        "ready", {{"network.networks", "99977:2 99988:1 99966:3"}, {"network.search_polls", "3"}});
    worker_.AttachSettingsView(&view_.settings);
    ASSERT_TRUE(worker_.UserDmRestart());
    ASSERT_TRUE(WaitForPolling());

    // The network page's search: the list goes invalid until it completes.
    state_.networkListValid.store(false);
    ASSERT_TRUE(worker_.PostDmWork(modem::DM_SET_PLMN_INIT, modem::QueueEnd::Head));
    ASSERT_TRUE(worker_.PostDmWork(modem::DM_GET_PLMN_CHECK, modem::QueueEnd::Tail));
    ASSERT_TRUE(WaitFor([&] { return view_.Saw("SendSettings:0x5F7/5"); }));
    EXPECT_TRUE(state_.networkListValid.load());
    EXPECT_TRUE(view_.Saw("InfoLine:검색 진행 : 3"));

    const auto list = modem::cf_network::ToListRecord(state_.Records().plmnList);
    const auto entries = modem::cf_network::ListedEntries(list);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(modem::cf_network::DigitsText(entries[1]), "99988 ");
    EXPECT_EQ(entries[2].status, modem::cf_network::kForbiddenNetwork);

    // Apply with the second line chosen by hand.
    state_.manualNetworkSelection.store(true);
    state_.chosenPlmnEntry.store(1);
    ASSERT_TRUE(worker_.PostDmWork(modem::DM_SET_PLMN_SEL, modem::QueueEnd::Head));
    ASSERT_TRUE(WaitFor([&] { return view_.Saw(kRegistered); }));
    // Status polling goes on.
    const uint64_t polls = CountOf(0xCF, 0x01);
    ASSERT_TRUE(WaitFor([&] { return CountOf(0xCF, 0x01) >= polls + 2; }));
    EXPECT_FALSE(view_.Saw(kRegistrationFailed));

    // The forbidden network refuses the registration.
    state_.chosenPlmnEntry.store(2);
    ASSERT_TRUE(worker_.PostDmWork(modem::DM_SET_PLMN_SEL, modem::QueueEnd::Head));
    ASSERT_TRUE(WaitFor([&] { return view_.Saw(kRegistrationFailed); }));

    // Back to automatic selection (Apply with automatic: command 36, mode 0).
    state_.manualNetworkSelection.store(false);
    const uint64_t selections = CountOf(0xCF, 0x0D);
    ASSERT_TRUE(worker_.PostDmWork(modem::DM_SET_PLMN_SEL, modem::QueueEnd::Head));
    ASSERT_TRUE(WaitFor([&] { return CountOf(0xCF, 0x0D) == selections + 1; }));
    EXPECT_TRUE(worker_.WorkerRunning());
}

}  // namespace
}  // namespace integ
