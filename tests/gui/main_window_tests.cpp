// The main window without a modem behind it: its controls, the indicator
// codes, the clock line, the requests it takes, minimising to the tray and
// the ways out of the program.
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <thread>

#include "status/indicator_codes.h"
#include "gui/main_window_fixture.h"
#include "gui/tray/notice_window.h"
#include "modem/secret_codes.h"
#include "modem/work_ids.h"
#include "ui/colorref.h"
#include "ui/edit_ex.h"
#include "ui/hover_button.h"
#include "ui/picture_table.h"
#include "ui/resources.h"
#include "ui/skin_label.h"
#include "ui/skin_progress_bar.h"

namespace mwtest {
namespace {

using app::CCorbelDlg;
namespace ctl = app::ctl;
namespace timer = app::timer;

// ---- controls ----

TEST_F(MainWindowTest, IsAFramelessSkinnedWindowOfItsSize) {
    // Built without the start-up, so only the construction from the skin is checked here.
    CCorbelDlg& window = MakeWindow();
    EXPECT_EQ(window.objectName(), "102");
    EXPECT_EQ(window.size(), QSize(340, 248));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    // Shaped by the skin: the rounded corners lie outside, the body inside.
    const QRegion shape = window.mask();
    ASSERT_FALSE(shape.isEmpty());
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.contains(QPoint(339, 247)));
    EXPECT_TRUE(shape.contains(QPoint(170, 124)));
    EXPECT_TRUE(shape.contains(QPoint(20, 20)));
}

TEST_F(MainWindowTest, ButtonsSitAtTheirPlacesWithSkinAndTooltip) {
    struct Case {
        int id;
        QPoint position;
        QSize size;
        const char* tooltip;
    };
    const QSize small(zui::kSmallButtonFrame, zui::kSmallButtonFrame);
    const QSize large(zui::kLargeButtonFrameWidth, zui::kLargeButtonFrameHeight);
    // Buttons that share a place are shown one at a time: Connect and Disconnect both sit at (280,
    // 42), and Number Registration, Reset and Dial Pad all sit at (280, 112). The large buttons
    // stack 35 pixels apart: 42, 77, 112, 147, 182.
    const Case cases[] = {
        {ctl::kClose, {300, 10}, small, "프로그램 종료"},
        {ctl::kMinimise, {284, 10}, small, "최소화"},
        {ctl::kConnect, {280, 42}, large, "인터넷 연결"},
        {ctl::kDisconnect, {280, 42}, large, "인터넷 종료"},
        {ctl::kSettings, {280, 77}, large, "설정"},
        {ctl::kNumberRegistration, {280, 112}, large, "번호등록"},
        {ctl::kReset, {280, 112}, large, "Reset"},
        // Shown only with the "panelbuttons" setting, below the settings
        // button.
        {ctl::kDialPad, {280, 112}, large, "전화걸기"},
        {ctl::kMessaging, {280, 147}, large, "메세지"},
        {ctl::kPhoneBook, {280, 182}, large, "폰북"},
    };
    CCorbelDlg& window = MakeWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto* button = Control<zui::CHoverButton>(window, c.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->geometry(), QRect(c.position, c.size));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.tooltip));
        // A button with autoDefault set would become the dialog's default on focus and answer
        // Enter, so every skinned button must keep it off.
        EXPECT_FALSE(button->autoDefault());
    }
}

TEST_F(MainWindowTest, LabelsPicturesAndBarSitOnTheDisplayWithTheirColours) {
    struct LabelCase {
        int id;
        QRect geometry;
        uint32_t colour;
    };
    // Colours are written as COLORREF values and go through FromColorRef before comparison, so
    // they read in that layout rather than as Qt RGB.
    const LabelCase labels[] = {
        {ctl::kStatusText, {36, 70, 224, 90}, 0xF2E0D6},
        {ctl::kInfoLine, {30, 184, 224, 15}, 0xFAF2EE},
        {ctl::kMessageLine, {30, 164, 224, 15}, 0xFAF2EE},
        {ctl::kDialUpLine, {60, 200, 190, 14}, 0xFF8080},
    };
    struct PictureCase {
        int id;
        QRect geometry;
    };
    const PictureCase pictures[] = {
        {ctl::kSignal, {55, 48, 31, 19}},       {ctl::kNetworkMode, {36, 48, 19, 19}},
        {ctl::kCall, {86, 48, 19, 19}},         {ctl::kMessage, {105, 48, 24, 19}},
        {ctl::kUsim, {129, 48, 19, 19}},        {ctl::kService, {147, 50, 28, 16}},
        {ctl::kBattery, {230, 50, 30, 19}},     {ctl::kConnectionIcon, {28, 200, 14, 14}},
        {ctl::kNetworkIcon, {44, 200, 14, 14}}, {ctl::kCharge, {250, 200, 17, 14}},
    };
    CCorbelDlg& window = MakeWindow();
    for (const LabelCase& c : labels) {
        SCOPED_TRACE(c.id);
        auto* label = Control<zui::CSkinLabel>(window, c.id);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->geometry(), c.geometry);
        // Every label paints the same dark background colour, so a new label must be given that
        // colour too.
        EXPECT_EQ(label->TextColour(), zui::FromColorRef(c.colour));
        // The skin's display is flat; the labels paint its colour.
        EXPECT_EQ(label->BackgroundColour(), QColor(12, 17, 26));
    }
    for (const PictureCase& c : pictures) {
        SCOPED_TRACE(c.id);
        auto* picture = Control<QLabel>(window, c.id);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->geometry(), c.geometry);
    }
    // The status text's font is described in Windows terms: face, weight and height in pixels.
    const zui::WindowsFontSpec status =
        Control<zui::CSkinLabel>(window, ctl::kStatusText)->FontDescription();
    EXPECT_EQ(status.face, "MS Serif");
    EXPECT_EQ(status.weight, 600);
    EXPECT_EQ(status.height, 13);

    auto* bar = Control<zui::CSkinProgressBar>(window, ctl::kProgressBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->geometry(), QRect(28, 227, 244, 5));
    // The hidden controls still have fixed geometry, and other tests rely on it, the hidden edit
    // among them.
    EXPECT_EQ(Control<zui::CEditEx>(window, ctl::kHiddenEdit)->geometry(), QRect(90, 70, 118, 90));
    EXPECT_EQ(Control<QWidget>(window, ctl::kHiddenButton)->geometry(), QRect(250, 10, 18, 12));
    EXPECT_EQ(Control<QWidget>(window, ctl::kAnchor)->geometry(), QRect(12, 189, 160, 117));
}

TEST_F(MainWindowTest, TheLogoIsDrawnOnlyWhenTheProgramFolderHasIt) {
    const QRect logoArea(16, 10, 143, 28);
    // Both pictures are grabbed first: one with the logo file copied into the program folder, one
    // after removing it.
    const QImage withLogo = MakeWindow().grab(logoArea).toImage();
    std::filesystem::remove(folder_.Path() + "Zantologo.bmp");
    const QImage skinOnly = MakeWindow().grab(logoArea).toImage();
    // The skip only tests whether the build produced a logo, so with no logo both grabs may match
    // and no comparison would mean anything.
    if (!std::filesystem::exists(std::string(ZANTO_BIN_DIR) + "/Zantologo.bmp"))
        GTEST_SKIP() << "the build made no logo";
    EXPECT_NE(withLogo, skinOnly);
    // Without the file the skin shows as it is.
    const QImage skin = zui::LoadBitmap(app::kMainSkinBitmap).toImage().copy(logoArea);
    EXPECT_EQ(skinOnly.convertToFormat(QImage::Format_RGB32),
              skin.convertToFormat(QImage::Format_RGB32));
}

// Without a modem the start-up ends in the no-modem texts: the settings
// button is the only one that opens, and only the four buttons show.
TEST_F(MainWindowTest, WithoutAModemOnlyTheSettingsButtonOpens) {
    // The interface is registered but answers nothing, so the start-up runs to its no-modem
    // branch.
    RegisterModemWithoutDevice();
    const auto outcome = RunWindow([&](CCorbelDlg& window) {
        window.show();
        std::vector<int> visible;
        for (auto* button : window.findChildren<QPushButton*>())
            if (button->isVisibleTo(&window)) visible.push_back(button->objectName().toInt());
        // The sorted ids are compared with the literal list, so that list must stay in ascending
        // id order or the test fails even when the right buttons show.
        std::sort(visible.begin(), visible.end());
        EXPECT_EQ(visible,
                  (std::vector<int>{ctl::kConnect, ctl::kSettings, ctl::kMinimise, ctl::kClose}));
        EXPECT_FALSE(Control<QWidget>(window, ctl::kConnect)->isEnabled());
        EXPECT_FALSE(Control<QWidget>(window, ctl::kDisconnect)->isEnabled());
        EXPECT_TRUE(Control<QWidget>(window, ctl::kSettings)->isEnabled());
        EXPECT_TRUE(window.StatusTextShown().contains("모뎀과의 연결이 정상적이지 않습니다."));
        EXPECT_EQ(PictureBitmap(window, ctl::kSignal), 191);
        EXPECT_EQ(PictureBitmap(window, ctl::kNetworkMode), 275);
        // isVisible rather than isVisibleTo: the window is shown here, so this is the real
        // on-screen state.
        EXPECT_FALSE(Control<QWidget>(window, ctl::kProgressBar)->isVisible());
        EXPECT_EQ(window.windowTitle(), "Zanto USB Modem");
        QTest::qWait(50);
        SaveScreenshot(window, "main-window-no-modem");
    });
    EXPECT_EQ(outcome, app::StartupOutcome::Ran);
}

// ---- indicator codes ----

struct IndicatorCase {
    // The control's number is also the indicator id that ShowIndicator takes.
    int control;
    int code;
    int bitmap;  // expected picture; kUnchanged when the code changes nothing
    // Keep: the visibility must not change. Shown and Hidden: the code must force that state.
    enum { Keep, Shown, Hidden } visibility;
    // Checked against SignalLevel only when it is zero or more.
    int level;  // signal level afterwards, -1: not a signal case
};
// Differs from every real bitmap number and from -1, the level's "not a signal case" marker.
constexpr int kUnchanged = -2;
// Because no code draws this picture, any change to it shows that the code drew something.
constexpr int kBefore = 229;  // a picture no indicator code uses

class IndicatorCodeTest : public MainWindowTest,
                          public ::testing::WithParamInterface<IndicatorCase> {};

TEST_P(IndicatorCodeTest, DrawsTheCodesPicture) {
    const IndicatorCase c = GetParam();
    CCorbelDlg& window = MakeWindow();
    auto* picture = Control<QLabel>(window, c.control);
    ASSERT_NE(picture, nullptr);
    // Every case starts from the same known picture.
    app::SetPictureBitmap(*picture, kBefore);
    // A Shown case starts hidden and every other case starts visible, so each expected change of
    // visibility can actually be seen.
    picture->setVisible(c.visibility != IndicatorCase::Shown);

    const bool visibleBefore = picture->isVisibleTo(&window);
    // The window's own way: through its indicator state to the drawing.
    window.Session().Indicators().ShowIndicator(c.control, c.code);

    // For a kUnchanged case the picture must still be kBefore.
    EXPECT_EQ(PictureBitmap(window, c.control), c.bitmap == kUnchanged ? kBefore : c.bitmap);
    switch (c.visibility) {
        case IndicatorCase::Keep:
            EXPECT_EQ(picture->isVisibleTo(&window), visibleBefore);
            break;
        case IndicatorCase::Shown:
            EXPECT_TRUE(picture->isVisibleTo(&window));
            break;
        case IndicatorCase::Hidden:
            EXPECT_FALSE(picture->isVisibleTo(&window));
            break;
    }
    // Only signal cases carry a level; every other case leaves SignalLevel unchecked.
    if (c.level >= 0) {
        EXPECT_EQ(window.SignalLevel(), c.level);
    }
}

// Signal codes fall into bands: 16–31 give level 5, 13–15 level 4, 10–12 level 3, 8–9 level 2, 6–7
// level 1 and 0–5 level 0. 153 gives a picture of its own with level 0, while 32 and -1 leave both
// picture and level alone. Each band is tested at both of its edges, so a moved boundary fails one
// case.
INSTANTIATE_TEST_SUITE_P(
    CodeTable, IndicatorCodeTest,
    ::testing::Values(
        // Signal bars: bands of the received level.
        IndicatorCase{ctl::kSignal, 31, 185, IndicatorCase::Keep, 5},
        IndicatorCase{ctl::kSignal, 16, 185, IndicatorCase::Keep, 5},
        IndicatorCase{ctl::kSignal, 15, 187, IndicatorCase::Keep, 4},
        IndicatorCase{ctl::kSignal, 13, 187, IndicatorCase::Keep, 4},
        IndicatorCase{ctl::kSignal, 12, 186, IndicatorCase::Keep, 3},
        IndicatorCase{ctl::kSignal, 10, 186, IndicatorCase::Keep, 3},
        IndicatorCase{ctl::kSignal, 9, 188, IndicatorCase::Keep, 2},
        IndicatorCase{ctl::kSignal, 8, 188, IndicatorCase::Keep, 2},
        IndicatorCase{ctl::kSignal, 7, 184, IndicatorCase::Keep, 1},
        IndicatorCase{ctl::kSignal, 6, 184, IndicatorCase::Keep, 1},
        IndicatorCase{ctl::kSignal, 5, 141, IndicatorCase::Keep, 0},
        IndicatorCase{ctl::kSignal, 0, 141, IndicatorCase::Keep, 0},
        IndicatorCase{ctl::kSignal, 153, 191, IndicatorCase::Keep, 0},
        IndicatorCase{ctl::kSignal, 32, kUnchanged, IndicatorCase::Keep, -1},
        IndicatorCase{ctl::kSignal, -1, kUnchanged, IndicatorCase::Keep, -1},
        // Call.
        IndicatorCase{ctl::kCall, 0, 143, IndicatorCase::Keep, -1},
        IndicatorCase{ctl::kCall, 1, 145, IndicatorCase::Keep, -1},
        IndicatorCase{ctl::kCall, 128, kUnchanged, IndicatorCase::Shown, -1},
        IndicatorCase{ctl::kCall, 129, kUnchanged, IndicatorCase::Hidden, -1},
        IndicatorCase{ctl::kCall, 2, kUnchanged, IndicatorCase::Keep, -1},
        // Message.
        IndicatorCase{ctl::kMessage, 0, kUnchanged, IndicatorCase::Hidden, -1},
        IndicatorCase{ctl::kMessage, 1, 144, IndicatorCase::Shown, -1},
        IndicatorCase{ctl::kMessage, 2, 223, IndicatorCase::Shown, -1},
        IndicatorCase{ctl::kMessage, 3, 222, IndicatorCase::Shown, -1},
        IndicatorCase{ctl::kMessage, 4, kUnchanged, IndicatorCase::Keep, -1},
        // Charge.
        IndicatorCase{ctl::kCharge, 0, kUnchanged, IndicatorCase::Hidden, -1},
        IndicatorCase{ctl::kCharge, 1, 225, IndicatorCase::Shown, -1},
        IndicatorCase{ctl::kCharge, 2, 226, IndicatorCase::Shown, -1},
        IndicatorCase{ctl::kCharge, 3, 228, IndicatorCase::Shown, -1},
        IndicatorCase{ctl::kCharge, 4, 227, IndicatorCase::Shown, -1},
        IndicatorCase{ctl::kCharge, 5, kUnchanged, IndicatorCase::Keep, -1},
        // Network mode: 4 and anything else is "no network".
        IndicatorCase{ctl::kNetworkMode, 1, 262, IndicatorCase::Keep, -1},
        IndicatorCase{ctl::kNetworkMode, 2, 263, IndicatorCase::Keep, -1},
        IndicatorCase{ctl::kNetworkMode, 3, 264, IndicatorCase::Keep, -1},
        IndicatorCase{ctl::kNetworkMode, 4, 275, IndicatorCase::Keep, -1},
        IndicatorCase{ctl::kNetworkMode, 0, 275, IndicatorCase::Keep, -1},
        // Pictures with no display of their own.
        IndicatorCase{ctl::kBattery, 1, kUnchanged, IndicatorCase::Keep, -1},
        IndicatorCase{ctl::kService, 3, kUnchanged, IndicatorCase::Keep, -1},
        IndicatorCase{ctl::kConnectionIcon, 2, kUnchanged, IndicatorCase::Keep, -1},
        IndicatorCase{ctl::kNetworkIcon, 1, kUnchanged, IndicatorCase::Keep, -1},
        IndicatorCase{ctl::kUsim, 128, kUnchanged, IndicatorCase::Keep, -1}));

TEST_F(MainWindowTest, StatusTextCodes) {
    struct Case {
        int code;
        // Codes 1, 7 and -1 must leave "before" untouched.
        const char* expected;  // nullptr: unchanged
    };
    const Case cases[] = {
        {0, "No Service!"},
        {1, nullptr},
        {2, "\n\nZanto"},
        {3, " "},
        {4, app::kResetQuestion},
        {5, "\n모뎀 초기화 중..."},
        {6, "Ondrel"},
        {7, nullptr},
        {-1, nullptr},
    };
    CCorbelDlg& window = MakeWindow();
    // The provider name is stored first, so code 6 shows it.
    window.Session().State().UpdateRecords([](modem::ModemRecords& r) { r.providerName = "Ondrel"; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The text is reset before each call, so an unchanged result can be told apart from the
        // previous case's text.
        window.SetStatusText("before");
        window.ShowIndicator(ctl::kStatusTextIndicator, c.code);
        EXPECT_EQ(window.StatusTextShown(),
                  c.expected ? QString::fromUtf8(c.expected) : QString("before"));
        // The label's own number is not a status-text code.
        window.SetStatusText("before");
        // The same code sent to the label's own number changes nothing, so status-text codes have
        // to be addressed to kStatusTextIndicator.
        window.ShowIndicator(ctl::kStatusText, c.code);
        EXPECT_EQ(window.StatusTextShown(), "before");
    }
}

// The window's own status-text codes go through its indicator state: while
// another owner holds the text they change nothing, and a restart forgets
// the stored codes so that the first code after it is drawn again.
TEST_F(MainWindowTest, TheWindowsIndicatorCallsKeepTheOwnershipAndTheStoredCodes) {
    CCorbelDlg& window = MakeWindow();
    // While ownership is 2, the banner timer must leave the text alone; at 0 it writes the product
    // banner.
    window.Session().State().textOwnership.store(2);  // the dial-up thread's text
    window.SetStatusText("dialling");
    window.OnTimer(timer::kBanner);
    EXPECT_EQ(window.StatusTextShown(), "dialling");
    window.Session().State().textOwnership.store(0);
    window.OnTimer(timer::kBanner);
    EXPECT_EQ(window.StatusTextShown(), QString::fromUtf8(app::kProductBanner));

    // The stored code is what turns a repeat into a no-op. The picture is hidden by hand here, and
    // the repeated code 1 does not show it again.
    window.Session().Indicators().ShowIndicator(ctl::kMessage, 1);
    EXPECT_EQ(window.Session().Indicators().StoredCode(ctl::kMessage), 1);
    Control<QLabel>(window, ctl::kMessage)->hide();
    window.Session().Indicators().ShowIndicator(ctl::kMessage, 1);  // a repeat: nothing drawn
    EXPECT_FALSE(Control<QLabel>(window, ctl::kMessage)->isVisibleTo(&window));
    window.Session().State().textOwnership.store(1);
    // InitMember resets text ownership to 0 and every stored code to kStoredCodeUnset, so the same
    // code 1 is drawn once more.
    window.InitMember();
    EXPECT_EQ(window.Session().State().textOwnership.load(), 0);
    EXPECT_EQ(window.Session().Indicators().StoredCode(ctl::kMessage), app::kStoredCodeUnset);
    window.Session().Indicators().ShowIndicator(ctl::kMessage, 1);
    EXPECT_TRUE(Control<QLabel>(window, ctl::kMessage)->isVisibleTo(&window));
}

// The worker's calls come from its own thread: they reach the window only
// through the GUI thread's event loop.
TEST_F(MainWindowTest, CallsFromAnotherThreadAreHandedToTheGuiThread) {
    CCorbelDlg& window = MakeWindow();
    // The signal picture starts from the bitmap for code 0, so the worker's code 20 can be told
    // from it.
    window.ShowIndicator(ctl::kSignal, 0);
    std::thread worker([&] {
        window.EngineView().ShowIndicator(ctl::kSignal, 20);
        window.EngineView().StatusText("from the worker");
    });
    worker.join();
    // Straight after the join, the worker's calls are still queued: the picture keeps code 0's
    // bitmap until events are processed.
    EXPECT_EQ(PictureBitmap(window, ctl::kSignal), 141);
    // WaitFor handles the queued calls. Code 20 falls in the 16–31 band and draws 185, and the
    // status text queued after it has arrived by the time the wait ends.
    EXPECT_TRUE(WaitFor([&] { return PictureBitmap(window, ctl::kSignal) == 185; }));
    EXPECT_EQ(window.StatusTextShown(), "from the worker");
}

TEST_F(MainWindowTest, TrayIconFollowsTheSignalOnlyWhileConnected) {
    // AssumeAvailable skips tray detection so the tray exists even without a system tray host.
    CCorbelDlg& window = MakeWindow(app::CSystemTray::TrayHost::AssumeAvailable);
    ASSERT_TRUE(window.Tray()->Enabled());
    // While not connected, the icon stays at 258 whatever the signal code.
    for (int code : {20, 7, 153}) {
        window.Session().Indicators().ShowIndicator(ctl::kSignal, code);
        EXPECT_EQ(window.Tray()->IconResource(), 258) << code;
    }
    window.Session().State().rasState.store(static_cast<int>(app::RasState::Connected));
    const struct {
        int code;
        int icon;
    } connected[] = {{20, 257}, {7, 253}, {7, 253}, {153, 252}, {3, 252}, {40, 252}};
    for (const auto& c : connected) {
        window.Session().Indicators().ShowIndicator(ctl::kSignal, c.code);
        EXPECT_EQ(window.Tray()->IconResource(), c.icon) << c.code;
    }
    // Drawing alone leaves the tray to the indicator state.
    window.ShowIndicator(ctl::kSignal, 20);
    EXPECT_EQ(window.Tray()->IconResource(), 252);
}

// ---- clock line ----

std::tm At(int year, int month, int day, int hour, int minute, int second) {
    // Fills only the calendar fields: tm_year counts from 1900, and tm_mon runs from 0.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return tm;
}

TEST_F(MainWindowTest, ClockTickAdvancesTheClockBaseAndWritesTheInfoLine) {
    CCorbelDlg& window = MakeWindow();
    // Starting at 23:59:58 on the 29th of February in a leap year, two ticks give 23:59:59 and
    // then 00:00:00 on the first of March. Each tick first advances the base by one second and
    // then writes it.
    window.Session().State().UpdateRecords(
        [](modem::ModemRecords& r) { r.clockBase = At(2024, 2, 29, 23, 59, 58); });
    // DM_STATUS is a state in which the tick writes the line; the next test shows states in which
    // it does not.
    window.Session().State().dmWork.store(modem::DM_STATUS);
    window.OnTimer(timer::kClock);
    EXPECT_EQ(window.InfoLineText(), "2024.02.29 23:59:59");
    window.OnTimer(timer::kClock);
    EXPECT_EQ(window.InfoLineText(), "2024.03.01 00:00:00");
    window.Session().State().UpdateRecords(
        [](modem::ModemRecords& r) { r.clockBase = At(2023, 12, 31, 23, 59, 59); });
    window.OnTimer(timer::kClock);
    EXPECT_EQ(window.InfoLineText(), "2024.01.01 00:00:00");
}

TEST_F(MainWindowTest, ClockLineLeavesOtherTextsAloneButKeepsCounting) {
    struct Case {
        uint16_t dmWork;
        const char* infoLine;
        bool written;
    };
    // The clock keeps off the line in the three setup states, and in DM_STATUS when the text has
    // both the search-progress prefix and the trailing marks. Either part alone, or DM_GET_TIME,
    // is overwritten.
    const Case cases[] = {
        {modem::DM_GET_PLMN_CHECK, "", false},    {modem::DM_STATUS_CHECK, "****", false},
        {modem::DM_PBOOK_INFO, "", false},        {modem::DM_STATUS, "검색 진행 : 3 ****", false},
        {modem::DM_STATUS, "검색 진행 : ", true}, {modem::DM_STATUS, "****", true},
        {modem::DM_GET_TIME, "", true},
    };
    CCorbelDlg& window = MakeWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dmWork << " / " << c.infoLine);
        // The base is reset every round, so the expected times are the same each time: 10:00:01 on
        // the tick that is tested, 10:00:02 on the next one.
        window.Session().State().UpdateRecords(
            [](modem::ModemRecords& r) { r.clockBase = At(2024, 5, 1, 10, 0, 0); });
        window.Session().Worker().SetInfoLine(c.infoLine);
        window.Session().State().dmWork.store(c.dmWork);
        window.OnTimer(timer::kClock);
        EXPECT_EQ(window.InfoLineText(),
                  c.written ? QString("2024.05.01 10:00:01") : QString::fromUtf8(c.infoLine));
        // The clock went on meanwhile: the next free tick is not behind.
        window.Session().State().dmWork.store(modem::DM_STATUS);
        window.Session().Worker().SetInfoLine("");
        // 10:00:02 rather than 10:00:01 shows that the base also advanced on a tick that left the
        // line alone.
        window.OnTimer(timer::kClock);
        EXPECT_EQ(window.InfoLineText(), "2024.05.01 10:00:02");
    }
}

// ---- timers and requests ----

TEST_F(MainWindowTest, OneShotTimersStopThemselvesAndTheClockRepeats) {
    CCorbelDlg& window = MakeWindow();
    // The banner timer fires once and stops itself, while the clock timer keeps running until it
    // is stopped.
    window.StartTimer(timer::kBanner, 10);
    window.StartTimer(timer::kClock, 10);
    // The banner timer's text is what shows that it has fired.
    ASSERT_TRUE(WaitFor([&] { return window.StatusTextShown() == "\n\nZanto"; }, 5000));
    EXPECT_FALSE(window.TimerActive(timer::kBanner));
    EXPECT_TRUE(window.TimerActive(timer::kClock));
    window.StopTimer(timer::kClock);
    EXPECT_FALSE(window.TimerActive(timer::kClock));
}

TEST_F(MainWindowTest, MainRequestsWithoutASubjectChangeNothing) {
    CCorbelDlg& window = MakeWindow();
    // These codes carry no subject: each returns 0, opens no panel and leaves the opacity at 1.0.
    for (uint64_t code : {1, 2, 3, 5, 6, 11, 97, 1000}) {
        EXPECT_EQ(window.OnWindowMessage(app::kMsgMainRequest, code, 0), 0) << code;
        EXPECT_EQ(window.PanelView(), app::Panel::None) << code;
        EXPECT_DOUBLE_EQ(window.windowOpacity(), 1.0) << code;
    }
    // The value is an alpha from 0 to 255: 128 gives about 0.502.
    window.OnWindowMessage(app::kMsgMainRequest, app::request::kTransparency, 128);
    EXPECT_NEAR(window.windowOpacity(), 128 / 255.0, 0.01);
    // 300 lies outside 0–255 and leaves the previous opacity of about 0.502.
    window.OnWindowMessage(app::kMsgMainRequest, app::request::kTransparency, 300);
    EXPECT_NEAR(window.windowOpacity(), 128 / 255.0, 0.01);
}

// The out-of-area question's "search again" (code 11) reads the engineering
// values afresh before the settings panel opens.
TEST_F(MainWindowTest, NetworkSelectionRequestQueuesTheEngineeringReadsAfresh) {
    CCorbelDlg& window = MakeWindow();
    modem::ModemState& state = window.Session().State();
    // The worker state is set to DM_STATUS and every engineering read marked done, so the request
    // has to clear the marks itself.
    state.dmWork.store(modem::DM_STATUS);
    state.engineeringReadMarks.store(modem::kReadAllEngineering);
    // The request clears every read mark and queues five reads in a fixed order, checked as a
    // whole list.
    window.OnWindowMessage(app::kMsgMainRequest, app::request::kNetworkSelection, 0);
    EXPECT_EQ(state.engineeringReadMarks.load(), 0);
    const auto queued = window.Session().Worker().Queue().Locked([](std::deque<uint16_t>& items) {
        return std::vector<uint16_t>(items.begin(), items.end());
    });
    EXPECT_EQ(queued, (std::vector<uint16_t>{modem::DM_GET_FORCE_CH, modem::DM_GET_HSDPA,
                                             modem::DM_GET_FORCE_UECAT, modem::DM_GET_SCRMODE,
                                             modem::DM_GET_SRV_DOMANI}));
    // The queue is emptied and the state stopped again, so nothing queued here outlives the test.
    window.Session().Worker().Queue().Clear();
    state.dmWork.store(modem::DM_STOPPED);
}

TEST_F(MainWindowTest, ClosingThePanelsClearsTheHiddenEditAndTheMessageLine) {
    CCorbelDlg& window = MakeWindow();
    Control<zui::CEditEx>(window, ctl::kHiddenEdit)->SetText("012");
    Control<zui::CSkinLabel>(window, ctl::kMessageLine)->SetText("3 / 20");
    // View 0 returns true and empties both the hidden edit and the message line; view 9 returns
    // false.
    EXPECT_TRUE(window.UserActiveView(0, 0));
    EXPECT_TRUE(Control<zui::CEditEx>(window, ctl::kHiddenEdit)->toPlainText().isEmpty());
    EXPECT_TRUE(Control<zui::CSkinLabel>(window, ctl::kMessageLine)->Text().isEmpty());
    EXPECT_FALSE(window.UserActiveView(9, 0));
}

TEST_F(MainWindowTest, NoticesShowAboveTheWindow) {
    // The start-up needs a registered interface; with no device behind it, no worker traffic comes
    // in between.
    RegisterModemWithoutDevice();
    RunWindow([&](CCorbelDlg& window) {
        window.show();
        // The notice is raised through the worker's interface, and the window keeps it.
        window.EngineView().ShowNotice("USIM 등록", 3);
        ASSERT_NE(window.Notice(), nullptr);
        EXPECT_TRUE(window.Notice()->isVisible());
        EXPECT_EQ(window.Notice()->Text(), "USIM 등록");
        EXPECT_EQ(window.Notice()->TimeoutSeconds(), 3);
    });
}

// ---- minimise, restore ----

TEST_F(MainWindowTest, MinimisingHidesTheWindowAndEveryRestoreBringsItBack) {
    RegisterModemWithoutDevice();
    RunWindow([&](CCorbelDlg& window) {
        window.show();
        // Each restore path is used after a fresh click on Minimise, so each one is tested on its
        // own.
        const std::function<void()> restores[] = {
            [&] { emit window.Tray()->restoreRequested(); },
            [&] { window.OnTimer(timer::kRestore); },
            [&] { window.OnDlgShow(); },
        };
        for (const auto& restore : restores) {
            QTest::mouseClick(Control<QWidget>(window, ctl::kMinimise), Qt::LeftButton);
            EXPECT_TRUE(window.IsMinimisedToTray());
            EXPECT_FALSE(window.isVisible());
            restore();
            EXPECT_FALSE(window.IsMinimisedToTray());
            EXPECT_TRUE(window.isVisible());
            // A restored window must be shown and not merely iconified.
            EXPECT_FALSE(window.isMinimized());
        }
    });
}

// ---- ways out ----

TEST_F(MainWindowTest, ExitIsRefusedWhileTheMessagingPanelLoads) {
    RegisterModemWithoutDevice();
    RunWindow([&](CCorbelDlg& window) {
        window.show();
        QSignalSpy finished(&window, &QDialog::finished);
        // While the messaging panel is busy, the Close button, the exit timer and close() are all
        // refused: no finished signal, and the window stays up.
        window.SetMessageWindowBusy(true);
        QTest::mouseClick(Control<QWidget>(window, ctl::kClose), Qt::LeftButton);
        window.OnTimer(timer::kExit);
        window.close();
        EXPECT_EQ(finished.count(), 0);
        EXPECT_TRUE(window.isVisible());

        // Once the panel is no longer busy, the same button ends the dialog exactly once.
        window.SetMessageWindowBusy(false);
        QTest::mouseClick(Control<QWidget>(window, ctl::kClose), Qt::LeftButton);
        EXPECT_EQ(finished.count(), 1);
        EXPECT_FALSE(window.isVisible());
    });
}

TEST_F(MainWindowTest, EveryExitPathEndsTheWindow) {
    RegisterModemWithoutDevice();
    // Each path gets a fresh start-up of its own, and each must end the modal run with Accepted
    // and the worker stopped.
    const std::function<void(CCorbelDlg&)> paths[] = {
        [](CCorbelDlg& w) { QTest::mouseClick(Control<QWidget>(w, ctl::kClose), Qt::LeftButton); },
        [](CCorbelDlg& w) { emit w.Tray()->exitRequested(); },
        [](CCorbelDlg& w) { w.OnTimer(timer::kExit); },
        // Timer 112 ends the window even while the messaging panel loads.
        [](CCorbelDlg& w) {
            // Unlike kExit in the previous test, kQuit ends the window even while the messaging
            // panel is busy.
            w.SetMessageWindowBusy(true);
            w.OnTimer(timer::kQuit);
        },
        [](CCorbelDlg& w) { w.close(); },
    };
    for (size_t i = 0; i < std::size(paths); ++i) {
        SCOPED_TRACE(i);
        int result = -1;
        const auto outcome = RunWindow([&](CCorbelDlg& window) {
            // The single-shot timer fires once RunModal's event loop is running, so each path acts
            // on a window that is really in its modal run.
            QTimer::singleShot(0, &window, [&] { paths[i](window); });
            result = window.RunModal();
            EXPECT_FALSE(window.Session().Worker().WorkerRunning());
        });
        EXPECT_EQ(outcome, app::StartupOutcome::Ran);
        EXPECT_EQ(result, QDialog::Accepted);
    }
}

TEST_F(MainWindowTest, EscapeDoesNotEndTheProgram) {
    CCorbelDlg& window = MakeWindow();
    QSignalSpy finished(&window, &QDialog::finished);
    // Escape must not close the dialog, because that would end the program.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(finished.count(), 0);
}

// ---- database ----

TEST_F(MainWindowTest, UsimRowsAreDroppedAtStartAndAtTheEnd) {
    // Rows count as USIM rows by storagetype 2 for messages and by pbgroup 1 for contacts, so only
    // one row of each table is a USIM row.
    const char* kInsertRows =
        "INSERT INTO quillon_sms (\"index\", storagetype) VALUES (1, 2), (2, 3), (3, 9999);"
        "INSERT INTO quillon_pbook (\"index\", storagetype, pbgroup) VALUES (1, 2, 1), (2, 3, 0),"
        " (3, 3, 2);";
    const char* kUsimMessages = "SELECT COUNT(*) FROM quillon_sms WHERE storagetype = 2";
    const char* kUsimContacts = "SELECT COUNT(*) FROM quillon_pbook WHERE pbgroup = 1";
    // Rows written before the start-up must already be gone while the window runs, leaving two
    // messages and two contacts.
    folder_.Exec(kInsertRows);
    RegisterModemWithoutDevice();
    RunWindow([&](CCorbelDlg& window) {
        window.show();
        EXPECT_EQ(folder_.Count(kUsimMessages), 0);
        EXPECT_EQ(folder_.Count(kUsimContacts), 0);
        EXPECT_EQ(folder_.Count("SELECT COUNT(*) FROM quillon_sms"), 2);
        EXPECT_EQ(folder_.Count("SELECT COUNT(*) FROM quillon_pbook"), 2);
        // One more USIM row of each kind is added during the run. It must be gone once the window
        // has ended, so the end removes USIM rows too.
        folder_.Exec(
            "INSERT INTO quillon_sms (\"index\", storagetype) VALUES (4, 2);"
            "INSERT INTO quillon_pbook (\"index\", storagetype, pbgroup) VALUES (4, 2, 1);");
    });
    EXPECT_EQ(folder_.Count(kUsimMessages), 0);
    EXPECT_EQ(folder_.Count(kUsimContacts), 0);
    // The two messages that are not USIM rows survive both the start and the end.
    EXPECT_EQ(folder_.Count("SELECT COUNT(*) FROM quillon_sms"), 2);
}

}  // namespace
}  // namespace mwtest
