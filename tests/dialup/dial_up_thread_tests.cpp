/*
 * Drives DialUpThread against a scripted fake dial service, a fake view that records each UI call
 * as a string, and a traffic folder with a fixed clock. The fixture builds the thread with fast
 * ticks, or with frozen ones so that only buttons and RasDestroy move it. It marks the modem ready
 * and configures the account; each test calls Start before pressing buttons, and the destructor's
 * RasDestroy stops the thread while the fakes it uses still exist. The tests cover connecting,
 * following and disconnecting with the traffic files, refused and failed dials, adopting another
 * program's connection, recovering an interrupted record, and ending or restarting the thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "dialup/dial_up_thread.h"
#include "dialup/fake_dial_service.h"
#include "dialup/traffic_folder.h"
#include "modem/modem_fakes.h"
#include "modem/work_ids.h"
#include "ras/ras_errors.h"
#include "ras/ras_states.h"
#include "support/log_capture.h"

namespace {

using dialup::ConnectOutcome;
using dialup::DialUpThread;
using dialup::DisconnectOutcome;
using dialuptest::FakeDialService;

// Entry, number, user and password the thread dials with; the first test checks that "user"
// reaches the dial request.
const dialup::DialUpAccount kAccount{"Ondrel NetWork", "*98#", "user", "secret"};
// Fast ticks, so that a test does not wait for the half-second rhythm.
constexpr dialup::DialUpTimings kFast{2, 1, 5000, 2000};
// Ticks that never come: the thread acts only when RasDestroy hurries it.
constexpr dialup::DialUpTimings kFrozen{3600000, 1, 5000, 2000};

// Polls done every 1 ms for up to 20 seconds and returns false on timeout.
bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Encodes a record exactly as the thread should write it, so files can be compared byte for byte.
// Here the duration comes before the byte counts, while SetTraffic takes sent, then received, then
// duration.
std::string Record(int64_t at, uint32_t ms, uint32_t sent, uint32_t received) {
    dialup::TrafficRecord r;
    r.writtenAt = at;
    r.durationMs = ms;
    r.bytesSent = sent;
    r.bytesReceived = received;
    return dialup::EncodeRecord(r);
}

class DialUpThreadTest : public ::testing::Test {
  protected:
    // thread_ is declared after view_, state_ and service_, so they are already built when the
    // initializer list passes them in. Start is left to each test.
    explicit DialUpThreadTest(dialup::DialUpTimings timings = kFast)
        : thread_(dialup::DialUpEnvironment{view_, state_, &service_, timings,
                                            [this] { return folder_.now; }}) {
        state_.usimPresent.store(true);
        state_.ownNumberCount.store(3);
        state_.lastSrvStatus.store(2);
        state_.rasState.store(dialup::kRasLooking);
        thread_.Configure(kAccount, folder_.Path());
    }
    // The body runs before any member is destroyed, so the thread is stopped while the fakes it
    // points at still exist.
    ~DialUpThreadTest() override { thread_.RasDestroy(); }

    int RasState() const { return state_.rasState.load(); }
    // Dials through the connect button and waits until connected.
    ras::ConnectionHandle Connect() {
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // On failure the handle returned is whatever the fake dialled last.
        EXPECT_EQ(thread_.OnConnectButton(), ConnectOutcome::Posted);
        EXPECT_TRUE(WaitUntil([&] { return RasState() == dialup::kRasStatus; }));
        return service_.LastDialled();
    }
    // Waits for both the looking state and the fake's disconnected handle, because either can come
    // first.
    void DisconnectAndWait(ras::ConnectionHandle handle) {
        EXPECT_EQ(thread_.OnDisconnectButton(), DisconnectOutcome::Posted);
        EXPECT_TRUE(WaitUntil(
            [&] { return RasState() == dialup::kRasLooking && !service_.Connected(handle); }));
    }

    testsupport::LogCapture log_;
    dialuptest::TrafficFolder folder_;
    modemtest::FakeView view_;
    modem::ModemState state_;
    FakeDialService service_;
    DialUpThread thread_;
};

class FrozenDialUpThreadTest : public DialUpThreadTest {
  protected:
    FrozenDialUpThreadTest() : DialUpThreadTest(kFrozen) {}
};

// Start hides control 1002. After the connect, 1000 is disabled and hidden, 1002 is shown and
// enabled, timer 101 runs at 5000 ms, and the text ownership flags are clear.
TEST_F(DialUpThreadTest, ConnectFollowDisconnectRecordsTheVolumeAndDeletesTheEntry) {
    ASSERT_TRUE(thread_.Start());
    EXPECT_TRUE(view_.Saw("Show:1002=0"));
    const ras::ConnectionHandle handle = Connect();
    EXPECT_EQ(service_.LastRequest().userName, "user");
    EXPECT_TRUE(view_.Saw("Enable:1000=0"));
    EXPECT_TRUE(view_.Saw("Show:1000=0"));
    EXPECT_TRUE(view_.Saw("Show:1002=1"));
    EXPECT_TRUE(view_.Saw("Enable:1002=1"));
    EXPECT_TRUE(view_.Saw("StatusText:\n\n연결되었습니다.\n잠시 기다려주세요."));
    EXPECT_TRUE(view_.Saw("StartTimer:101/5000"));
    EXPECT_EQ(state_.textOwnership.load(), 0);
    EXPECT_EQ(service_.Entries().count("Ondrel NetWork"), 1u);

    // One day, one hour, one minute and one second online.
    service_.SetTraffic(handle, 2048, 1048577, 90061000);
    // 1048577 received bytes show as 1.0Mbyte on the line and as 1024 kbyte in the tray, and 2048
    // sent bytes as 2 kbyte.
    ASSERT_TRUE(WaitUntil([&] { return view_.Saw("DialUpLine:01)01:01:01  1.0Mbyte"); }));
    EXPECT_TRUE(view_.Saw("TrayTip:Zanto\n수신: 1024 kbyte\n송신: 2 kbyte"));
    // The progress record, stamped with the clock's now, is written while the connection is up.
    ASSERT_TRUE(WaitUntil([&] { return folder_.Exists(dialup::kProgressFile); }));
    EXPECT_EQ(folder_.Bytes(dialup::kProgressFile), Record(folder_.now, 90061000, 2048, 1048577));

    // After the disconnect, the total, month and last files each hold just this one record. The
    // progress file and the entry are gone, timer 101 runs at 2000 ms, control 1000 ends enabled
    // and the counters are back to 0.
    DisconnectAndWait(handle);
    const std::string record = Record(folder_.now, 90061000, 2048, 1048577);
    for (const char* file : {dialup::kTotalFile, dialup::kMonthFile, dialup::kLastFile})
        EXPECT_EQ(folder_.Bytes(file), record) << file;
    EXPECT_FALSE(folder_.Exists(dialup::kProgressFile));
    EXPECT_TRUE(service_.Entries().empty());
    EXPECT_TRUE(view_.Saw("StatusText:\n\n연결을 끊고있습니다...\n..."));
    EXPECT_TRUE(view_.Saw("TrayTip:Zanto"));
    EXPECT_TRUE(view_.Saw("DialUpLine:"));
    EXPECT_TRUE(view_.Saw("StartTimer:101/2000"));
    EXPECT_EQ(view_.CallsStartingWith("Enable:1000").back(), "Enable:1000=1");
    EXPECT_EQ(thread_.Counters().bytesReceived, 0u);
    EXPECT_GE(log_.Find("Save Packet"), 0);
    EXPECT_GE(log_.Find("Ras End Delete Dialup Entry"), 0);
    EXPECT_TRUE(view_.Boxes().empty());
}

// 700 sent bytes with 0 received still saves nothing: the history files and the progress file keep
// what was written during the call, and "Save Packet" is never logged.
TEST_F(DialUpThreadTest, AConnectionThatReceivedNothingLeavesTheFourFilesUnchanged) {
    ASSERT_TRUE(thread_.Start());
    const ras::ConnectionHandle handle = Connect();
    // Written after the start's recovery: what an earlier run left.
    const std::string history = Record(100, 1, 2, 3) + Record(200, 4, 5, 6);
    for (const char* file : {dialup::kTotalFile, dialup::kMonthFile, dialup::kLastFile})
        folder_.Write(file, history);
    const std::string progress = Record(300, 7, 8, 9);
    folder_.Write(dialup::kProgressFile, progress);

    service_.SetTraffic(handle, 700, 0, 5000);
    ASSERT_TRUE(WaitUntil([&] { return view_.Saw("DialUpLine:00:00:05  0byte"); }));
    DisconnectAndWait(handle);
    for (const char* file : {dialup::kTotalFile, dialup::kMonthFile, dialup::kLastFile})
        EXPECT_EQ(folder_.Bytes(file), history) << file;
    EXPECT_EQ(folder_.Bytes(dialup::kProgressFile), progress);
    EXPECT_EQ(log_.Find("Save Packet"), -1);
}

// The scripted dial stops at the authenticate step, so the thread stays in kRasConnect until the
// test marks the connection connected. A disconnect in that state returns Dialling, posts no close
// and leaves control 1002 enabled.
TEST_F(DialUpThreadTest, DisconnectWhileDiallingDoesNothingAndTheDialGoesOn) {
    service_.ScriptDial({{ras::kOpenPort}, {ras::kAuthenticate}});
    ASSERT_TRUE(thread_.Start());
    ASSERT_EQ(thread_.OnConnectButton(), ConnectOutcome::Posted);
    ASSERT_TRUE(WaitUntil([&] {
        return RasState() == dialup::kRasConnect && view_.Saw("StatusText:\n\n사용자 인증 중...");
    }));
    // The status text belongs to the dial-up side while it dials.
    EXPECT_EQ(state_.textOwnership.load() & dialup::kDialUpOwnsStatusText,
              dialup::kDialUpOwnsStatusText);

    EXPECT_EQ(thread_.OnDisconnectButton(), DisconnectOutcome::Dialling);
    EXPECT_FALSE(thread_.Requests().HasRasRequest(dialup::kRasClose));
    EXPECT_FALSE(view_.Saw("Enable:1002=0"));
    EXPECT_GE(log_.Find("OnRasdisconnect Btn RAS_CONNECT Return"), 0);

    service_.SetState(service_.LastDialled(), ras::kConnected);
    EXPECT_TRUE(WaitUntil([&] { return RasState() == dialup::kRasStatus; }));
}

// The state is set to connected without a dial. With frozen ticks nothing takes requests off the
// queue, so the first close stays pending and a second press is refused; the queue holds exactly
// one kRasClose.
TEST_F(FrozenDialUpThreadTest, ASecondDisconnectIsRefusedWhileTheFirstIsPending) {
    ASSERT_TRUE(thread_.Start());
    state_.rasState.store(dialup::kRasStatus);
    EXPECT_EQ(thread_.OnDisconnectButton(), DisconnectOutcome::Posted);
    EXPECT_EQ(thread_.OnDisconnectButton(), DisconnectOutcome::Refused);
    EXPECT_EQ(thread_.Requests().TakeFirst(), dialup::kRasClose);
    EXPECT_EQ(thread_.Requests().TakeFirst(), std::nullopt);
}

TEST_F(DialUpThreadTest, AConnectionMissingOnTheEleventhTickIsClosed) {
    ASSERT_TRUE(thread_.Start());
    const ras::ConnectionHandle handle = Connect();
    // Five ticks without it, then it is back: still followed.
    service_.HideFromEnum(5);
    ASSERT_TRUE(WaitUntil([&] { return service_.HiddenEnumsServed() == 5; }));
    const int seen = service_.EnumCount();
    // Three visible enumerations after the five hidden ones: the connection is still followed and
    // nothing has been hung up.
    ASSERT_TRUE(WaitUntil([&] { return service_.EnumCount() >= seen + 3; }));
    EXPECT_EQ(RasState(), dialup::kRasStatus);
    EXPECT_TRUE(service_.HungUp().empty());

    // Gone for good: the count goes on from five and closes on the eleventh.
    service_.HideFromEnum(-1);
    ASSERT_TRUE(WaitUntil([&] { return !service_.HungUp().empty(); }));
    EXPECT_EQ(service_.HiddenBeforeHangUp(), 11);
    EXPECT_EQ(service_.HungUp().front(), handle);
    EXPECT_TRUE(WaitUntil([&] { return RasState() == dialup::kRasLooking; }));
}

// The fake holds a connection under another entry whose device name contains the maker name. At
// Start the thread adopts it without dialling and follows and hangs it up as its own. No total
// file exists before the disconnect.
TEST_F(DialUpThreadTest, AConnectionOfAnotherProgramIsAdoptedAndHungUpByDisconnect) {
    const auto foreign = service_.AddForeignConnection("Office", "Velmora HSDPA USB Modem");
    // Belongs to the connection that is up: not recovered at the start.
    const std::string progress = Record(300, 7, 8, 9);
    folder_.Write(dialup::kProgressFile, progress);

    ASSERT_TRUE(thread_.Start());
    ASSERT_TRUE(WaitUntil([&] { return RasState() == dialup::kRasStatus; }));
    EXPECT_EQ(service_.DialCount(), 0);
    EXPECT_GE(log_.Find("extern connecting"), 0);
    EXPECT_TRUE(view_.Saw("Show:1002=1"));
    EXPECT_EQ(folder_.Bytes(dialup::kProgressFile), progress);
    EXPECT_FALSE(folder_.Exists(dialup::kTotalFile));

    service_.SetTraffic(foreign, 10, 5000, 3000);
    // 5000 received bytes show as 4kbyte (5000 / 1024 truncates to 4), and 3000 ms as 00:00:03.
    ASSERT_TRUE(WaitUntil([&] { return view_.Saw("DialUpLine:00:00:03  4kbyte"); }));
    DisconnectAndWait(foreign);
    EXPECT_EQ(service_.HungUp(), std::vector<ras::ConnectionHandle>{foreign});
    EXPECT_EQ(folder_.Bytes(dialup::kLastFile), Record(folder_.now, 3000, 10, 5000));
    EXPECT_EQ(service_.DialCount(), 0);
}

// steps script the dial, and startError, 0 in the cases with steps, makes the dial fail before any
// step. shown and extended are the code pair whose text the box must carry.
struct FailedDialCase {
    const char* name;
    std::vector<FakeDialService::Step> steps;
    uint32_t startError;
    uint32_t shown;
    uint32_t extended;
};

// gtest uses this to print the case name in failure output instead of a byte dump.
void PrintTo(const FailedDialCase& c, std::ostream* out) {
    *out << c.name;
}

class FailedDialTest : public DialUpThreadTest,
                       public ::testing::WithParamInterface<FailedDialCase> {};

// Whatever the failure, exactly one information box with the error text appears. The thread
// returns to looking with control 1000 enabled, no entry is left and text ownership is cleared.
TEST_P(FailedDialTest, TheErrorTextIsShownAndTheThreadIsIdleAgain) {
    const FailedDialCase& c = GetParam();
    service_.ScriptDial(c.steps);
    service_.FailDialStart(c.startError);
    ASSERT_TRUE(thread_.Start());
    ASSERT_EQ(thread_.OnConnectButton(), ConnectOutcome::Posted);
    ASSERT_TRUE(WaitUntil([&] { return !view_.Boxes().empty(); }));
    ASSERT_TRUE(WaitUntil([&] { return RasState() == dialup::kRasLooking; }));

    std::string expected;
    ras::GetErrorText(c.shown, c.extended, expected);
    const auto box = view_.Boxes().front();
    EXPECT_EQ(box.text, expected);
    EXPECT_EQ(box.title, "Zanto");
    EXPECT_EQ(box.icon, platform::MessageIcon::Information);
    EXPECT_EQ(view_.Boxes().size(), 1u);
    EXPECT_GE(log_.Find("DialUpNetwork User Ras Thread "), 0);
    EXPECT_EQ(view_.CallsStartingWith("Enable:1000").back(), "Enable:1000=1");
    EXPECT_TRUE(service_.Entries().empty());
    EXPECT_EQ(state_.textOwnership.load(), 0);
}

// In BusyWithExtendedCode the box carries the first error, 676 with extended code 12, not the
// later 678. PortBusyBeforeTheDialStarts has no steps and fails at the start with 633.
INSTANTIATE_TEST_SUITE_P(
    Dials, FailedDialTest,
    ::testing::Values(
        FailedDialCase{"RefusedAccount",
                       {{ras::kOpenPort}, {ras::kAuthenticate}, {ras::kAuthenticate, 691, 0}},
                       0,
                       691,
                       0},
        FailedDialCase{"BusyWithExtendedCode",
                       {{ras::kOpenPort}, {ras::kConnectDevice, 676, 12}, {0, 678, 0}},
                       0,
                       676,
                       12},
        FailedDialCase{"PortBusyBeforeTheDialStarts", {}, 633, 633, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the last progress record is taken: its duration and byte counts (2000, 40, 600) go into one
// total record stamped with the current clock, and the progress file is deleted.
TEST_F(DialUpThreadTest, AtStartTheVolumeOfAnInterruptedConnectionIsRecorded) {
    folder_.Write(dialup::kProgressFile, Record(100, 1000, 20, 300) + Record(200, 2000, 40, 600));
    ASSERT_TRUE(thread_.Start());
    ASSERT_TRUE(WaitUntil([&] { return !folder_.Exists(dialup::kProgressFile); }));
    EXPECT_EQ(folder_.Bytes(dialup::kTotalFile), Record(folder_.now, 2000, 40, 600));
}

// arrange changes the state, the fake or the thread after Start and before the press. outcome is
// what the button must return, and logged, when set, must appear in the log.
struct ConnectRefusal {
    const char* name;
    std::function<void(modem::ModemState&, FakeDialService&, DialUpThread&)> arrange;
    ConnectOutcome outcome;
    const char* logged;  // nullptr: nothing in particular
};

void PrintTo(const ConnectRefusal& c, std::ostream* out) {
    *out << c.name;
}

class ConnectRefusalTest : public FrozenDialUpThreadTest,
                           public ::testing::WithParamInterface<ConnectRefusal> {};

// Frozen ticks keep the thread from acting on its own, and the view is cleared after arrange so
// that only the button's calls count. No refusal may post kRasConnect or disable control 1000;
// only NoAccount shows a warning box.
TEST_P(ConnectRefusalTest, NothingIsPosted) {
    ASSERT_TRUE(thread_.Start());
    GetParam().arrange(state_, service_, thread_);
    view_.Clear();
    EXPECT_EQ(thread_.OnConnectButton(), GetParam().outcome);
    EXPECT_FALSE(thread_.Requests().HasRasRequest(dialup::kRasConnect));
    EXPECT_FALSE(view_.Saw("Enable:1000=0"));
    if (GetParam().logged) {
        EXPECT_GE(log_.Find(GetParam().logged), 0);
    }
    if (GetParam().outcome == ConnectOutcome::NoAccount) {
        ASSERT_EQ(view_.Boxes().size(), 1u);
        EXPECT_EQ(view_.Boxes()[0].text, "인터넷에 연결하기위한 서비스 번호를 입력 하십시요.");
        EXPECT_EQ(view_.Boxes()[0].title, "Zanto");
        EXPECT_EQ(view_.Boxes()[0].icon, platform::MessageIcon::Warning);
    } else {
        EXPECT_TRUE(view_.Boxes().empty());
    }
}

// Service status 2 from the fixture lets a connect through, while 1 and 3 are ignored, as are a
// missing USIM, no own numbers and a network search in progress.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ConnectRefusalTest,
    ::testing::Values(
        ConnectRefusal{"NoUsim", [](auto& s, auto&, auto&) { s.usimPresent.store(false); },
                       ConnectOutcome::Ignored, nullptr},
        ConnectRefusal{"NotActivated", [](auto& s, auto&, auto&) { s.ownNumberCount.store(0); },
                       ConnectOutcome::Ignored, nullptr},
        ConnectRefusal{"ServiceBelowTwo", [](auto& s, auto&, auto&) { s.lastSrvStatus.store(1); },
                       ConnectOutcome::Ignored, nullptr},
        ConnectRefusal{"NoService", [](auto& s, auto&, auto&) { s.lastSrvStatus.store(3); },
                       ConnectOutcome::Ignored, nullptr},
        ConnectRefusal{"NetworkSearch",
                       [](auto& s, auto&, auto&) { s.dmWork.store(modem::DM_GET_PLMN_READ); },
                       ConnectOutcome::Ignored, nullptr},
        ConnectRefusal{"AlreadyConnected",
                       [](auto& s, auto&, auto&) { s.rasState.store(dialup::kRasStatus); },
                       ConnectOutcome::NotLooking, "Not Ras LOOKINg Return"},
        ConnectRefusal{"NoAccountAtAll",
                       [](auto&, auto&, DialUpThread& t) {
                           // Every account field but the entry is empty, and so is the folder
                           // path.
                           t.Configure({"Ondrel NetWork", "", "", ""}, {});
                       },
                       ConnectOutcome::NoAccount, nullptr},
        ConnectRefusal{"NoModemAmongTheDevices",
                       [](auto&, FakeDialService& f, auto&) {
                           // The only device has the maker name in the wrong case, which
                           // IsModemDevice refuses, so creating the entry fails.
                           f.SetDevices({{"modem", "VELMORA HSDPA USB Modem", "COM4"}});
                       },
                       ConnectOutcome::EntryFailed, "CreateDialUpEntry() Fail"}),
    [](const auto& info) { return std::string(info.param.name); });

// With the dial pad open, connect asks the view to close its panels and puts kRasConnect ahead of
// the kRasLooking request already queued at the tail.
TEST_F(FrozenDialUpThreadTest, ConnectWithTheDialPadOpenClosesItAndPostsTheDialFirst) {
    ASSERT_TRUE(thread_.Start());
    state_.dialPadOpen.store(true);
    thread_.Requests().PostRasRequest(dialup::kRasLooking, dialup::QueueEnd::Tail);
    EXPECT_EQ(thread_.OnConnectButton(), ConnectOutcome::Posted);
    EXPECT_TRUE(view_.Saw("ClosePanels"));
    EXPECT_TRUE(view_.Saw("Enable:1000=0"));
    EXPECT_EQ(thread_.Requests().TakeFirst(), dialup::kRasConnect);
}

// RasDestroy while connected hangs up, saves the volume as one total record, sets the state to
// kRasEnded and stops the thread.
TEST_F(DialUpThreadTest, RasDestroyWhileConnectedHangsUpRecordsAndEndsTheThread) {
    ASSERT_TRUE(thread_.Start());
    const ras::ConnectionHandle handle = Connect();
    service_.SetTraffic(handle, 1, 2048, 1000);
    // Waiting for the 2kbyte line (2048 received) shows that the traffic was read before the
    // thread is destroyed.
    ASSERT_TRUE(WaitUntil([&] { return view_.Saw("DialUpLine:00:00:01  2kbyte"); }));
    thread_.RasDestroy();
    EXPECT_EQ(RasState(), dialup::kRasEnded);
    EXPECT_FALSE(thread_.Running());
    EXPECT_FALSE(service_.Connected(handle));
    EXPECT_EQ(folder_.Bytes(dialup::kTotalFile), Record(folder_.now, 1000, 1, 2048));
    EXPECT_GE(log_.Find("RasDestroy Start "), 0);
    EXPECT_GE(log_.Find("Ras Thread Close 1"), 0);
    EXPECT_GE(log_.Find("RasDestroy End "), 0);
    // Not "disconnecting": the program ends.
    EXPECT_FALSE(view_.Saw("StatusText:\n\n연결을 끊고있습니다...\n..."));
    thread_.RasDestroy();  // a second call finds nothing to end
}

// The state claims connected without any connection. Restart still ends the running thread, logged
// as a close, and leaves a new running thread in the looking state.
TEST_F(FrozenDialUpThreadTest, RestartEndsTheThreadAndStartsAnIdleOne) {
    ASSERT_TRUE(thread_.Start());
    state_.rasState.store(dialup::kRasStatus);
    EXPECT_TRUE(thread_.Restart());
    EXPECT_TRUE(thread_.Running());
    EXPECT_EQ(RasState(), dialup::kRasLooking);
    EXPECT_GE(log_.Find("Ras Thread Close 1"), 0);
}

// Without a dial service, Start fails and logs it, no thread runs, both buttons return NoClient,
// and RasDestroy must still be callable.
TEST(DialUpWithoutServiceTest, NoClientNoThreadAndTheButtonsDoNothing) {
    testsupport::LogCapture log;
    modemtest::FakeView view;
    modem::ModemState state;
    state.usimPresent.store(true);
    state.ownNumberCount.store(1);
    state.lastSrvStatus.store(2);
    DialUpThread thread(dialup::DialUpEnvironment{view, state, nullptr, kFast});
    thread.Configure(kAccount, {});
    EXPECT_FALSE(thread.Start());
    EXPECT_GE(log.Find("Ras userinitinstance() error "), 0);
    EXPECT_FALSE(thread.Running());
    EXPECT_EQ(thread.OnConnectButton(), ConnectOutcome::NoClient);
    EXPECT_EQ(thread.OnDisconnectButton(), DisconnectOutcome::NoClient);
    thread.RasDestroy();
}

}  // namespace
