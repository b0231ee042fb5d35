// How the worker ends when the modem stops answering or leaves: the fatal
// path after six failed exchanges with the main window's restart rule, and
// the orderly end through DM_DEVICE_NULL when the modem is unplugged while
// a reply is awaited.
#include <algorithm>

#include "modem/integration/worker_sim_fixture.h"

namespace integ {
namespace {

using modem::DM_STOPPED;
using zsim::FaultKind;
using zsim::Repeat;

constexpr const char* kInternalCommandFailedPrefix =
    "StatusText:내부 명령이 정상적으로\n동작하지 않았습니다.";

std::string InternalCommandFailed(int work) {
    return std::string(kInternalCommandFailedPrefix) + "[" + std::to_string(work) +
           "]\n모뎀을 새로 시작 후\n프로그램을 실행시켜 주십시요.";
}

int CountLines(const LogCapture& log, const std::string& text) {
    const std::vector<std::string> lines = log.Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
    }));
}

using WorkerFailureSimTest = WorkerSimTest;

TEST_F(WorkerFailureSimTest, SixDroppedRepliesEndTheWorkerAndTheRestartRuleGivesUpAfterTwo) {
    StartSimulator("ready");
    ASSERT_TRUE(worker_.UserDmRestart());
    ASSERT_TRUE(WaitForPolling());

    const uint64_t pollsBefore = CountOf(0xCF, 0x0001);
    simulator_.Faults().Arm(FaultKind::NoReply, Repeat::UntilCleared, 1, 0);
    ASSERT_TRUE(WaitFor([&] { return ReconnectTimerStarts() == 1; }, kSixTimeoutsLimit));
    ASSERT_TRUE(WaitFor([&] { return !worker_.WorkerRunning(); }));

    // The same poll six times, then nothing more: the fatal path.
    EXPECT_EQ(CountOf(0xCF, 0x0001) - pollsBefore, 6u);
    EXPECT_EQ(state_.dmWork.load(), DM_STOPPED);
    EXPECT_EQ(state_.linkFailureCode.load(), 4);
    EXPECT_FALSE(link_.IsOpen());
    EXPECT_TRUE(view_.Saw(InternalCommandFailed(modem::DM_STATUS)));
    EXPECT_TRUE(view_.Saw("StartTimer:105/10"));
    for (const char* indicator : {"Indicator:1078=1", "Indicator:1080=153", "Indicator:1082=3",
                                  "Indicator:1177=128", "Show:1214=0"})
        EXPECT_TRUE(view_.Saw(indicator)) << indicator;
    EXPECT_TRUE(log_.Contains("Com ERROR MAX Retry Work=0x00000001"));
    EXPECT_TRUE(log_.Contains("DM Thread Close (Max Com Error)  "));

    // From here on every reply arrives damaged, which fails each exchange at
    // once instead of after the time-out. Each restart begins afresh with
    // DM_GET_ETC and ends on DM_GET_SERVICE, whose failures count.
    simulator_.Faults().Clear();
    simulator_.Faults().Arm(FaultKind::BadFcs, Repeat::UntilCleared, 1, 0);
    for (int restart = 1; restart <= 2; ++restart) {
        ASSERT_TRUE(FireReconnectTimer()) << restart;
        ASSERT_TRUE(WaitFor([&] { return ReconnectTimerStarts() == restart + 1; })) << restart;
        ASSERT_TRUE(WaitFor([&] { return !worker_.WorkerRunning(); })) << restart;
    }
    EXPECT_TRUE(view_.Saw(InternalCommandFailed(modem::DM_GET_SERVICE)));

    // The third fatal end: the rule restarts no more.
    ASSERT_TRUE(FireReconnectTimer());
    EXPECT_EQ(state_.reconnectCount.load(), 3);
    EXPECT_FALSE(worker_.WorkerRunning());
    EXPECT_FALSE(link_.IsOpen());
    EXPECT_EQ(state_.dmWork.load(), DM_STOPPED);
    EXPECT_EQ(CountOf(0xCF, 0x0018), 3u);  // DM_GET_ETC: the first start and two restarts
    EXPECT_EQ(CountLines(log_, "DM Thread Close (Max Com Error)  "), 3);
}

TEST_F(WorkerFailureSimTest, NoiseThatOverrunsTheReceiveQueueCostsOnePoll) {
    StartSimulator("ready");
    ASSERT_TRUE(worker_.UserDmRestart());
    ASSERT_TRUE(WaitForPolling());

    // A little more noise than the 4096-byte receive queue holds, no flag in
    // it, instead of one reply.
    simulator_.Faults().Arm(FaultKind::Garbage, Repeat::Counted, 1, 4100);
    ASSERT_TRUE(WaitFor([&] { return simulator_.Faults().Armed().empty(); }));
    const uint64_t pollsAfterNoise = CountOf(0xCF, 0x0001);

    // That poll times out; the next ones are answered.
    ASSERT_TRUE(WaitFor([&] { return CountOf(0xCF, 0x0001) >= pollsAfterNoise + 6; }));
    EXPECT_EQ(CountLines(log_, "DM_STATUS Com Error "), 1);
    EXPECT_FALSE(log_.Contains("Com ERROR MAX Retry"));
    EXPECT_TRUE(worker_.WorkerRunning());
    EXPECT_EQ(state_.dmWork.load(), modem::DM_STATUS);
}

TEST_F(WorkerFailureSimTest, UnplugDuringAnAwaitedReplyEndsTheWorkerThroughDeviceNull) {
    StartSimulator("ready");
    const std::set<pid_t> threadsWithoutWorker = ProcessThreads();
    ASSERT_TRUE(worker_.UserDmRestart());
    ASSERT_TRUE(WaitForPolling());

    // The next reply is held back (less than the 3000 ms time-out); once the
    // simulator has taken the fault the worker is waiting for that reply.
    simulator_.Faults().Arm(FaultKind::Delay, Repeat::Counted, 1, 2500);
    ASSERT_TRUE(WaitFor([&] { return simulator_.Faults().Armed().empty(); }));
    ASSERT_TRUE(simulator_.Unplug());
    PostDeviceGone();

    ASSERT_TRUE(WaitFor([&] { return !worker_.WorkerRunning(); }));
    EXPECT_EQ(state_.dmWork.load(), DM_STOPPED);
    EXPECT_FALSE(link_.IsOpen());
    EXPECT_TRUE(log_.Contains("DM Thread Close (Device Null)  "));
    // The awaited exchange failed once; DM_DEVICE_NULL came before a retry.
    EXPECT_EQ(CountLines(log_, "DM_STATUS Com Error "), 1);
    EXPECT_FALSE(log_.Contains("Com ERROR MAX Retry"));
    EXPECT_EQ(CallsStartingWith("StartTimer:105/"), 0);
    EXPECT_EQ(CallsStartingWith(kInternalCommandFailedPrefix), 0);

    // The worker and the port's monitor are gone: no thread is left to spin.
    EXPECT_TRUE(WaitFor([&] {
        const std::set<pid_t> now = ProcessThreads();
        return std::includes(threadsWithoutWorker.begin(), threadsWithoutWorker.end(), now.begin(),
                             now.end());
    }));
}

}  // namespace
}  // namespace integ
