// The dial pad beside the main window with the simulated modem: the setting
// that shows the panel buttons, keys that reach the modem and come back as
// the status text, Clear on an empty pad and the banner's return, the held
// "*", the keyboard, and the phone book's call request (0x5F9 code 3).
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "gui/dial_pad/dial_pad_dialog.h"
#include "gui/main_window_fixture.h"
#include "modem/key_packets.h"
#include "modem/work_ids.h"
#include "modem_simulator.h"
#include "settings/settings_file.h"
#include "status/indicator_codes.h"

namespace mwtest {
namespace {

using app::CCorbelDlg;
using app::CDialPadDlg;
namespace ctl = app::ctl;
namespace timer = app::timer;

// The product banner as a QString. It is the status text the window shows when no number is
// entered, so the tests compare StatusTextShown against it to tell "idle" from "number shown".
const QString kBanner = QString::fromUtf8(app::kProductBanner);

// Helpers over SimulatorWindowTest. Each one is meant to be called inside a RunWindow body, on the
// main window or the dial pad it opens.
class DialPadWindowTest : public SimulatorWindowTest {
  protected:
    // Reads one named value from the simulator's state. A missing name gives "?" rather than an
    // empty string, so an absent value cannot pass a comparison with "".
    std::string Sim(const char* name) const { return simulator_->State().Get(name).value_or("?"); }
    // Ready means the settings control is enabled and the banner is shown. An ASSERT failure here
    // returns only from this helper, and the test body goes on.
    static void WaitUntilReady(CCorbelDlg& window) {
        window.show();
        ASSERT_TRUE(WaitFor([&] {
            return Control<QWidget>(window, ctl::kSettings)->isEnabled() &&
                   window.StatusTextShown() == kBanner;
        }));
    }
    // Switches the main window to the dial pad panel and returns the pad. It uses EXPECT because
    // gtest's ASSERT cannot be used in a function that returns a reference.
    static CDialPadDlg& OpenPad(CCorbelDlg& window) {
        EXPECT_TRUE(window.UserActiveView(static_cast<int>(app::Panel::DialPad), 0));
        CDialPadDlg* pad = window.DialPadWindow();
        EXPECT_TRUE(pad && pad->isVisible());
        return *pad;
    }
    // Looks up a pad button by its control id and clicks it. If no such button exists, the failure
    // message carries the id.
    static void Click(CDialPadDlg& pad, int id) {
        QPushButton* key = Control<QPushButton>(pad, id);
        ASSERT_NE(key, nullptr) << id;
        key->click();
    }
    // Finds the window's timer by object name: id 5 gives "timer5". The result is nullptr when the
    // window has no such child.
    static QTimer* WindowTimer(CCorbelDlg& window, int id) {
        return window.findChild<QTimer*>(QStringLiteral("timer%1").arg(id));
    }
};

TEST_F(DialPadWindowTest, TheSettingShowsThePanelButtons) {
    UsePreset("ready");
    struct Case {
        const char* value;  // nullptr: no such key in the file
        bool shown;
    };
    // The absent case comes first, so no earlier case in this loop has written the key. The later
    // cases write 0 and then 1, which atoi produces from "0" and "1".
    const Case cases[] = {{nullptr, false}, {"0", false}, {"1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "absent");
        if (c.value) settings::Write(settings::kShowPanelButtons, std::atoi(c.value));
        // Each case starts a fresh application and window, so the window reads the value written
        // just above.
        RunWindow([&](CCorbelDlg& window) {
            WaitUntilReady(window);
            for (int id : {ctl::kDialPad, ctl::kMessaging, ctl::kPhoneBook}) {
                QWidget* button = Control<QWidget>(window, id);
                EXPECT_EQ(button->isVisible(), c.shown) << id;
                // Usable once the modem is ready, as the settings button is.
                EXPECT_EQ(button->isEnabled(), c.shown) << id;
            }
            // With the buttons hidden there is nothing to click, so the hidden cases end here.
            if (!c.shown) return;
            // The dial pad button opens the pad and closes it again.
            Control<QPushButton>(window, ctl::kDialPad)->click();
            // The first click sets three things: the panel view, the pad's visibility and the
            // session's dialPadOpen flag. The second click below clears all three.
            EXPECT_EQ(window.PanelView(), app::Panel::DialPad);
            ASSERT_TRUE(window.DialPadWindow()->isVisible());
            EXPECT_TRUE(window.Session().State().dialPadOpen.load());
            SaveScreenshot(*window.DialPadWindow(), "dial-pad");
            Control<QPushButton>(window, ctl::kDialPad)->click();
            EXPECT_EQ(window.PanelView(), app::Panel::None);
            EXPECT_FALSE(window.DialPadWindow()->isVisible());
            EXPECT_FALSE(window.Session().State().dialPadOpen.load());
        });
    }
}

TEST_F(DialPadWindowTest, KeysReachTheModemAndClearOnAnEmptyPadBringsTheBannerBack) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        WaitUntilReady(window);
        CDialPadDlg& pad = OpenPad(window);
        // The ring volume stays as it is.
        EXPECT_FALSE(Control<QWidget>(pad, CDialPadDlg::kRingDown)->isEnabled());
        EXPECT_FALSE(Control<QWidget>(pad, CDialPadDlg::kRingUp)->isEnabled());

        // Each click goes to the modem. The status text "10#" is what comes back, and the
        // simulator's voice.entry holds the same digits.
        Click(pad, CDialPadDlg::kKey1);
        Click(pad, CDialPadDlg::kKey0);
        Click(pad, CDialPadDlg::kKeyHash);
        ASSERT_TRUE(WaitFor([&] { return window.StatusTextShown() == "10#"; }))
            << window.StatusTextShown().toStdString();
        EXPECT_EQ(Sim("voice.entry"), "10#");
        // The status poll's banner leaves the number alone.
        const uint64_t polls = simulator_->Counters().requestLog.CountOf(0xCF, 0x01);
        ASSERT_TRUE(WaitFor(
            [&] { return simulator_->Counters().requestLog.CountOf(0xCF, 0x01) >= polls + 2; }));
        EXPECT_EQ(window.StatusTextShown(), "10#");

        // Three Clears remove "#", "0" and "1" one at a time. The empty pad then brings the banner
        // back.
        for (int i = 0; i < 3; ++i) Click(pad, CDialPadDlg::kClear);
        ASSERT_TRUE(WaitFor([&] { return pad.Pad().Number().empty(); }));
        ASSERT_TRUE(WaitFor([&] { return window.StatusTextShown() == kBanner; }));

        // Clear on the empty pad: the empty number now, the banner 20 ms on.
        Click(pad, CDialPadDlg::kClear);
        // A Clear on an already empty pad shows an empty text at once. It also starts the banner
        // timer with a 20 ms interval.
        EXPECT_EQ(window.StatusTextShown(), "");
        QTimer* banner = WindowTimer(window, timer::kBanner);
        ASSERT_NE(banner, nullptr);
        EXPECT_TRUE(banner->isActive());
        EXPECT_EQ(banner->interval(), 20);
        // The handler is called directly rather than by waiting 20 ms. It restores the banner and
        // stops the timer.
        window.OnTimer(timer::kBanner);
        EXPECT_EQ(window.StatusTextShown(), kBanner);
        EXPECT_FALSE(banner->isActive());
    });
}

TEST_F(DialPadWindowTest, TheKeyboardAndTheHeldStarEnterKeys) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        WaitUntilReady(window);
        CDialPadDlg& pad = OpenPad(window);
        // "A" is not a pad key, so only "0" and the Shift+number-sign "#" reach the modem, giving
        // "0#".
        QTest::keyClick(&pad, Qt::Key_0);
        QTest::keyClick(&pad, Qt::Key_NumberSign, Qt::ShiftModifier);
        QTest::keyClick(&pad, Qt::Key_A);
        ASSERT_TRUE(WaitFor([&] { return window.StatusTextShown() == "0#"; }))
            << window.StatusTextShown().toStdString();
        QTest::keyClick(&pad, Qt::Key_Backspace);
        ASSERT_TRUE(WaitFor([&] { return window.StatusTextShown() == "0"; }));

        // A short click on "*" enters "*".
        QPushButton* star = Control<QPushButton>(pad, CDialPadDlg::kKeyStar);
        // The press marks the star as held and starts the 500 ms timer. A release before any tick
        // stops the timer and enters a plain "*".
        QTest::mousePress(star, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(pad.Pad().StarHeld());
        EXPECT_TRUE(pad.StarTimer()->isActive());
        EXPECT_EQ(pad.StarTimer()->interval(), 500);
        QTest::mouseRelease(star, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_FALSE(pad.StarTimer()->isActive());
        ASSERT_TRUE(WaitFor([&] { return window.StatusTextShown() == "0*"; }));

        // Held for four ticks it enters "+", and the release adds nothing.
        QTest::mousePress(star, Qt::LeftButton, {}, QPoint(5, 5));
        // The ticks are driven by hand instead of waiting on the timer. Four of them enter "+",
        // and the release after them adds nothing, so the entry becomes "0*+".
        for (int i = 0; i < 4; ++i) pad.Pad().StarTick();
        QTest::mouseRelease(star, Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_TRUE(WaitFor([&] { return window.StatusTextShown() == "0*+"; }));
        EXPECT_EQ(Sim("voice.entry"), "0*+");
    });
}

TEST_F(DialPadWindowTest, ThePhoneBooksCallRequestDialsThroughThePad) {
    UsePreset("ready");
    RunWindow([&](CCorbelDlg& window) {
        WaitUntilReady(window);
        // For "0101234p77", the simulator dials only "0101234". The "77" after the "p" is kept in
        // the pad's second list.
        window.SetNumberToDial(QStringLiteral("0101234p77"));
        window.OnWindowMessage(app::kMsgMainRequest, app::request::kCallContact, 0);
        CDialPadDlg* pad = window.DialPadWindow();
        ASSERT_TRUE(pad->isVisible());
        EXPECT_EQ(window.PanelView(), app::Panel::DialPad);
        // Keys wait until the call has been placed.
        EXPECT_FALSE(pad->Pad().InputEnabled());
        // While the call is being placed, input is disabled and a key press is refused.
        EXPECT_FALSE(pad->Pad().KeyPress(0x35, calls::KeySource::Button));

        ASSERT_TRUE(WaitFor([&] { return Sim("voice.dialled") == "0101234"; }));
        EXPECT_EQ(Sim("status.call_state"), "2");
        ASSERT_TRUE(WaitFor([&] { return pad->Pad().InputEnabled(); }));
        EXPECT_EQ(pad->Pad().SecondList(), std::vector<std::string>{"77"});
        // The status display follows the call: indicator, "Calling" line.
        ASSERT_TRUE(WaitFor([&] { return window.InfoLineText().startsWith("Calling "); }))
            << window.InfoLineText().toStdString();
        EXPECT_TRUE(Control<QWidget>(window, ctl::kCall)->isVisible());
        EXPECT_EQ(window.StatusTextShown(), "0101234");
        SaveScreenshot(window, "main-window-calling");
        SaveScreenshot(*pad, "dial-pad-calling");

        // End hangs up. The call state returns to "0", the banner comes back, the call-duration
        // timer stops and the call control is hidden.
        Click(*pad, CDialPadDlg::kEnd);
        ASSERT_TRUE(WaitFor([&] { return Sim("status.call_state") == "0"; }));
        ASSERT_TRUE(WaitFor([&] {
            return window.StatusTextShown() == kBanner && !window.TimerActive(timer::kCallDuration);
        }));
        EXPECT_FALSE(Control<QWidget>(window, ctl::kCall)->isVisible());

        // A number no key sequence dials places no call.
        const std::string dialled = Sim("voice.dialled");
        // The "-" in this number is not a pad key. The request neither disables input nor queues
        // voice-call work.
        window.SetNumberToDial(QStringLiteral("010-1234"));
        window.OnWindowMessage(app::kMsgMainRequest, app::request::kCallContact, 0);
        EXPECT_TRUE(pad->Pad().InputEnabled());
        EXPECT_FALSE(window.Session().Worker().IsDmWorkQueued(modem::DM_VOICE_CALL));
    });
}

// The pad goes right of the main window when at least 200 pixels remain. For the 100 case, 1280 −
// 440 = 840 pixels remain, so the pad goes at x 440. When fewer remain, it goes 183 pixels left of
// the main window: 741 − 183 = 558.
TEST(DialPadPlaceTest, RightOfTheMainWindowWhenTheDesktopLeavesRoom) {
    const QRect desktop(0, 0, 1280, 800);
    struct Case {
        QRect main;
        QPoint place;
    };
    const Case cases[] = {
        {{100, 50, 340, 248}, {440, 50}},   // 840 pixels to spare
        {{740, 60, 340, 248}, {1080, 60}},  // exactly 200
        {{741, 60, 340, 248}, {558, 60}},   // 199: on the left
        {{1000, 0, 340, 248}, {817, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::DialPadPlace(c.main, desktop), c.place) << c.main.x();
}

}  // namespace
}  // namespace mwtest
