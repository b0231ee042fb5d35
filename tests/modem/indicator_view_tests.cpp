// The indicator state in front of the view: stored codes, repeats that cost
// nothing, status-text codes turned into texts, the signal level and the
// tray icon.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "status/indicator_view.h"
#include "modem_fakes.h"

namespace {

using app::IndicatorView;

// Short names for the control ids the tests drive. kStatus is the status-text indicator, which is
// not the modem::kStatusText id used further down.
constexpr int kStatus = modem::kStatusTextIndicator;
constexpr int kSignal = modem::kIndicatorSignal;
constexpr int kMessage = modem::kIndicatorMessage;
constexpr int kCall = modem::kIndicatorCall;
constexpr int kCharge = modem::kIndicatorCharge;
constexpr int kNetworkMode = modem::kIndicatorNetworkMode;

// Members are built in declaration order, so state and view exist before indicators takes them.
struct IndicatorRig {
    modem::ModemState state;
    modemtest::FakeView view;
    IndicatorView indicators{view, state};

    // Clearing the fake view first means the returned list holds only the calls that this one
    // ShowIndicator caused.
    std::vector<std::string> Show(int control, int code) {
        view.Clear();
        indicators.ShowIndicator(control, code);
        return view.Calls();
    }
};

// Builds the text the fake view records for a forwarded code. For example, Indicator(kCall, 128)
// gives "Indicator:", then kCall's number, then "=128".
std::string Indicator(int control, int code) {
    return "Indicator:" + std::to_string(control) + "=" + std::to_string(code);
}

TEST(IndicatorViewTest, SignalCodesSetTheLevelAndOthersChangeNothing) {
    struct Case {
        int code;
        int level;  // -1: outside the table
    };
    // The pairs give the bands as tested: 0-5 give level 0, 6-7 level 1, 8-9 level 2, 10-12 level
    // 3, 13-15 level 4, 16-31 level 5, and 153 gives level 0. The codes 32, 99, 152, 154, 255 and
    // -1 fall outside the table.
    const Case cases[] = {
        {0, 0},   {5, 0},    {6, 1},    {7, 1},    {8, 2},   {9, 2},   {10, 3},
        {12, 3},  {13, 4},   {15, 4},   {16, 5},   {31, 5},  {153, 0}, {32, -1},
        {99, -1}, {152, -1}, {154, -1}, {255, -1}, {-1, -1},
    };
    for (const Case& c : cases) {
        IndicatorRig rig;
        // Starting from a known level 3 and stored code 10 lets an ignored code be checked against
        // them.
        rig.indicators.ShowIndicator(kSignal, 10);  // level 3 first
        const auto calls = rig.Show(kSignal, c.code);
        // A code outside the table is dropped whole: no view call, and neither the level nor the
        // stored code moves.
        if (c.level < 0) {
            EXPECT_TRUE(calls.empty()) << c.code;
            EXPECT_EQ(rig.indicators.SignalLevel(), 3) << c.code;
            EXPECT_EQ(rig.indicators.StoredCode(kSignal), 10) << c.code;
        } else {
            EXPECT_EQ(rig.indicators.SignalLevel(), c.level) << c.code;
            EXPECT_EQ(rig.indicators.StoredCode(kSignal), c.code) << c.code;
            // Codes 10 to 12 share the bitmap of the starting code 10, so they are stored without
            // a view call. Code 13, by contrast, is forwarded.
            const bool sameBitmap = c.code >= 10 && c.code <= 12;
            EXPECT_EQ(rig.view.Saw(Indicator(kSignal, c.code)), !sameBitmap) << c.code;
        }
    }
}

TEST(IndicatorViewTest, FilteredReadingsAfterStartShowZeroTwoThreeAndFiveBars) {
    IndicatorRig rig;
    std::vector<int> levels;
    for (int code : {4, 8, 12, 16}) {
        rig.indicators.ShowIndicator(kSignal, code);
        levels.push_back(rig.indicators.SignalLevel());
    }
    EXPECT_EQ(levels, (std::vector<int>{0, 2, 3, 5}));
}

TEST(IndicatorViewTest, RepeatsReachTheViewOnlyWhenTheDisplayChanges) {
    struct Case {
        const char* name;
        int control;
        std::vector<int> codes;
        std::vector<int> forwarded;
    };
    // A repeat is dropped only when the display would not change. Signal 20 and 31 after 16 stay
    // on five bars and are dropped, yet 5 after 153 is forwarded although both give level 0. For
    // network mode, 7 after 4 is dropped.
    const Case cases[] = {
        {"message repeat", kMessage, {1, 1, 2, 0, 0}, {1, 2, 0}},
        {"charge repeat", kCharge, {3, 3, 0, 4, 4}, {3, 0, 4}},
        {"call shown and hidden", kCall, {129, 129, 128, 128, 0, 0}, {129, 128, 0}},
        {"signal on the same bars", kSignal, {16, 20, 31, 153, 153, 5}, {16, 153, 5}},
        {"network mode 4 and other codes alike", kNetworkMode, {4, 7, 1, 1, 2}, {4, 1, 2}},
    };
    for (const Case& c : cases) {
        IndicatorRig rig;
        for (int code : c.codes) rig.indicators.ShowIndicator(c.control, code);
        std::vector<int> forwarded;
        // The forwarded codes are read back by parsing the number after "Indicator:<control>=" in
        // this control's calls.
        const std::string prefix = "Indicator:" + std::to_string(c.control) + "=";
        for (const std::string& call : rig.view.CallsStartingWith(prefix))
            forwarded.push_back(std::stoi(call.substr(prefix.size())));
        EXPECT_EQ(forwarded, c.forwarded) << c.name;
        // Dropped repeats are still stored, so the stored code is the last one given. Network mode
        // stays at kStoredCodeUnset throughout.
        EXPECT_EQ(rig.indicators.StoredCode(c.control),
                  c.control == kNetworkMode ? app::kStoredCodeUnset : c.codes.back())
            << c.name;
    }
}

TEST(IndicatorViewTest, ControlsWithoutADisplayOfTheirOwnChangeNothing) {
    IndicatorRig rig;
    for (int control : {1078, 1082, 1088, 1090, 1177, int{modem::kStatusText}}) {
        EXPECT_TRUE(rig.Show(control, 1).empty()) << control;
        EXPECT_TRUE(rig.Show(control, 128).empty()) << control;
    }
}

TEST(IndicatorViewTest, StatusTextCodesBecomeTexts) {
    struct Case {
        int code;
        std::vector<std::string> calls;
        int stored;
    };
    // Each case starts from status code 2. Code 1 is stored without a text, 6 shows the provider
    // name, and 7 and -1 are dropped, leaving 2 stored. Code 2 repeats its text.
    const Case cases[] = {
        {0, {"StatusText:No Service!"}, 0},
        {1, {}, 1},
        {2, {"StatusText:\n\nZanto"}, 2},
        {3, {"StatusText: "}, 3},
        {4,
         {"StatusText:모뎀을 리셋합니다.\n모뎀이 리셋이 되면 \n인터넷 연결이 끊어지게 "
          "됩니다.\n계속 진행 하시겠습니까?"},
         4},
        {5, {"StatusText:\n모뎀 초기화 중..."}, 5},
        {6, {"StatusText:Ondrel"}, 6},
        {7, {}, 2},
        {-1, {}, 2},
    };
    for (const Case& c : cases) {
        IndicatorRig rig;
        // The provider name must be in the records before code 6 is shown, since that code's text
        // comes from it.
        rig.state.UpdateRecords([](modem::ModemRecords& r) { r.providerName = "Ondrel"; });
        rig.indicators.ShowIndicator(kStatus, 2);
        EXPECT_EQ(rig.Show(kStatus, c.code), c.calls) << c.code;
        EXPECT_EQ(rig.indicators.StoredCode(kStatus), c.stored) << c.code;
    }
}

TEST(IndicatorViewTest, StatusTextRepeatsAlwaysReachTheView) {
    // StatusText may have put another text there meanwhile.
    IndicatorRig rig;
    rig.indicators.ShowIndicator(kStatus, 2);
    rig.indicators.StatusText("elsewhere");
    EXPECT_EQ(rig.Show(kStatus, 2), (std::vector<std::string>{"StatusText:\n\nZanto"}));
}

TEST(IndicatorViewTest, AnOwnerOfTheTextSuppressesStatusCodesButNotIndicators) {
    for (uint8_t owner : {1, 2, 3}) {
        IndicatorRig rig;
        rig.indicators.ShowIndicator(kStatus, 5);
        // With any owner from 1 to 3, status code 0 is dropped and 5 stays stored. The call
        // indicator on the same rig still reaches the view.
        rig.state.textOwnership.store(owner);
        EXPECT_TRUE(rig.Show(kStatus, 0).empty()) << int(owner);
        EXPECT_EQ(rig.indicators.StoredCode(kStatus), 5) << int(owner);
        EXPECT_EQ(rig.Show(kCall, 128), (std::vector<std::string>{Indicator(kCall, 128)}));
    }
}

TEST(IndicatorViewTest, TrayFollowsTheSignalWhileConnected) {
    IndicatorRig rig;
    struct Step {
        int rasState;
        int signalCode;
        std::vector<std::string> tray;
    };
    // While rasState is 2, the tray is 252 plus the level; for example, code 8 gives 2 bars and
    // Tray:254. Otherwise the tray is 258. A tray number equal to the last one sent is not sent
    // again.
    const Step steps[] = {
        {4, 16, {"Tray:258"}},
        {4, 8, {}},             // not connected: stays 258
        {2, 8, {"Tray:254"}},   // connected: 252 + 2 bars
        {2, 16, {"Tray:257"}},  //
        {2, 20, {}},            // same level
        {2, 153, {"Tray:252"}},
        {2, 99, {}},             // outside the table: no update
        {4, 153, {"Tray:258"}},  // the next update after the connection ended
    };
    for (const Step& step : steps) {
        // rasState is set before the code arrives because the tray is picked when a signal code is
        // shown.
        rig.state.rasState.store(step.rasState);
        rig.Show(kSignal, step.signalCode);
        EXPECT_EQ(rig.view.CallsStartingWith("Tray:"), step.tray)
            << step.rasState << "/" << step.signalCode;
    }
}

TEST(IndicatorViewTest, ResetForgetsStoredCodesAndWhatTheViewShows) {
    IndicatorRig rig;
    rig.state.rasState.store(2);
    rig.indicators.ShowIndicator(kMessage, 2);
    rig.indicators.ShowIndicator(kCall, 129);
    rig.indicators.ShowIndicator(kSignal, 20);
    rig.indicators.ShowIndicator(kStatus, 3);
    // Reset also forgets the last tray, so signal 20 with rasState 2 sends Tray:257 again.
    rig.indicators.Reset();
    for (int control : {kMessage, kCall, kSignal, kCharge})
        EXPECT_EQ(rig.indicators.StoredCode(control), 255) << control;
    EXPECT_EQ(rig.indicators.StoredCode(kStatus), 0);
    EXPECT_EQ(rig.indicators.SignalLevel(), 0);
    EXPECT_EQ(rig.Show(kMessage, 2), (std::vector<std::string>{Indicator(kMessage, 2)}));
    EXPECT_EQ(rig.Show(kCall, 129), (std::vector<std::string>{Indicator(kCall, 129)}));
    EXPECT_EQ(rig.Show(kSignal, 20),
              (std::vector<std::string>{Indicator(kSignal, 20), "Tray:257"}));
}

TEST(IndicatorViewTest, ShowControlFromOutsideMakesTheNextCodeReachTheView) {
    IndicatorRig rig;
    rig.indicators.ShowIndicator(kCall, 129);
    // After ShowControl, the stored 129 no longer holds back the same code, so the next 129 is
    // forwarded.
    rig.indicators.ShowControl(kCall, modem::Visibility::Shown);
    EXPECT_EQ(rig.Show(kCall, 129), (std::vector<std::string>{Indicator(kCall, 129)}));
}

TEST(IndicatorViewTest, OtherCallsGoOnUnchanged) {
    IndicatorRig rig;
    rig.indicators.InfoLine("info");
    rig.indicators.ShowNotice("notice", 3);
    EXPECT_EQ(rig.indicators.ShowModalNotice("modal", 1), 1);
    rig.indicators.StartTimer(104, 1000);
    rig.indicators.EnableButton(1000, modem::Enable::Off);
    rig.indicators.ClosePanels();
    rig.indicators.SetTopmost(modem::Topmost::On);
    rig.indicators.SendToMainWindow(0x5F9, 11, 0);
    // The calls reach the view once each, in order. Enums are recorded as numbers (Off as 0, On as
    // 1), and SendToMainWindow's last argument does not appear in the text.
    EXPECT_EQ(rig.view.Calls(),
              (std::vector<std::string>{"InfoLine:info", "Notice:notice/3", "ModalNotice:modal",
                                        "StartTimer:104/1000", "Enable:1000=0", "ClosePanels",
                                        "Topmost:1", "SendMain:0x5F9/11"}));
}

}  // namespace
