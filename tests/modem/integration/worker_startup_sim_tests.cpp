// The start-up order end to end: what the modem receives, in which order,
// and what the main window is left with; a user command handed over while
// the start-up runs.
#include <algorithm>

#include "modem/integration/worker_sim_fixture.h"

namespace integ {
namespace {

using modem::DM_SIM_STATUS;
using modem::DM_STATUS;
using modem::FromWorker;

// Index of the first request named `name` at or after `from`; the size of
// `names` when there is none.
size_t IndexOf(const std::vector<std::string>& names, const std::string& name, size_t from = 0) {
    auto it = std::find(names.begin() + static_cast<std::ptrdiff_t>(std::min(from, names.size())),
                        names.end(), name);
    return static_cast<size_t>(it - names.begin());
}

std::vector<std::string> Names(const std::vector<zsim::DiagCommand>& commands) {
    std::vector<std::string> names;
    for (const zsim::DiagCommand& command : commands) names.push_back(CommandName(command));
    return names;
}

using WorkerStartupSimTest = WorkerSimTest;

TEST_F(WorkerStartupSimTest, ReadyModemRunsTheStartUpOrderThenPollsTheStatus) {
    StartSimulator("ready");
    ASSERT_TRUE(worker_.UserDmRestart());
    ASSERT_TRUE(WaitForPolling(0, 3));

    // Runs of one command written once: the wait for service may poll more
    // than once, the status poll repeats without end.
    const std::vector<std::string> expected = {
        "CF 18",  // DM_GET_ETC
        "CF 00",  // DM_GET_SERVICE
        "CF 06",  // its DM_SET_APN
        "D2 00",  // DM_SIM_STATUS
        "D2 06",  // DM_SIM_READ
        "D0 08",  // DM_SMS_INFO
        "CF 07",  // DM_GET_OWNER_NUM
        "CF 05",  // DM_GET_INFO_VER
        "D2 09",  // DM_GET_EFSMSP (78): no centre stored yet
        "D0 09",  // its DM_SET_SMS
        "CF 01",  // DM_STATUS_CHECK
        "CF 14",  // DM_GET_TIME
        "CF 01",  // DM_STATUS from here on
    };
    EXPECT_EQ(Collapsed(Requests()), expected);

    EXPECT_TRUE(view_.Saw("StartTimer:9999/1000"));
    for (const char* button : {"Enable:1000=1", "Enable:1002=1", "Enable:1007=1"})
        EXPECT_TRUE(view_.Saw(button)) << button;
    EXPECT_EQ(CallsStartingWith("StartTimer:105/"), 0);
    EXPECT_TRUE(view_.Boxes().empty());
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(WorkerStartupSimTest, UserCommandDuringTheStartUpWaitsBehindItsSteps) {
    StartSimulator("ready");
    ASSERT_TRUE(worker_.UserDmRestart());

    // Handed over at once, while the worker is still on its first step.
    const uint16_t result = worker_.SubDmFunction(DM_SIM_STATUS, 0, FromWorker::No);
    EXPECT_EQ(result, DM_SIM_STATUS);
    ASSERT_TRUE(WaitForPolling(0, 4));

    // The user's card-state request came only after the start-up had read the
    // clock; the worker then ran the status poll posted at the head and went
    // on polling.
    const std::vector<std::string> names = Names(Requests());
    const size_t clockRead = IndexOf(names, "CF 14");
    ASSERT_LT(clockRead, names.size());
    const size_t userRequest = IndexOf(names, "D2 00", clockRead);
    ASSERT_LT(userRequest, names.size());
    const std::vector<std::string> tail(
        names.begin() + static_cast<std::ptrdiff_t>(clockRead),
        names.begin() + static_cast<std::ptrdiff_t>(userRequest + 2));
    EXPECT_EQ(tail, (std::vector<std::string>{"CF 14", "CF 01", "D2 00", "CF 01"}));
    EXPECT_EQ(std::count(names.begin(), names.end(), "D2 00"), 2);  // the start-up's and the user's
    EXPECT_TRUE(WaitFor([&] { return state_.dmWork.load() == DM_STATUS; }));
    EXPECT_TRUE(view_.Saw("Cursor:1"));
    EXPECT_EQ(view_.CallsStartingWith("Cursor:").back(), "Cursor:0");
}

}  // namespace
}  // namespace integ
