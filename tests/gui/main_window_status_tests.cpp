// The modem's status in the main window, with the simulated modem: signal
// bars, the home and roaming marks, "No Service!" after an outage, the tray
// icon that follows the signal while connected, the call-duration line, and
// the pictures of each state for the documentation.
#include <QRegularExpression>
#include <QTest>
#include <string>

#include "gui/main_window_fixture.h"
#include "modem/work_ids.h"
#include "modem_simulator.h"
#include "settings/settings_file.h"
#include "status/indicator_codes.h"

namespace mwtest {
namespace {

using app::CCorbelDlg;
namespace ctl = app::ctl;
namespace timer = app::timer;

constexpr int kFiveBars = 185;
constexpr int kNoNetworkBars = 191;
constexpr int kHomeNetwork = 262;
constexpr int kOtherNetwork = 263;
constexpr int kNoNetworkMode = 275;
constexpr uint8_t kStatusFamily = 0xCF;
constexpr uint16_t kStatusCommand = 0x0001;

class StatusWindowTest : public SimulatorWindowTest {
  protected:
    void SetStatus(const std::string& key, const std::string& value) {
        std::string error;
        ASSERT_TRUE(simulator_->State().Set(key, value, error)) << key << ": " << error;
    }
    uint64_t StatusPolls() const {
        return simulator_->Counters().requestLog.CountOf(kStatusFamily, kStatusCommand);
    }
    // The start-up is over: the buttons open and the clock line runs.
    static void WaitUntilReady(CCorbelDlg& window) {
        ASSERT_TRUE(WaitFor([&] {
            return Control<QWidget>(window, ctl::kSettings)->isEnabled() &&
                   window.TimerActive(timer::kClock) && !window.InfoLineText().isEmpty();
        }));
    }
    // The window shows the modem ready, in service with full bars on the
    // home network.
    static void WaitUntilInService(CCorbelDlg& window) {
        WaitUntilReady(window);
        ASSERT_TRUE(WaitFor([&] {
            return PictureBitmap(window, ctl::kSignal) == kFiveBars &&
                   PictureBitmap(window, ctl::kNetworkMode) == kHomeNetwork &&
                   window.StatusTextShown() == QString::fromUtf8(app::kProductBanner);
        })) << window.StatusTextShown().toStdString();
    }
    // A short pause so that the picture shows a settled window.
    static void Screenshot(CCorbelDlg& window, const char* name) {
        QTest::qWait(100);
        SaveScreenshot(window, name);
    }
};

TEST_F(StatusWindowTest, InServiceOnTheHomeNetworkShowsFullBarsAndTheBanner) {
    UsePreset("ready");
    RunWindow(
        [&](CCorbelDlg& window) {
            window.show();
            WaitUntilInService(window);
            EXPECT_EQ(window.SignalLevel(), 5);
            EXPECT_GE(window.Session().Indicators().StoredCode(ctl::kSignal), 16);
            EXPECT_EQ(window.Session().Indicators().StoredCode(ctl::kStatusTextIndicator),
                      app::kStatusBanner);
            EXPECT_FALSE(Control<QWidget>(window, ctl::kCall)->isVisibleTo(&window));
            // Not connected: the tray shows its offline picture whatever the bars.
            EXPECT_EQ(window.Tray()->IconResource(), 258);
            Screenshot(window, "main-window-in-service");

            // Connected: the tray follows the bars from the next poll on.
            window.Session().State().rasState.store(static_cast<int>(app::RasState::Connected));
            EXPECT_EQ(window.DialUpState(), app::RasState::Connected);
            EXPECT_TRUE(WaitFor([&] { return window.Tray()->IconResource() == 252 + 5; }, 10000));
            window.Session().State().rasState.store(static_cast<int>(app::RasState::Idle));
            EXPECT_TRUE(WaitFor([&] { return window.Tray()->IconResource() == 258; }, 10000));
        },
        app::CSystemTray::TrayHost::AssumeAvailable);
}

// Another network's code in the status replies turns the home mark into the
// roaming mark; with the network-name view the status text names the network.
TEST_F(StatusWindowTest, AnotherNetworkShowsTheRoamingMarkAndItsName) {
    UsePreset("ready");
    settings::Write(settings::kShowNetworkName, 1);
    RunWindow([&](CCorbelDlg& window) {
        window.show();
        WaitUntilReady(window);
        ASSERT_TRUE(WaitFor([&] {
            return PictureBitmap(window, ctl::kSignal) == kFiveBars &&
                   PictureBitmap(window, ctl::kNetworkMode) == kHomeNetwork;
        }));
        SetStatus("status.ons_record", "45008F");
        SetStatus("status.prv_name", "Partner Net");
        ASSERT_TRUE(WaitFor([&] {
            return PictureBitmap(window, ctl::kNetworkMode) == kOtherNetwork &&
                   window.StatusTextShown() == "Partner Net";
        })) << window.StatusTextShown().toStdString();
        EXPECT_EQ(PictureBitmap(window, ctl::kSignal), kFiveBars);
        EXPECT_EQ(window.Session().Indicators().StoredCode(ctl::kStatusTextIndicator),
                  app::kStatusNetworkName);
        Screenshot(window, "main-window-roaming");

        // Home again.
        SetStatus("status.ons_record", "99977F");
        EXPECT_TRUE(
            WaitFor([&] { return PictureBitmap(window, ctl::kNetworkMode) == kHomeNetwork; }));
    });
}

// The outage must last 21 replies before "No Service!" replaces the banner;
// the bars then show no network.
TEST_F(StatusWindowTest, TwentyOneRepliesWithoutServiceShowNoService) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        window.show();
        WaitUntilInService(window);
        const QString noService = QString::fromUtf8(app::kNoServiceText);
        SetStatus("status.sys_mode", "0");
        SetStatus("status.srv_status", "0");
        const uint64_t pollsBefore = StatusPolls();
        ASSERT_TRUE(WaitFor([&] { return window.StatusTextShown() == noService; }));
        EXPECT_GE(StatusPolls() - pollsBefore, 21u);
        EXPECT_TRUE(WaitFor([&] { return PictureBitmap(window, ctl::kSignal) == kNoNetworkBars; }));
        EXPECT_EQ(PictureBitmap(window, ctl::kNetworkMode), kNoNetworkMode);
        EXPECT_EQ(window.SignalLevel(), 0);
        EXPECT_FALSE(Control<QWidget>(window, ctl::kCall)->isVisibleTo(&window));
        Screenshot(window, "main-window-no-service");

        // Service back: the banner returns with the next reply, the bars with
        // the one after.
        SetStatus("status.sys_mode", "5");
        SetStatus("status.srv_status", "2");
        EXPECT_TRUE(WaitFor([&] {
            return window.StatusTextShown() == QString::fromUtf8(app::kProductBanner) &&
                   PictureBitmap(window, ctl::kSignal) == kFiveBars &&
                   PictureBitmap(window, ctl::kNetworkMode) == kHomeNetwork;
        }));
    });
}

// A voice call: the call indicator shows and timer 104 writes the call's
// duration every second, and the clock line keeps off the line meanwhile.
// The call's end stops neither; the worker's end stops the timer.
TEST_F(StatusWindowTest, AVoiceCallShowsItsDurationUntilTheWorkerEnds) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        window.show();
        WaitUntilInService(window);
        SetStatus("status.call_state", "2");
        ASSERT_TRUE(WaitFor([&] { return window.TimerActive(timer::kCallDuration); }));
        EXPECT_TRUE(Control<QWidget>(window, ctl::kCall)->isVisibleTo(&window));
        const QRegularExpression callLine(R"(^Calling 00:00:(\d\d)$)");
        auto secondsShown = [&] {
            const QRegularExpressionMatch match = callLine.match(window.InfoLineText());
            return match.hasMatch() ? match.captured(1).toInt() : -1;
        };
        ASSERT_TRUE(WaitFor([&] { return secondsShown() >= 1; }, 10000))
            << window.InfoLineText().toStdString();
        // It keeps counting, and the clock line, which ticks meanwhile, keeps
        // off it.
        const int first = secondsShown();
        EXPECT_TRUE(WaitFor([&] { return secondsShown() >= first + 2; }, 10000))
            << window.InfoLineText().toStdString();

        SetStatus("status.call_state", "0");
        window.StopWorker();
        EXPECT_TRUE(WaitFor([&] { return !window.TimerActive(timer::kCallDuration); }));
    });
}

}  // namespace
}  // namespace mwtest
