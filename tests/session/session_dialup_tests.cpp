// The modem session with its dial-up thread on an in-memory dial-up
// service: the account comes from the settings, the buttons reach the
// thread, and Stop hangs up after the device-presence thread and before the
// worker lets go of the modem.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "dialup/fake_dial_service.h"
#include "dialup/traffic_files.h"
#include "modem/modem_fakes.h"
#include "session/modem_session.h"
#include "settings/settings_file.h"
#include "support/recording_message_boxes.h"
#include "support/temp_machine_root.h"

namespace {

// Polls every millisecond for up to 20 seconds. It returns false on timeout, so the ASSERT around
// it ends the test instead of hanging.
bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Notes whether the diagnostic link was still held when a line was hung up.
class WatchedService : public dialuptest::FakeDialService {
  public:
    // Keeps a reference to the link, so the link must outlive the service; the test declares link
    // before service.
    explicit WatchedService(const modemtest::ScriptedLink& link) : link_(link) {}
    // Samples the link's close count before delegating. This lets the test tell whether the
    // diagnostic link was still open at the moment the line was hung up.
    uint32_t HangUp(ras::ConnectionHandle handle) override {
        linkClosedAtHangUp = link_.closeCount;
        return FakeDialService::HangUp(handle);
    }
    // Stays -1 if HangUp is never called; otherwise it holds the close count seen at the first,
    // and here only, hang-up.
    int linkClosedAtHangUp = -1;

  private:
    const modemtest::ScriptedLink& link_;
};

// Stands in for the device-presence thread. Its Stop records whether the service had already hung
// up, which must be false because the session hangs up only after this thread stops.
class PresenceThread : public session::SessionThread {
  public:
    explicit PresenceThread(WatchedService& service) : service_(service) {}
    void Start() override {}
    void Stop() override { hungUpBeforeIt = !service_.HungUp().empty(); }
    bool hungUpBeforeIt = true;

  private:
    WatchedService& service_;
};

TEST(SessionDialUpTest, TheButtonsDialWithTheSettingsAccountAndStopHangsUpInOrder) {
    testsupport::TempMachineRoot root;
    modemtest::FakeView view;
    testsupport::RecordingMessageBoxes boxes;
    modemtest::FakeClock clock;
    modemtest::ScriptedLink link;
    WatchedService service(link);
    settings::Write(settings::kUserName, "someone");
    settings::Write(settings::kPassword, "secret");
    settings::Write(settings::kProgramFolder, root.Path().string() + "/");

    session::SessionEnvironment env{view, boxes, clock, modem::Threading::Manual, "", 2, &link};
    env.dialService = &service;
    env.dialUpTimings = {2, 1, 5000, 2000};
    session::ModemSession session(env);
    auto presence = std::make_unique<PresenceThread>(service);
    PresenceThread& presenceRef = *presence;
    session.Attach(session::SessionSlot::DevicePresence, std::move(presence));

    session.Prepare();
    session.Start();
    modem::ModemState& state = session.State();
    state.ownNumberCount.store(2);
    state.lastSrvStatus.store(2);
    ASSERT_EQ(session.OnConnectButton(), dialup::ConnectOutcome::Posted);
    // The dial runs on the dial-up thread, so the test waits for rasState to reach kRasStatus
    // rather than reading it right after the button.
    ASSERT_TRUE(WaitUntil([&] { return state.rasState.load() == dialup::kRasStatus; }));
    EXPECT_EQ(service.LastRequest().userName, "someone");
    EXPECT_EQ(service.LastRequest().password, "secret");
    EXPECT_EQ(service.LastRequest().phoneNumber, "*98#");
    const ras::ConnectionHandle handle = service.LastDialled();
    // Feeds 10, 4000 and 2000 into the fake. The wait below makes sure the thread has read the
    // 4000 received bytes before Stop, so they reach the traffic files checked at the end.
    service.SetTraffic(handle, 10, 4000, 2000);
    ASSERT_TRUE(WaitUntil([&] { return session.DialUp().Counters().bytesReceived == 4000; }));

    // Checked below in order: the presence thread stopped before any hang-up, the hang-up came
    // while the link was still open (close count 0), the link closed once afterwards, and the RAS
    // state ended.
    session.Stop();
    EXPECT_FALSE(service.Connected(handle));
    EXPECT_FALSE(presenceRef.hungUpBeforeIt);
    EXPECT_EQ(service.linkClosedAtHangUp, 0);
    EXPECT_EQ(link.closeCount, 1);
    EXPECT_EQ(state.rasState.load(), dialup::kRasEnded);
    // The volume went to the program folder's traffic files.
    EXPECT_EQ(dialup::TrafficFiles(root.Path()).TotalReceived(), 4000u);
}

}  // namespace
