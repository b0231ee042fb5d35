// The main window when the simulated modem is pulled and put back, and when
// the computer is about to sleep.
#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <thread>

#include "gui/main_window/main_window.h"
#include "main_window_fixture.h"
#include "modem_simulator.h"
#include "presence/presence_state.h"

namespace {

using namespace mwtest;
using app::CCorbelDlg;
namespace ctl = app::ctl;

// Looks the control up by its object name, the number from `Control`, and reports whether it takes
// input.
bool ButtonEnabled(CCorbelDlg& window, int id) {
    return Control<QWidget>(window, id)->isEnabled();
}

// Pulling the modem must stop the worker and close every button except Close; putting it back must
// reopen them and restart the dial-up thread.
TEST_F(SimulatorWindowTest, PulledAndPutBackTheWindowLosesTheModemAndGetsItBack) {
    UsePreset("ready");
    const auto outcome = RunWindow([&](CCorbelDlg& window) {
        window.show();
        ASSERT_TRUE(WaitFor([&] { return ButtonEnabled(window, ctl::kSettings); }));
        modem::ModemState& state = window.Session().State();
        EXPECT_EQ(state.presenceState.load(), presence::kPresenceWatching);

        // Everything after the pull happens asynchronously, so each effect is waited for rather
        // than checked at once.
        ASSERT_TRUE(simulator_->Unplug());
        ASSERT_TRUE(
            WaitFor([&] { return state.presenceState.load() == presence::kPresenceRemoved; }));
        ASSERT_TRUE(WaitFor([&] { return state.dmWork.load() == modem::DM_STOPPED; }));
        // Each button gets its own wait, because the buttons are disabled one after another on the
        // GUI thread.
        for (int id : {ctl::kConnect, ctl::kSettings, ctl::kMinimise})
            EXPECT_TRUE(WaitFor([&] { return !ButtonEnabled(window, id); })) << id;
        EXPECT_TRUE(ButtonEnabled(window, ctl::kClose));
        SaveScreenshot(window, "main-window-modem-removed");

        // The reopened Settings button is the sign that the worker came back.
        ASSERT_TRUE(simulator_->Plug());
        ASSERT_TRUE(WaitFor([&] { return ButtonEnabled(window, ctl::kSettings); }))
            << "the worker started again";
        EXPECT_TRUE(ButtonEnabled(window, ctl::kMinimise));
        EXPECT_EQ(state.presenceState.load(), presence::kPresenceWatching);
        // Timer 114 has made a new dial-up thread.
        EXPECT_TRUE(WaitFor([&] { return window.Session().DialUp().Running(); }));

        // Closing the window must end the presence watch as well as the worker.
        QTest::mouseClick(Control<QWidget>(window, ctl::kClose), Qt::LeftButton);
        EXPECT_EQ(state.presenceState.load(), presence::kPresenceOff);
        EXPECT_EQ(state.dmWork.load(), modem::DM_STOPPED);
    });
    EXPECT_EQ(outcome, app::StartupOutcome::Ran);
}

TEST_F(SimulatorWindowTest, ASuspendPowersTheModemOffAndEndsTheProgram) {
    UsePreset("ready");
    const auto outcome = RunWindow([&](CCorbelDlg& window) {
        window.show();
        ASSERT_TRUE(WaitFor([&] { return ButtonEnabled(window, ctl::kSettings); }));
        // As the logind watch calls it: from its own thread.
        std::atomic<bool> returned{false};
        // OnSuspend runs on a thread of its own while WaitFor keeps the GUI thread handling
        // events, so anything it hands to the GUI thread can run and it can return.
        std::thread sleeper([&] {
            window.Power().OnSuspend();
            returned.store(true);
        });
        const bool done = WaitFor([&] { return returned.load(); });
        // The thread is joined before ASSERT_TRUE can return early, so a failed wait never leaves
        // a joinable std::thread to be destroyed.
        sleeper.join();
        ASSERT_TRUE(done);
        EXPECT_TRUE(window.IsMinimisedToTray());
        EXPECT_EQ(window.Session().State().dmWork.load(), modem::DM_STOPPED);
        EXPECT_EQ(window.Session().State().presenceState.load(), presence::kPresenceOff);
        // The suspend ends the modal run with Accepted, the same result as the normal exit paths.
        EXPECT_EQ(window.result(), QDialog::Accepted);
    });
    EXPECT_EQ(outcome, app::StartupOutcome::Ran);
}

}  // namespace
