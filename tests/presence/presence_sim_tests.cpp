// The device-presence watch with the worker and the dial-up thread on the
// simulated modem: pulled while connected and put back, pulled for good,
// pulled under the PIN dialog, and a power reset that the watch turns into
// a restart.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "dialup/traffic_files.h"
#include "modem/modem_fakes.h"
#include "modem_simulator.h"
#include "presence/device_presence_thread.h"
#include "presence/fake_presence_window.h"
#include "presence/presence_state.h"
#include "ras/dial_engine.h"
#include "session/modem_session.h"
#include "settings/settings_file.h"
#include "support/recording_message_boxes.h"
#include "support/simulated_modem.h"

namespace {

using namespace presencetest;

constexpr int kServiceIndex = 2;  // the default product's driver service

// Polls like the fixture's WaitUntil but with a 60 s guard and 5 ms steps, giving more time to the
// simulated modem's unplug, reset and dial-up, which run in real time.
bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The PIN dialog stays open until the window cancels it.
class PinWaitingView : public modemtest::FakeView {
  public:
    // Installs the window's onCancel hook, so a cancel of the modal box is what releases a held
    // PIN dialog.
    explicit PinWaitingView(FakePresenceWindow& window) : window_(window) {
        window_.onCancel = [this] {
            std::lock_guard lock(mutex_);
            cancelled_ = true;
            changed_.notify_all();
        };
    }
    modem::PinDialogResult RunPinDialog(modem::PinDialogMode mode, int attemptsLeft,
                                        modem::EnteredCodes& codes) override {
        // With holdPinDialog false the base fake answers as usual; when true the dialog marks the
        // window's modal box open and blocks the calling thread until onCancel has run, then
        // reports Cancelled.
        if (!holdPinDialog) return FakeView::RunPinDialog(mode, attemptsLeft, codes);
        window_.modalBoxOpen.store(true);
        std::unique_lock lock(mutex_);
        // The predicate covers a cancel that came before the wait and spurious wakeups; cancelled_
        // is never reset, so any later held dialog returns at once.
        changed_.wait(lock, [this] { return cancelled_; });
        return modem::PinDialogResult::Cancelled;
    }
    std::atomic<bool> holdPinDialog{false};

  private:
    FakePresenceWindow& window_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool cancelled_ = false;
};

class PresenceSimTest : public ::testing::Test {
  protected:
    // preset is set by a subclass before it calls this SetUp; an empty preset keeps the
    // simulator's default modem.
    void SetUp() override {
        std::string error;
        if (!preset.empty()) {
            ASSERT_TRUE(modem.UsePreset(preset, error)) << error;
        }
        ASSERT_TRUE(modem.Set("modem.reset_replug_ms", "300", error)) << error;
        ASSERT_TRUE(modem.Set("dialup.rate", "40000", error)) << error;
        ASSERT_TRUE(modem.Start(error)) << error;
        settings::Write(settings::kUserName, "user");
        settings::Write(settings::kPassword, "secret");
        settings::Write(settings::kPhoneNumberAtStartup, "*98#");
        traffic = modem.Root().Path() / "traffic";
        std::filesystem::create_directories(traffic);
        service = ras::OpenDialService(modem.Root().Root(), ras::PppBackend::LineStandIn, {});
    }
    void TearDown() override {
        // The session is stopped and freed before the dial service and the simulator it uses, the
        // reverse of SetUp.
        if (session) session->Stop();
        session.reset();
        service.reset();
        modem.Stop();
    }

    // The presence thread is attached before Prepare and Start, so it is in its slot when the
    // session starts.
    void StartSession(presence::PresenceTimings timings) {
        session::SessionEnvironment env{view, boxes};
        env.databasePath = "";
        env.driverServiceIndex = kServiceIndex;
        env.dialService = service.get();
        env.trafficFolder = traffic;
        env.dialUpTimings = {20, 10, 5000, 2000};
        session = std::make_unique<session::ModemSession>(env);
        auto thread = std::make_unique<presence::DevicePresenceThread>(
            presence::PresenceEnvironment{*session, window, nullptr, timings});
        presence = thread.get();
        session->Attach(session::SessionSlot::DevicePresence, std::move(thread));
        // Only a request for the dial-up restart timer is recorded; the test then calls
        // RestartDialUp itself.
        view.OnStartTimer([this](int id, uint32_t) {
            if (id == modem::kTimerDialUpRestart) dialUpRestartAsked.store(true);
        });
        session->Prepare();
        session->Start();
    }

    // Only the removal time-out varies between tests; the settle and retry waits are 10 ms.
    static presence::PresenceTimings Timings(uint32_t removalTimeoutMs = 60000) {
        presence::PresenceTimings t;
        t.removalTimeoutMs = removalTimeoutMs;
        t.removalSettleMs = 10;
        t.reloadSettleMs = 10;
        t.restartRetryMs = 10;
        return t;
    }

    // "Enable:1000=1" in the view's log marks the start-up order as done; the scan covers every
    // call since the last Clear.
    bool Ready() {
        for (const std::string& call : view.Calls())
            if (call == "Enable:1000=1") return true;
        return false;
    }
    int Presence() const { return session->State().presenceState.load(); }
    // The removal counts as handled once "Enable:1194=1" appears at least twice in the log; one
    // sighting is not enough.
    bool RemovalHandled() {
        int n = 0;
        for (const std::string& call : view.Calls()) n += call == "Enable:1194=1";
        return n >= 2;
    }

    std::string preset;
    testsupport::SimulatedModem modem;
    FakePresenceWindow window;
    // Declared after window because its constructor sets a hook on it; members are built in
    // declaration order.
    PinWaitingView view{window};
    testsupport::RecordingMessageBoxes boxes;
    std::filesystem::path traffic;
    std::unique_ptr<ras::DialService> service;
    std::unique_ptr<session::ModemSession> session;
    presence::DevicePresenceThread* presence = nullptr;
    std::atomic<bool> dialUpRestartAsked{false};
};

TEST_F(PresenceSimTest, PulledWhileConnectedAndBackWithinTheTimeOutRunsTheStartUpAgain) {
    StartSession(Timings());
    ASSERT_TRUE(WaitUntil([&] { return Ready(); }));
    modem::ModemState& state = session->State();
    ASSERT_EQ(session->OnConnectButton(), dialup::ConnectOutcome::Posted);
    ASSERT_TRUE(WaitUntil([&] { return state.rasState.load() == dialup::kRasStatus; }));
    ASSERT_TRUE(WaitUntil([&] { return session->DialUp().Counters().bytesReceived > 0; }));

    // The modem is pulled only after data has flowed, so the closed connection leaves a traffic
    // total to check.
    ASSERT_TRUE(modem.Simulator().Unplug());
    ASSERT_TRUE(WaitUntil([&] { return Presence() == presence::kPresenceRemoved; }));
    ASSERT_TRUE(WaitUntil([&] { return RemovalHandled(); }));
    EXPECT_EQ(state.dmWork.load(), modem::DM_STOPPED);
    EXPECT_EQ(state.rasState.load(), dialup::kRasEnded);
    // The connection was closed and its volume recorded.
    EXPECT_TRUE(std::filesystem::exists(traffic / dialup::kTotalFile));
    EXPECT_TRUE(service->EnumConnections().empty());
    for (const char* call : {"Enable:1000=0", "Enable:1002=0", "Enable:1007=0", "Enable:1041=0"})
        EXPECT_TRUE(view.Saw(call)) << call;

    // Clearing the log makes Ready true only through a second run of the start-up.
    view.Clear();
    ASSERT_TRUE(modem.Simulator().Plug());
    ASSERT_TRUE(WaitUntil([&] { return Ready(); })) << "the start-up order ran again";
    EXPECT_EQ(Presence(), presence::kPresenceWatching);
    ASSERT_TRUE(dialUpRestartAsked.load());
    // Timer 114, as the window runs it.
    EXPECT_TRUE(session->RestartDialUp());
    EXPECT_EQ(state.rasState.load(), dialup::kRasLooking);
    EXPECT_TRUE(view.Boxes().empty());
}

TEST_F(PresenceSimTest, PulledForLongerThanTheTimeOutShowsTheRemovalMessage) {
    // A 300 ms removal time-out with the modem never put back: the presence thread ends, exactly
    // one box is shown and timer 112 is started with 200.
    StartSession(Timings(300));
    ASSERT_TRUE(WaitUntil([&] { return Ready(); }));
    ASSERT_TRUE(modem.Simulator().Unplug());
    ASSERT_TRUE(WaitUntil([&] { return !presence->Running(); }));
    ASSERT_EQ(view.Boxes().size(), 1u);
    // rfind with position 0 returns 0 only when the box text begins with the removal message.
    EXPECT_EQ(view.Boxes()[0].text.rfind("모뎀이 제거되었습니다.", 0), 0u);
    EXPECT_TRUE(view.Saw("StartTimer:112/200"));
    EXPECT_EQ(session->State().dmWork.load(), modem::DM_STOPPED);
}

TEST_F(PresenceSimTest, APowerResetIsFollowedByARestartWhenTheModemReturns) {
    StartSession(Timings());
    ASSERT_TRUE(WaitUntil([&] { return Ready(); }));
    view.Clear();
    // As after an accepted unblock code: the modem resets and comes back.
    ASSERT_TRUE(session->Worker().PostDmWork(modem::DM_SET_POWER_RESET, modem::QueueEnd::Head));
    ASSERT_TRUE(WaitUntil([&] { return Presence() == presence::kPresenceRemoved; }));
    ASSERT_TRUE(WaitUntil([&] { return Presence() == presence::kPresenceWatching && Ready(); }));
    EXPECT_TRUE(view.Boxes().empty());
}

class PresencePinSimTest : public PresenceSimTest {
  protected:
    void SetUp() override {
        // Both are set before the base SetUp starts the simulator with the PIN preset and the
        // session opens the dialog.
        preset = "pin";
        view.holdPinDialog.store(true);
        PresenceSimTest::SetUp();
    }
};

TEST_F(PresencePinSimTest, PulledUnderThePinDialogClosesTheDialogFirst) {
    StartSession(Timings());
    // The dialog is open and blocking its thread before the modem is pulled.
    ASSERT_TRUE(WaitUntil([&] { return window.modalBoxOpen.load(); }));
    ASSERT_TRUE(modem.Simulator().Unplug());
    ASSERT_TRUE(WaitUntil([&] { return RemovalHandled(); }));
    // The watch cancels the dialog exactly once, freeing the blocked thread, before the removal is
    // handled.
    EXPECT_EQ(window.Count("CancelModalBox"), 1);
    EXPECT_FALSE(window.modalBoxOpen.load());
    EXPECT_EQ(session->State().dmWork.load(), modem::DM_STOPPED);
}

}  // namespace
