// The main window's Internet connection with the simulated modem and a
// dial-up service the test controls: the connect and disconnect buttons,
// label 1102 and the tray tip.
#include <QTest>

#include "dialup/fake_dial_service.h"
#include "gui/main_window_fixture.h"
#include "modem_simulator.h"
#include "ras/ras_states.h"
#include "ui/skin_label.h"

namespace mwtest {
namespace {

using app::CCorbelDlg;
namespace ctl = app::ctl;

// isVisibleTo reports whether the control would show whenever the window does. It does not depend
// on the window itself being on screen.
bool Shown(CCorbelDlg& window, int id) {
    return Control<QWidget>(window, id)->isVisibleTo(&window);
}
bool Enabled(CCorbelDlg& window, int id) {
    return Control<QWidget>(window, id)->isEnabled();
}

// The fake is installed in the constructor. That is before SetUp and before RunWindow copies
// dialService_ into the window.
class DialUpWindowTest : public SimulatorWindowTest {
  protected:
    DialUpWindowTest() { dialService_ = &service_; }
    dialuptest::FakeDialService service_;
};

TEST_F(DialUpWindowTest, ConnectShowsTheVolumeAndDisconnectHangsUp) {
    UsePreset("ready");
    RunWindow(
        [&](CCorbelDlg& window) {
            window.show();
            ASSERT_TRUE(WaitFor([&] { return Enabled(window, ctl::kConnect); }));
            QTest::mouseClick(Control<QWidget>(window, ctl::kConnect), Qt::LeftButton);
            ASSERT_TRUE(WaitFor([&] { return window.DialUpState() == app::RasState::Connected; }));
            const ras::ConnectionHandle handle = service_.LastDialled();
            // The fake keeps the last dial request, so the number the window dialled can be
            // checked.
            EXPECT_EQ(service_.LastRequest().phoneNumber, "*98#");
            ASSERT_TRUE(WaitFor([&] { return Shown(window, ctl::kDisconnect); }));
            EXPECT_FALSE(Shown(window, ctl::kConnect));
            EXPECT_TRUE(Enabled(window, ctl::kDisconnect));

            // The sent and received counts, 4096 and 1536000, divided by 1024 give the tip's 4 and
            // 1500 kbyte. Read as milliseconds, 3723000 gives the label's 01:02:03.
            service_.SetTraffic(handle, 4096, 1536000, 3723000);
            ASSERT_TRUE(
                WaitFor([&] { return window.DialUpLineText() == QString("01:02:03  1.4Mbyte"); }));
            EXPECT_EQ(window.Tray()->TooltipText(),
                      QString::fromUtf8("Zanto\n수신: 1500 kbyte\n송신: 4 kbyte"));
            SaveScreenshot(window, "main-window-connected");

            // Disconnect hangs up the handle and returns the state to Idle. It then clears the
            // label, swaps the buttons back, cuts the tip to "Zanto" and leaves the fake with no
            // entries.
            QTest::mouseClick(Control<QWidget>(window, ctl::kDisconnect), Qt::LeftButton);
            ASSERT_TRUE(WaitFor([&] { return window.DialUpState() == app::RasState::Idle; }));
            EXPECT_FALSE(service_.Connected(handle));
            ASSERT_TRUE(WaitFor([&] { return window.DialUpLineText().isEmpty(); }));
            EXPECT_TRUE(Shown(window, ctl::kConnect));
            EXPECT_FALSE(Shown(window, ctl::kDisconnect));
            EXPECT_TRUE(WaitFor([&] { return Enabled(window, ctl::kConnect); }));
            EXPECT_EQ(window.Tray()->TooltipText(), QString("Zanto"));
            EXPECT_TRUE(service_.Entries().empty());
        },
        app::CSystemTray::TrayHost::AssumeAvailable);
}

TEST_F(DialUpWindowTest, ExitWhileConnectedHangsUpBeforeTheWorkerStops) {
    UsePreset("ready");
    RunWindow(
        [&](CCorbelDlg& window) {
            window.show();
            ASSERT_TRUE(WaitFor([&] { return Enabled(window, ctl::kConnect); }));
            QTest::mouseClick(Control<QWidget>(window, ctl::kConnect), Qt::LeftButton);
            ASSERT_TRUE(WaitFor([&] { return window.DialUpState() == app::RasState::Connected; }));
            const ras::ConnectionHandle handle = service_.LastDialled();
            // The checks run right after the click, with no waiting. So closing hangs up and
            // resets rasState before the worker has stopped, all within the click.
            QTest::mouseClick(Control<QWidget>(window, ctl::kClose), Qt::LeftButton);
            EXPECT_FALSE(service_.Connected(handle));
            EXPECT_EQ(window.Session().State().rasState.load(), 0);
            EXPECT_FALSE(window.Session().Worker().WorkerRunning());
        },
        app::CSystemTray::TrayHost::AssumeAvailable);
}

// The dial service itself on the simulated modem's dial-up line.
class SimulatedLineWindowTest : public SimulatorWindowTest {
  protected:
    // The base starts the simulator first. The dial service is then opened on the same root with
    // the LineStandIn backend, and dialService_ points into service_ before any RunWindow.
    void SetUp() override {
        SimulatorWindowTest::SetUp();
        service_ = ras::OpenDialService(root_.Root(), ras::PppBackend::LineStandIn);
        dialService_ = service_.get();
    }
    std::unique_ptr<ras::DialService> service_;
};

TEST_F(SimulatedLineWindowTest, ConnectAndDisconnectOnTheSimulatedLine) {
    UsePreset("ready");
    RunWindow(
        [&](CCorbelDlg& window) {
            window.show();
            ASSERT_TRUE(WaitFor([&] { return Enabled(window, ctl::kConnect); }));
            QTest::mouseClick(Control<QWidget>(window, ctl::kConnect), Qt::LeftButton);
            ASSERT_TRUE(WaitFor([&] { return window.DialUpState() == app::RasState::Connected; }));
            EXPECT_TRUE(simulator_->DialUp().online);
            // The line streams: the volume shows within a few ticks.
            ASSERT_TRUE(WaitFor([&] {
                // The label must show a byte count other than " 0byte". That shows traffic
                // actually streamed on the simulated line.
                return window.DialUpLineText().contains("byte") &&
                       !window.DialUpLineText().endsWith(" 0byte");
            }));
            EXPECT_TRUE(
                window.Tray()->TooltipText().startsWith(QString::fromUtf8("Zanto\n수신: ")));

            QTest::mouseClick(Control<QWidget>(window, ctl::kDisconnect), Qt::LeftButton);
            ASSERT_TRUE(WaitFor([&] { return window.DialUpState() == app::RasState::Idle; }));
            EXPECT_FALSE(simulator_->DialUp().online);
            // After the hang-up the service lists no connections, and the simulator's line is
            // offline.
            EXPECT_TRUE(service_->EnumConnections().empty());
            EXPECT_TRUE(WaitFor([&] { return Shown(window, ctl::kConnect); }));
        },
        app::CSystemTray::TrayHost::AssumeAvailable);
}

}  // namespace
}  // namespace mwtest
