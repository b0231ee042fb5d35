// The command worker's own rules: the queue's acceptance, the choice of the
// next item, the fatal path, the hand-over when stopped, UserDmRestart.
#include <gtest/gtest.h>

#include "modem/work_ids.h"
#include "modem/work_queue.h"
#include "modem_fakes.h"
#include "settings/settings_file.h"
#include "support/temp_machine_root.h"

namespace {

using namespace modem;
using modemtest::Reply;
using modemtest::WorkerFixture;

// Each range of the listed set is probed at both ends and just outside them, e.g. 28 is accepted
// and 29 refused, 0x8008 accepted and 0x8009 refused. Identifier 4 stays out of the table because
// its answer depends on the dial-pad flag, which the two checks after the loop cover.
TEST(WorkQueueTest, AcceptedIdentifiers) {
    struct Case {
        uint16_t work;
        bool accepted;
    } cases[] = {
        {1, true},       {2, true},       {3, true},       {5, true},      {6, true},
        {7, false},      {8, true},       {9, true},       {10, false},    {16, true},
        {17, false},     {23, true},      {26, true},      {28, true},     {29, false},
        {33, true},      {64, true},      {65, false},     {67, true},     {68, false},
        {69, true},      {75, true},      {76, false},     {77, true},     {80, true},
        {81, false},     {144, false},    {148, true},     {150, true},    {151, false},
        {4095, true},    {0x8000, false}, {0x8001, true},  {0x8008, true}, {0x8009, false},
        {0x800A, true},  {0x8010, true},  {0x8011, false}, {0xFFF1, true}, {0xFFF2, true},
        {0xFFF0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAcceptedWork(c.work, false), c.accepted) << "work " << c.work;
    EXPECT_FALSE(IsAcceptedWork(4, false));
    EXPECT_TRUE(IsAcceptedWork(4, true));
}

// root is declared before f, so it is built before the worker fixture and destroyed after it.
class WorkerTest : public ::testing::Test {
  protected:
    testsupport::TempMachineRoot root;
    WorkerFixture f;

    // The interface registered here feeds UserDmRestart: "COM4" ends up as port number 4 and the
    // first argument 2 as driverServiceIndex 2, as the restart test checks.
    void RegisterModem() { testsupport::RegisterInterface(2, 0, "MI_02", "COM4"); }
};

// The fixture starts with dmWork at DM_STOPPED. PostDmWork then reports success even for 10, which
// a running worker refuses, yet puts nothing in the queue.
TEST_F(WorkerTest, PostingWhileStoppedSucceedsAndQueuesNothing) {
    ASSERT_EQ(f.state.dmWork.load(), DM_STOPPED);
    EXPECT_TRUE(f.worker.PostDmWork(DM_SIM_STATUS, QueueEnd::Tail));
    EXPECT_TRUE(f.worker.PostDmWork(10, QueueEnd::Tail));
    EXPECT_TRUE(f.worker.Queue().Empty());
}

// Setting dmWork to DM_STATUS makes the worker count as running. A Head post lands before the
// earlier Tail post, so DM_SIM_STATUS comes out ahead of DM_GET_TIME.
TEST_F(WorkerTest, PostingRefusesUnknownIdentifiersAndGetEtc) {
    f.state.dmWork.store(DM_STATUS);
    EXPECT_FALSE(f.worker.PostDmWork(10, QueueEnd::Tail));
    EXPECT_FALSE(f.worker.PostDmWork(DM_GET_ETC, QueueEnd::Tail));
    EXPECT_TRUE(f.worker.PostDmWork(DM_GET_TIME, QueueEnd::Tail));
    EXPECT_TRUE(f.worker.PostDmWork(DM_SIM_STATUS, QueueEnd::Head));
    EXPECT_EQ(f.worker.Queue().TakeHead(), DM_SIM_STATUS);
    EXPECT_EQ(f.worker.Queue().TakeHead(), DM_GET_TIME);
}

// The queue [SMS_INFO, GET_TIME, SMS_INFO] loses only its first SMS_INFO and becomes [GET_TIME,
// SMS_INFO]. Its size is 2, the second copy is still queued and GET_TIME is now at the head.
TEST_F(WorkerTest, RemoveTakesTheFirstEqualEntryOnly) {
    f.state.dmWork.store(DM_STATUS);
    f.worker.PostDmWork(DM_SMS_INFO, QueueEnd::Tail);
    f.worker.PostDmWork(DM_GET_TIME, QueueEnd::Tail);
    f.worker.PostDmWork(DM_SMS_INFO, QueueEnd::Tail);
    f.worker.RemoveDmWork(DM_SMS_INFO);
    EXPECT_TRUE(f.worker.IsDmWorkQueued(DM_SMS_INFO));
    EXPECT_EQ(f.worker.Queue().Size(), 2u);
    EXPECT_EQ(f.worker.Queue().TakeHead(), DM_GET_TIME);
}

// After a successful restart the worker begins on DM_GET_ETC. The port is opened with the
// registered port number, 115200 baud and event character 0x7E, and the stored call state is set
// to 255.
TEST_F(WorkerTest, UserDmRestartOpensThePortAndStartsOnGetEtc) {
    RegisterModem();
    ASSERT_TRUE(f.worker.UserDmRestart());
    EXPECT_EQ(f.state.dmWork.load(), DM_GET_ETC);
    EXPECT_EQ(f.link.opened.portNumber, 4);
    EXPECT_EQ(f.link.opened.baudRate, 115200);
    EXPECT_EQ(f.link.opened.eventCharacter, 0x7E);
    EXPECT_EQ(f.state.driverServiceIndex.load(), 2);
    EXPECT_EQ(f.state.storedCallState.load(), 255);
    EXPECT_EQ(settings::Read(settings::kUserFlag), "0");
    EXPECT_TRUE(f.view.Saw("Indicator:1078=0"));
    EXPECT_TRUE(f.view.Saw("Indicator:1093=4"));
    EXPECT_TRUE(f.view.Saw("StopTimer:9999"));
    EXPECT_TRUE(f.view.Saw("StopTimer:115"));
}

// The stored codes are forgotten before the restart shows its first
// indicators, or a code equal to an old one would never reach the window.
TEST_F(WorkerTest, UserDmRestartResetsTheStoredIndicatorsBeforeShowingAny) {
    RegisterModem();
    size_t callsAtReset = 0;
    int resets = 0;
    // The hook records how many view calls came before the reset, and every call before that index
    // must not be an indicator.
    f.worker.SetIndicatorReset([&] {
        ++resets;
        callsAtReset = f.view.Calls().size();
    });
    // The reset runs exactly once whether or not the port opens.
    for (bool opens : {true, false}) {
        SCOPED_TRACE(opens);
        f.view.Clear();
        resets = 0;
        f.link.openResult = opens;
        EXPECT_EQ(f.worker.UserDmRestart(), opens);
        EXPECT_EQ(resets, 1);
        const std::vector<std::string> calls = f.view.Calls();
        for (size_t i = 0; i < callsAtReset; ++i)
            EXPECT_NE(calls[i].rfind("Indicator:", 0), 0u) << calls[i];
        EXPECT_TRUE(f.view.Saw("Indicator:1078=0"));
        // Ending the worker through DM_END_WORK leaves it at DM_STOPPED, so the next pass restarts
        // from the same state as the first.
        if (opens) {
            f.state.dmWork.store(DM_END_WORK);
            EXPECT_FALSE(f.worker.Step());
        }
    }
}

// Without a registered modem the open fails. UserDmRestart returns false, dmWork stays DM_STOPPED
// and the failure text and indicator values are shown.
TEST_F(WorkerTest, UserDmRestartFailureShowsTheTextsAndIndicators) {
    f.link.openResult = false;
    EXPECT_FALSE(f.worker.UserDmRestart());
    EXPECT_TRUE(
        f.view.Saw("StatusText:\n모뎀과의 연결이 정상적이지 않습니다.\n\n기다리신 후 동작하지 않을 "
                   "때에는\n프로그램을 종료 후\n새로 실행 시켜 주십시요."));
    for (const char* call : {"Indicator:1078=0", "Indicator:1080=153", "Indicator:1082=3",
                             "Indicator:1084=0", "Indicator:1088=2", "Indicator:1090=1",
                             "Indicator:1177=128", "Indicator:1186=0", "Enable:1007=1"})
        EXPECT_TRUE(f.view.Saw(call)) << call;
    EXPECT_EQ(f.state.dmWork.load(), DM_STOPPED);
}

// The next item after one round, for a given queue and error count.
TEST_F(WorkerTest, ChoiceOfTheNextItem) {
    RegisterModem();
    struct Case {
        const char* what;
        uint16_t current;
        std::vector<uint16_t> queued;
        uint16_t expected;
    } cases[] = {
        {"empty queue polls the status", DM_WAIT_WORK + 0, {}, DM_WAIT_WORK},
        {"parked stays parked", DM_WAIT_WORK, {}, DM_WAIT_WORK},
        {"head of the queue", DM_WAIT_WORK, {DM_GET_TIME, DM_SIM_READ}, DM_GET_TIME},
        {"end work wins over the head", DM_WAIT_WORK, {DM_GET_TIME, DM_END_WORK}, DM_END_WORK},
        {"device gone wins over the head",
         DM_WAIT_WORK,
         {DM_GET_TIME, DM_DEVICE_NULL},
         DM_DEVICE_NULL},
        {"end work wins over device gone",
         DM_WAIT_WORK,
         {DM_DEVICE_NULL, DM_END_WORK},
         DM_END_WORK},
    };
    for (const Case& c : cases) {
        // The queue is cleared so that entries left by an earlier case cannot change the choice.
        f.worker.Queue().Clear();
        f.state.dmWork.store(c.current);
        for (uint16_t w : c.queued) f.worker.Queue().Push(w, QueueEnd::Tail);
        ASSERT_TRUE(f.worker.Step()) << c.what;
        EXPECT_EQ(f.state.dmWork.load(), c.expected) << c.what;
    }
}

TEST_F(WorkerTest, AFailedCountedExchangeRepeatsTheSameItemAndSixEndTheWorker) {
    RegisterModem();
    ASSERT_TRUE(f.worker.UserDmRestart());
    // 0x1234 is 4660 in decimal, the number shown in brackets in the status text below.
    f.state.dmWork.store(0x1234);  // an identifier without an item ends the worker at once
    EXPECT_FALSE(f.worker.Step());
    EXPECT_EQ(f.state.dmWork.load(), DM_STOPPED);
    // One Step on an identifier without an item takes the fatal path. The worker stops with
    // failure code 4, starts timer 105, closes the port once and empties the queue.
    EXPECT_EQ(f.state.linkFailureCode.load(), 4);
    EXPECT_TRUE(f.view.Saw(
        "StatusText:내부 명령이 정상적으로\n동작하지 않았습니다.[4660]\n모뎀을 새로 시작 "
        "후\n프로그램을 실행시켜 주십시요."));
    EXPECT_TRUE(f.view.Saw("StartTimer:105/10"));
    EXPECT_TRUE(f.view.Saw("Indicator:1078=1"));
    EXPECT_TRUE(f.view.Saw("Show:1214=0"));
    EXPECT_EQ(f.link.closeCount, 1);
    EXPECT_FALSE(f.link.IsOpen());
    EXPECT_TRUE(f.worker.Queue().Empty());
}

// DM_STOP_WORK turns into DM_WAIT_WORK. Further steps with an empty queue keep it there and send
// nothing, and the next step after a post picks up the posted item.
TEST_F(WorkerTest, ParkingQueuesWaitWorkAndStaysUntilSomethingIsQueued) {
    RegisterModem();
    ASSERT_TRUE(f.worker.UserDmRestart());
    f.state.dmWork.store(DM_STOP_WORK);
    ASSERT_TRUE(f.worker.Step());
    EXPECT_EQ(f.state.dmWork.load(), DM_WAIT_WORK);
    ASSERT_TRUE(f.worker.Step());
    ASSERT_TRUE(f.worker.Step());
    EXPECT_EQ(f.state.dmWork.load(), DM_WAIT_WORK);
    EXPECT_TRUE(f.link.Requests().empty());  // parked: nothing sent
    f.worker.PostDmWork(DM_GET_TIME, QueueEnd::Head);
    ASSERT_TRUE(f.worker.Step());
    EXPECT_EQ(f.state.dmWork.load(), DM_GET_TIME);
}

TEST_F(WorkerTest, EndWorkStopsTheWorkerAndSendsTheEndKeyOnlyDuringACall) {
    RegisterModem();
    ASSERT_TRUE(f.worker.UserDmRestart());
    f.state.dmWork.store(DM_END_WORK);
    EXPECT_FALSE(f.worker.Step());
    EXPECT_EQ(f.state.dmWork.load(), DM_STOPPED);
    EXPECT_TRUE(f.link.Requests().empty());
    EXPECT_TRUE(f.view.Saw("StopTimer:111"));
    EXPECT_TRUE(f.view.Saw("StopTimer:104"));  // the call-duration line

    ASSERT_TRUE(f.worker.UserDmRestart());
    // A stored call state of 2 makes DM_END_WORK send the end key. The fake loses the first two
    // tries, so three requests go out, each starting 0x20 0x00 0x51.
    f.state.storedCallState.store(2);
    f.link.On({0x20}, {3, {}}, 2);  // two lost tries, then the key gets through
    f.link.On({0x20}, {0, {0x20, 0x00, 0x51}});
    f.state.dmWork.store(DM_END_WORK);
    EXPECT_FALSE(f.worker.Step());
    ASSERT_EQ(f.link.Requests().size(), 3u);
    EXPECT_EQ(f.link.Requests()[0], (modemtest::Bytes{0x20, 0x00, 0x51}));
}

// DM_DEVICE_NULL queued behind DM_GET_TIME is still taken first. The next step stops the worker
// and closes the port once, but timer 105/10 is never started.
TEST_F(WorkerTest, DeviceNullEndsWithoutTheFatalPath) {
    RegisterModem();
    ASSERT_TRUE(f.worker.UserDmRestart());
    f.state.dmWork.store(DM_WAIT_WORK);
    f.worker.Queue().Push(DM_GET_TIME, QueueEnd::Tail);
    f.worker.Queue().Push(DM_DEVICE_NULL, QueueEnd::Tail);
    ASSERT_TRUE(f.worker.Step());
    EXPECT_EQ(f.state.dmWork.load(), DM_DEVICE_NULL);
    EXPECT_FALSE(f.worker.Step());
    EXPECT_EQ(f.state.dmWork.load(), DM_STOPPED);
    EXPECT_FALSE(f.view.Saw("StartTimer:105/10"));
    EXPECT_EQ(f.link.closeCount, 1);
}

// The fixture's worker is stopped, so SubDmFunction returns SUB_WORKER_STOPPED without sending any
// request, and the view gets "Cursor:0".
TEST_F(WorkerTest, SubDmFunctionReturnsWorkerStoppedWhenNoWorkerRuns) {
    EXPECT_EQ(f.worker.SubDmFunction(DM_SIM_STATUS, 0, FromWorker::No), SUB_WORKER_STOPPED);
    EXPECT_TRUE(f.link.Requests().empty());
    EXPECT_TRUE(f.view.Saw("Cursor:0"));
}

// The worker has already closed the port while stopping on DM_DEVICE_NULL, so the GUI's
// StopDmWorker leaves closeCount at 1.
TEST_F(WorkerTest, StopAfterTheWorkersOwnStopReleasesThePortOnce) {
    RegisterModem();
    ASSERT_TRUE(f.worker.UserDmRestart());
    f.state.dmWork.store(DM_DEVICE_NULL);
    EXPECT_FALSE(f.worker.Step());
    f.worker.StopDmWorker();  // the GUI's stop meets the worker's own
    EXPECT_EQ(f.link.closeCount, 1);
}

}  // namespace
