// The device-presence watch on a machine root's registry: the modem pulled
// while connected, back within the time-out or not, pulled under the PIN
// dialog, and the watch's stop and its registry failures.
#include <algorithm>

#include "presence_fixture.h"

namespace {

using namespace presencetest;
using presence::kPresenceOff;
using presence::kPresenceRemoved;
using presence::kPresenceWatching;

constexpr const char* kRemovedMessage =
    "모뎀이 제거되었습니다. 확인을 누르시면 프로그램은 자동 종료하게 됩니다.\n모뎀을 연결 후 "
    "프로그램을 실행 해 주시기 바랍니다.";

class DevicePresenceTest : public PresenceFixture {
  protected:
    // Pulls the modem and lets the worker stop; returns when the removal
    // has been handled (the close button enabled a second time).
    void PullModem() {
        SetCount(0);
        ASSERT_TRUE(WaitUntil([&] { return Presence() == kPresenceRemoved; }));
        ASSERT_TRUE(
            WaitUntil([&] { return session->Worker().IsDmWorkQueued(modem::DM_DEVICE_NULL); }));
        RunWorkerToItsEnd();
        ASSERT_TRUE(WaitUntil([&] { return CountCalls("Enable:1194=1") >= 2; }));
    }
};

TEST_F(DevicePresenceTest, PulledWhileConnectedThenBackWithinTheTimeOutRestartsEverything) {
    MakeSession();
    session->Start();
    modem::ModemState& state = session->State();
    ASSERT_EQ(Presence(), kPresenceWatching);
    state.ownNumberCount.store(2);
    state.lastSrvStatus.store(2);
    ASSERT_EQ(session->OnConnectButton(), dialup::ConnectOutcome::Posted);
    ASSERT_TRUE(WaitUntil([&] { return state.rasState.load() == dialup::kRasStatus; }));

    PullModem();
    // The worker and the connection are down, the connection hung up.
    EXPECT_EQ(state.dmWork.load(), modem::DM_STOPPED);
    EXPECT_EQ(state.rasState.load(), dialup::kRasEnded);
    EXPECT_EQ(service.HungUp().size(), 1u);
    EXPECT_EQ(state.linkFailureCode.load(), 2);
    // The window without a modem.
    for (const char* call :
         {"Enable:1041=0", "Enable:1000=0", "Enable:1002=0", "Enable:1071=0", "Enable:1038=0",
          "Enable:1007=0", "Enable:1073=0", "Show:1175=0", "DialUpLine:", "Indicator:1080=153",
          "Indicator:1086=129", "Indicator:1093=4"})
        EXPECT_TRUE(Called(call)) << call;
    EXPECT_FALSE(Called("StartTimer:109/500")) << "the window was not in the tray";

    // Back: the worker starts over with the start-up order.
    view.Clear();
    SetCount(1);
    ASSERT_TRUE(WaitUntil([&] { return state.dmWork.load() == modem::DM_GET_ETC; }));
    EXPECT_EQ(Presence(), kPresenceWatching);
    for (const char* call : {"Enable:1041=1", "Show:1175=1", "SendMain:0x5F9/6", "StartTimer:299/200",
                             "StopTimer:9999", "StartTimer:114/1000", "Enable:1000=0"})
        EXPECT_TRUE(Called(call)) << call;
    EXPECT_TRUE(view.Boxes().empty());

    // Watching again: a second pull is noticed too.
    PullModem();
    EXPECT_EQ(state.dmWork.load(), modem::DM_STOPPED);
    session->Stop();
    EXPECT_EQ(Presence(), kPresenceOff);
    EXPECT_FALSE(presence->Running());
}

// The modem stays away: the time-out runs out, or the list changes without it.
struct NoReturnCase {
    const char* name;
    uint32_t removalTimeoutMs;
    bool otherChange;
};

class NoReturnTest : public DevicePresenceTest,
                     public ::testing::WithParamInterface<NoReturnCase> {};

TEST_P(NoReturnTest, ShowsTheRemovalMessageAndEndsTheProgram) {
    presence::PresenceTimings timings = ShortTimings();
    timings.removalTimeoutMs = GetParam().removalTimeoutMs;
    MakeSession(timings);
    window.minimised.store(true);
    session->Start();
    PullModem();
    EXPECT_TRUE(Called("StartTimer:109/500")) << "the window comes out of the tray";
    // Another change of the list, without the modem; repeated, as the watch
    // may not be waiting yet.
    uint32_t touch = 0;
    if (GetParam().otherChange) {
        platform::reg::Key key;
        platform::reg::OpenKey(nullptr, kWatchedKey, platform::reg::kAllAccess, key);
        ASSERT_TRUE(WaitUntil([&] {
            platform::reg::SetDword(key, "NextInstance", ++touch);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return !presence->Running();
        }));
    }
    ASSERT_TRUE(WaitUntil([&] { return !presence->Running(); }));
    ASSERT_EQ(view.Boxes().size(), 1u);
    EXPECT_EQ(view.Boxes()[0].text, kRemovedMessage);
    EXPECT_EQ(view.Boxes()[0].title, "Zanto");
    EXPECT_EQ(view.Boxes()[0].icon, platform::MessageIcon::Information);
    // The program ends after the box was confirmed.
    const std::vector<std::string> calls = view.Calls();
    const auto box = std::find(calls.begin(), calls.end(), std::string("Box:") + kRemovedMessage);
    ASSERT_NE(box, calls.end());
    EXPECT_NE(std::find(box, calls.end(), "StartTimer:112/200"), calls.end());
    EXPECT_EQ(Presence(), kPresenceOff);
    EXPECT_EQ(session->State().dmWork.load(), modem::DM_STOPPED);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoReturnTest,
                         ::testing::Values(NoReturnCase{"TimeOut", 30, false},
                                           NoReturnCase{"ChangeWithoutTheModem", 60000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DevicePresenceTest, PulledUnderThePinDialogClosesTheDialogFirst) {
    MakeSession();
    session->Start();
    window.modalBoxOpen.store(true);
    SetCount(0);
    // The dialog is cancelled while the worker (which waits for it) still
    // runs; only then is the worker awaited.
    ASSERT_TRUE(WaitUntil([&] { return window.Count("CancelModalBox") == 1; }));
    EXPECT_FALSE(window.modalBoxOpen.load());
    EXPECT_NE(session->State().dmWork.load(), modem::DM_STOPPED);
    RunWorkerToItsEnd();
    ASSERT_TRUE(WaitUntil([&] { return CountCalls("Enable:1194=1") >= 2; }));
    EXPECT_EQ(session->State().dmWork.load(), modem::DM_STOPPED);
    EXPECT_EQ(window.Count("CancelModalBox"), 1);
}

TEST_F(DevicePresenceTest, AWorkerParkedByAPowerResetStartsAgainWhenTheModemReturns) {
    MakeSession();
    session->Start();
    // After an unblock the modem resets: the worker stops and waits for the
    // modem to come back.
    session->Worker().StopDmWorker();
    RunWorkerToItsEnd();
    ASSERT_EQ(session->State().dmWork.load(), modem::DM_STOPPED);
    SetCount(0);
    ASSERT_TRUE(WaitUntil([&] { return CountCalls("Enable:1194=1") >= 2; }));
    SetCount(1);
    ASSERT_TRUE(WaitUntil([&] { return session->State().dmWork.load() == modem::DM_GET_ETC; }));
    EXPECT_EQ(Presence(), kPresenceWatching);
}

// The stop ends the watch whether it watches or waits for the modem.
class StopTest : public DevicePresenceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StopTest, EndsTheWatch) {
    MakeSession();
    session->Start();
    if (GetParam()) PullModem();
    // Returns although the watch waits without a time-out (or a long one).
    session->Stop();
    EXPECT_EQ(Presence(), kPresenceOff);
    EXPECT_FALSE(presence->Running());
    EXPECT_TRUE(view.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(States, StopTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Removed" : "Watching"; });

TEST_F(DevicePresenceTest, WithoutADeviceListThereIsNoWatch) {
    // No driver service found at start: nothing to watch.
    MakeSession(ShortTimings(), 5);
    EXPECT_FALSE(presence->StartWatch(presence::StartReason::ProgramStart));
    EXPECT_EQ(Presence(), kPresenceOff);
    // A service without a device list key: the watch ends at once and the
    // program goes on without it.
    session.reset();
    MakeSession(ShortTimings(), 4);
    EXPECT_TRUE(presence->StartWatch(presence::StartReason::ProgramStart));
    ASSERT_TRUE(WaitUntil([&] { return !presence->Running(); }));
    EXPECT_EQ(Presence(), kPresenceOff);
    EXPECT_TRUE(view.Boxes().empty());
}

}  // namespace
