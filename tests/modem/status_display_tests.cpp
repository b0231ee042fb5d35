// The status rules of each poll, run by the worker's status item on a
// scripted modem and drawn through the indicator state onto a recording view.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "status/indicator_view.h"
#include "status/modem_status_display.h"
#include "modem/cf_packets.h"
#include "modem/work_items.h"
#include "modem_fakes.h"
#include "support/log_capture.h"

namespace {

using modemtest::Bytes;

// Digit value that marks an empty position in a six-digit network record; the default record below
// ends with one, and the other file's tests fill a whole record with it to mean no known network.
constexpr uint8_t E = 0xF;
// Request bytes of a status poll: the family byte, then sub-command 0x0001 in little-endian order.
// The scripted link answers every request that starts with them.
const Bytes kStatusPrefix = {0xCF, 0x01, 0x00};

// Texts as the recording view writes them. Where a constant is compared whole, the call prefix is
// included; kRegistered and kOutOfArea have none, and the tests add "StatusText:", "ModalNotice:"
// or "Box:" themselves.
constexpr const char* kBanner = "StatusText:\n\nZanto";
constexpr const char* kNoService = "StatusText:No Service!";
constexpr const char* kUsimRemoved = "StatusText:\nUSIM이 제거되었습니다.\n\n모뎀을 리셋합니다.";
constexpr const char* kRegistered =
    "USIM에 해당정보를 \n등록하였습니다.\n모뎀을 새로이 시작합니다.";
constexpr const char* kOutOfArea = "서비스 지역이 아닙니다. 네트워크를 새로 검색하시겠습니까.";

// What the modem reports; by default an activated modem in service on the
// operator's network with a good signal.
struct StatusFields {
    // The modem counts as in service only with sysMode 5 and srvStatus 2 together; the
    // status-check tests show that 5 with 1, or 4 with 2, do not.
    uint8_t sysMode = 5;
    // Zero is the idle call state. The tests use 2, 3 and 5 for calls in progress, and 6 and above
    // for states that are only logged.
    uint8_t callState = 0;
    uint8_t srvStatus = 2;
    // A steady reading of 20 leaves the smoothing filter as 4, 8, 12 and 16 on the first four
    // polls.
    uint8_t rssi = 20;
    // The display finds this record's name in its own table when network names are shown, and this
    // record selects network mode 1.
    std::array<uint8_t, 6> ons{9, 9, 9, 7, 7, E};
    std::string prvName;
    // The three cause fields stay zero by default, so a poll shows no notice and starts no
    // restart.
    uint8_t anyRegToSim = 0;
    uint8_t anyCauseErr = 0;
    uint8_t notRegToSim = 0;
};

// Builds the raw reply by filling a zero-initialised StatusReply and copying its bytes, so the
// offsets are whatever the struct lays out. The header's status stays zero here, and DisplayRig
// overwrites it for each poll.
Bytes StatusPacket(const StatusFields& f) {
    modem::cf::StatusReply r{};
    r.header.family = 0xCF;
    modem::StoreLe16(r.header.subCommand, 0x0001);
    r.sysMode = f.sysMode;
    r.callState = f.callState;
    r.srvStatus = f.srvStatus;
    r.wcdmaRssi = f.rssi;
    std::copy(f.ons.begin(), f.ons.end(), r.onsRecord);
    // A name as long as the field or longer is cut to the field size and keeps no terminator; an
    // empty name leaves the field all zero.
    std::memcpy(r.prvName, f.prvName.data(), std::min(f.prvName.size(), sizeof r.prvName));
    r.anyRegToSim = f.anyRegToSim;
    r.anyCauseErr = f.anyCauseErr;
    r.notRegToSim = f.notRegToSim;
    // The struct is sent as its own bytes, so its packing must match the wire layout that
    // ReadsEveryFieldFromItsOffset checks byte by byte.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
    return Bytes(bytes, bytes + sizeof r);
}

// A worker whose status item runs the status rules; the test sets the next
// reply in `modemReports` and polls.
struct DisplayRig {
    // Members are initialised in declaration order. So state and view exist before the indicator
    // layer that wraps them, and the filter exists before the display that uses it.
    modem::ModemState state;
    modemtest::FakeView view;
    // Every draw of the worker goes through this indicator layer. It keeps the codes that
    // StoredCode reads back and passes the calls on to the recording view.
    app::IndicatorView indicators{view, state};
    modemtest::ScriptedLink link;
    modemtest::FakeClock clock;
    testsupport::RecordingMessageBoxes boxes;
    app::SignalFilter filter;
    app::ModemStatusDisplay display{filter};
    // With manual threading, items run only when the test calls them, so each Poll is one
    // synchronous status item.
    modem::CommandWorker worker{
        {state, indicators, link, clock, boxes, &display, modem::Threading::Manual}};
    StatusFields modemReports;
    // 0 lets the exchange succeed; 3 is the result the other file uses for a timed-out
    // transaction.
    uint8_t transaction = 0;  // the transaction result of the next polls
    // Written into the reply header; any nonzero value makes the reply a refusal.
    uint16_t replyStatus = 0;

    // A present USIM and eleven own-number digits make the default rig an activated modem. Tests
    // change either one to reach the not-activated and USIM-missing rules.
    DisplayRig() {
        state.usimPresent.store(true);
        state.ownNumberCount.store(11);
        // The reply is built when each request arrives, so a change to modemReports, transaction
        // or replyStatus between polls takes effect on the next one.
        link.OnFunction(kStatusPrefix, [this](const Bytes&) {
            Bytes reply = StatusPacket(modemReports);
            // Bytes 3 and 4 of every reply hold the status, low byte first.
            modem::StoreLe16(&reply[3], replyStatus);
            return modemtest::ScriptedLink::Answer{transaction, reply};
        });
    }
    // One DM_STATUS item; returns the view's calls it made.
    std::vector<std::string> Poll() {
        // Clearing the view first means the returned calls belong to this poll alone.
        view.Clear();
        // The reply buffer and its length are reset so nothing from an earlier poll can be read as
        // this poll's reply.
        worker.Local().reply.fill(0);
        worker.Local().replyLength = 0;
        // The item is looked up and called directly, so no next item is chosen and dmWork stays as
        // it was.
        modem::FindWorkItem(modem::DM_STATUS)(worker);
        return view.Calls();
    }
    // Counts every request the link recorded, whether it is a status request or not.
    int StatusRequests() const { return static_cast<int>(link.Requests().size()); }
    std::vector<uint16_t> Queued() {
        // Copies the queue while holding its lock and leaves it unchanged.
        return worker.Queue().Locked([](std::deque<uint16_t>& items) {
            return std::vector<uint16_t>(items.begin(), items.end());
        });
    }
    // The status rules count no-service replies in the worker's progress counter.
    int NoServiceCount() { return worker.Local().progressCounter; }
};

// Exact match of one whole recorded call.
bool Has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// rfind at position 0 is a prefix test; matching calls keep their order, and duplicates are kept.
std::vector<std::string> Only(const std::vector<std::string>& calls, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

TEST(StatusDisplayTest, FirstReadingsAfterStartAreSmoothedTowardsZero) {
    DisplayRig rig;
    std::vector<std::string> shown;
    std::vector<int> levels;
    // Four polls with the default reading. The indicator receives 4, 8, 12 and 16 as the filter
    // climbs from zero towards 20, and the level derived from those codes is 0, 2, 3 and 5.
    for (int poll = 0; poll < 4; ++poll) {
        const auto calls = rig.Poll();
        for (const auto& c : Only(calls, "Indicator:1080=")) shown.push_back(c);
        levels.push_back(rig.indicators.SignalLevel());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Indicator:1080=4", "Indicator:1080=8",
                                               "Indicator:1080=12", "Indicator:1080=16"}));
    EXPECT_EQ(levels, (std::vector<int>{0, 2, 3, 5}));
}

TEST(StatusDisplayTest, InServiceShowsBannerOrNetworkNameAndTheNetworkMode) {
    struct Case {
        const char* name;
        bool showNetworkName;
        std::string prvName;
        std::array<uint8_t, 6> ons;
        std::string text;
        std::string networkMode;
    };
    // Without showNetworkName the banner is shown. With it, a name from the modem wins over the
    // table, and an unknown record with no name gives empty text. Any record other than the
    // default one gives network mode 2.
    const Case cases[] = {
        {"banner", false, "", {9, 9, 9, 7, 7, E}, kBanner, "Indicator:1093=1"},
        {"name from the table",
         true,
         "",
         {9, 9, 9, 7, 7, E},
         "StatusText:Ondrel",
         "Indicator:1093=1"},
        {"name from the modem",
         true,
         "Roamer",
         {4, 5, 0, 0, 8, E},
         "StatusText:Roamer",
         "Indicator:1093=2"},
        {"unknown network", true, "", {0, 0, 1, 0, 1, E}, "StatusText:", "Indicator:1093=2"},
    };
    for (const Case& c : cases) {
        // A new rig for each case, so the filter and counters start fresh.
        DisplayRig rig;
        rig.state.showNetworkName.store(c.showNetworkName);
        rig.modemReports.prvName = c.prvName;
        rig.modemReports.ons = c.ons;
        const auto calls = rig.Poll();
        // Shown as the idle text and again for the idle call state.
        EXPECT_EQ(Only(calls, "StatusText:"), (std::vector<std::string>{c.text, c.text})) << c.name;
        EXPECT_TRUE(Has(calls, c.networkMode)) << c.name;
        EXPECT_TRUE(Has(calls, "Enable:1000=1")) << c.name;
    }
}

TEST(StatusDisplayTest, SearchUnderWayShowsNoNetworkAndNoSignal) {
    DisplayRig rig;
    // With the network list not valid, the poll shows network mode 4, stores signal code 0 and
    // leaves the filter untouched.
    rig.state.networkListValid.store(false);
    const auto calls = rig.Poll();
    EXPECT_TRUE(Has(calls, "Indicator:1093=4"));
    EXPECT_EQ(rig.indicators.StoredCode(modem::kIndicatorSignal), 0);
    // The filter was not fed: the first reading afterwards is the first one.
    EXPECT_EQ(rig.filter.Feed(20), 4);
}

// Replies with and without service, and what each one shows.
struct ServiceStep {
    // The srvStatus the scripted reply carries.
    uint8_t srvStatus;
    int count;       // the no-service counter after the reply
    bool noService;  // "No Service!" shown
    bool banner;     // the product banner shown
    int signalCode;  // code stored for the signal (-1: from the filter)
};

// Runs one poll per step, in order. After each poll it checks the no-service counter, which of the
// two texts was drawn and the stored signal code, and labels failures with the step number.
void RunServiceSteps(DisplayRig& rig, const std::vector<ServiceStep>& steps, const char* name) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const ServiceStep& step = steps[i];
        rig.modemReports.srvStatus = step.srvStatus;
        const auto calls = rig.Poll();
        const std::string where = std::string(name) + " reply " + std::to_string(i + 1);
        EXPECT_EQ(rig.NoServiceCount(), step.count) << where;
        EXPECT_EQ(Has(calls, kNoService), step.noService) << where;
        EXPECT_EQ(Has(calls, kBanner), step.banner) << where;
        const int signal = rig.indicators.StoredCode(modem::kIndicatorSignal);
        // A negative code only asks for a positive value, since the filter output depends on
        // earlier polls.
        if (step.signalCode < 0)
            EXPECT_GT(signal, 0) << where;
        else
            EXPECT_EQ(signal, step.signalCode) << where;
    }
}

TEST(StatusDisplayTest, NoServiceAfterTwentyOneRepliesAndBackAfterAShortOutage) {
    DisplayRig rig;
    std::vector<ServiceStep> steps;
    // Replies 1 to 5 without service still show the banner and a filtered signal, and replies 6 to
    // 20 store signal 0. The 21st shows No Service and code 153 instead of the banner. The first
    // reply with service lowers the counter from 21 to 20 and brings the banner back; the next one
    // clears the counter and the signal returns.
    for (int i = 1; i <= 5; ++i) steps.push_back({0, i, false, true, -1});
    for (int i = 6; i <= 20; ++i) steps.push_back({0, i, false, true, 0});
    steps.push_back({0, 21, true, false, 153});
    steps.push_back({2, 20, false, true, 0});  // the text returns, the signal not yet
    steps.push_back({2, 0, false, true, -1});  // the signal returns
    RunServiceSteps(rig, steps, "short outage");
}

TEST(StatusDisplayTest, AfterALongOutageTextReturnsWithTheSixthReplyAndSignalWithTheSeventh) {
    DisplayRig rig;
    // Thirty replies with srvStatus 4 raise the counter to 30.
    for (int i = 0; i < 30; ++i) {
        rig.modemReports.srvStatus = 4;
        rig.Poll();
    }
    ASSERT_EQ(rig.NoServiceCount(), 30);
    // The first reply with service lowers the counter from 30 to 25, and each later one lowers it
    // by one. From 25 down to 21 no text is drawn and code 153 stays. At 20 the banner comes back
    // with signal 0, and the next reply resets both the counter and the signal.
    RunServiceSteps(rig,
                    {{2, 25, false, false, 153},
                     {2, 24, false, false, 153},
                     {2, 23, false, false, 153},
                     {2, 22, false, false, 153},
                     {2, 21, false, false, 153},
                     {2, 20, false, true, 0},
                     {2, 0, false, true, -1}},
                    "long outage");
}

TEST(StatusDisplayTest, NoServiceHidesTheCallAndClearsTheCallState) {
    DisplayRig rig;
    rig.modemReports.srvStatus = 0;
    rig.modemReports.callState = 5;
    // Twenty replies without service keep the call shown as code 128; the 21st is the one that
    // reaches the no-service state.
    for (int i = 0; i < 20; ++i) rig.Poll();
    ASSERT_EQ(rig.indicators.StoredCode(modem::kIndicatorCall), 128);
    const auto calls = rig.Poll();
    EXPECT_TRUE(Has(calls, "ClosePanels"));
    EXPECT_EQ(rig.indicators.StoredCode(modem::kIndicatorCall), 129);
    EXPECT_EQ(rig.state.storedCallState.load(), 0);
}

TEST(StatusDisplayTest, LimitedServiceResetsTheCounterAndAsksOncePerWorkerRun) {
    DisplayRig rig;
    rig.state.manualNetworkSelection.store(true);
    rig.view.boxAnswer = platform::MessageAnswer::Yes;
    rig.modemReports.srvStatus = 0;
    // Three replies without service raise the counter first, so each later limited-service reply
    // can be seen resetting it.
    for (int i = 0; i < 3; ++i) rig.Poll();
    std::vector<std::string> calls;
    // srvStatus 1 and 3 both count as limited service, and each resets the counter and closes the
    // panels. Still, the question box appears only once over the three polls, and the Yes answer
    // sends a single message.
    for (uint8_t srv : {1, 3, 1}) {
        rig.modemReports.srvStatus = srv;
        const auto poll = rig.Poll();
        EXPECT_EQ(rig.NoServiceCount(), 0);
        EXPECT_TRUE(Has(poll, "ClosePanels"));
        calls.insert(calls.end(), poll.begin(), poll.end());
    }
    EXPECT_EQ(Only(calls, "Box:"), (std::vector<std::string>{std::string("Box:") + kOutOfArea}));
    EXPECT_EQ(Only(calls, "SendMain:"), (std::vector<std::string>{"SendMain:0x5F9/11"}));

    // Replacing the worker's local state clears whatever records that the question was asked.
    rig.worker.Local() = modem::WorkerLocal{};  // a new worker asks again
    rig.view.boxAnswer = platform::MessageAnswer::No;
    // The box appears again, and the No answer sends nothing.
    const auto again = rig.Poll();
    EXPECT_EQ(Only(again, "Box:").size(), 1u);
    EXPECT_TRUE(Only(again, "SendMain:").empty());
}

TEST(StatusDisplayTest, LimitedServiceWithAutomaticSelectionAsksNothing) {
    DisplayRig rig;
    // Without manual network selection, limited service neither asks a question nor closes panels.
    rig.modemReports.srvStatus = 1;
    const auto calls = rig.Poll();
    EXPECT_TRUE(Only(calls, "Box:").empty());
    EXPECT_FALSE(Has(calls, "ClosePanels"));
}

TEST(StatusDisplayTest, UsimMissingResetsTheModemAfterTenCounts) {
    struct Case {
        const char* name;
        int ownNumbers;
        uint8_t callState;
        int poll;      // the poll that resets the modem
        int requests;  // status requests sent by then
    };
    // Each case finds the first poll whose calls contain the removal text. It then checks the
    // requests sent by then, the power reset queued before the stop, and the call and signal codes
    // stored.
    const Case cases[] = {
        {"twice per poll without a data call", 11, 0, 6, 6},
        {"once per poll during a data call", 11, 5, 12, 11},
        {"not activated, no data call", 0, 0, 6, 6},
    };
    for (const Case& c : cases) {
        DisplayRig rig;
        rig.state.usimPresent.store(false);
        rig.state.ownNumberCount.store(c.ownNumbers);
        rig.modemReports.callState = c.callState;
        int resetAt = 0;
        // Stops at the first reset; resetAt stays 0 if none comes within 20 polls.
        for (int poll = 1; poll <= 20 && resetAt == 0; ++poll)
            if (Has(rig.Poll(), kUsimRemoved)) resetAt = poll;
        EXPECT_EQ(resetAt, c.poll) << c.name;
        EXPECT_EQ(rig.StatusRequests(), c.requests) << c.name;
        EXPECT_EQ(rig.Queued(),
                  (std::vector<uint16_t>{modem::DM_SET_POWER_RESET, modem::DM_STOP_WORK}))
            << c.name;
        EXPECT_EQ(rig.indicators.StoredCode(modem::kIndicatorCall), 129) << c.name;
        EXPECT_EQ(rig.indicators.StoredCode(modem::kIndicatorSignal), 153) << c.name;
    }
}

TEST(StatusDisplayTest, RegisteredUsimRestartsTheModemBehindAModalNotice) {
    DisplayRig rig;
    rig.modemReports.anyRegToSim = 1;
    const auto calls = rig.Poll();
    // Only these calls are kept from the poll, in the order drawn, so calls between them do not
    // matter but their order does.
    const std::vector<std::string> expected = {
        "ClosePanels", std::string("StatusText:") + kRegistered, "Topmost:1",
        std::string("ModalNotice:") + kRegistered, "Topmost:0"};
    std::vector<std::string> sequence;
    for (const auto& c : calls)
        if (std::find(expected.begin(), expected.end(), c) != expected.end()) sequence.push_back(c);
    EXPECT_EQ(sequence, expected);
    EXPECT_EQ(rig.Queued(), (std::vector<uint16_t>{modem::DM_SET_POWER_RESET}));
}

TEST(StatusDisplayTest, RegistrationWhileConnectedRestartsOnceTheConnectionHasEnded) {
    DisplayRig rig;
    const std::string modal = std::string("ModalNotice:") + kRegistered;
    // While rasState is 2, the registration defers the restart instead of showing the notice.
    rig.state.rasState.store(2);
    rig.modemReports.anyRegToSim = 1;
    EXPECT_FALSE(Has(rig.Poll(), modal));
    EXPECT_TRUE(rig.worker.Local().deferredRestart);
    EXPECT_TRUE(rig.Queued().empty());

    // The flag is cleared in the reply, yet the deferred restart stays pending in the worker.
    rig.modemReports.anyRegToSim = 0;
    EXPECT_FALSE(Has(rig.Poll(), modal));  // still connected
    ASSERT_EQ(rig.StatusRequests(), 2);

    // With rasState 4, the next poll runs the deferred restart before any request. So the request
    // count stays at 2, and the fake clock moves on by at least 600 ms.
    rig.state.rasState.store(4);
    const uint64_t before = rig.clock.NowMs();
    EXPECT_TRUE(Has(rig.Poll(), modal));
    EXPECT_EQ(rig.StatusRequests(), 2);  // no new reply needed
    EXPECT_FALSE(rig.worker.Local().deferredRestart);
    EXPECT_EQ(rig.Queued(), (std::vector<uint16_t>{modem::DM_SET_POWER_RESET}));
    EXPECT_GE(rig.clock.NowMs() - before, 600u);
}

TEST(StatusDisplayTest, EngineeringViewKeepsItsTextWhileIndicatorsChange) {
    DisplayRig rig;
    // With text ownership 1 and an engineering text supplier, the display draws the supplier's
    // text in place of its own.
    rig.state.textOwnership.store(1);
    rig.display.SetEngineeringText([] { return std::string("ENG STATE"); });
    rig.modemReports.callState = 5;
    const auto first = rig.Poll();
    EXPECT_EQ(Only(first, "StatusText:"), (std::vector<std::string>{"StatusText:ENG STATE"}));
    EXPECT_TRUE(rig.state.engineeringViewShown.load());
    EXPECT_TRUE(Has(first, "Indicator:1086=128"));

    // For 21 polls without service, the signal and call indicators still change while every text
    // drawn stays the engineering one.
    rig.modemReports.srvStatus = 0;
    rig.modemReports.anyCauseErr = 9;  // would show the banner
    std::vector<std::string> calls;
    for (int i = 0; i < 21; ++i) {
        const auto poll = rig.Poll();
        calls.insert(calls.end(), poll.begin(), poll.end());
    }
    for (const auto& c : Only(calls, "StatusText:")) EXPECT_EQ(c, "StatusText:ENG STATE");
    EXPECT_TRUE(Has(calls, "Indicator:1080=153"));
    EXPECT_TRUE(Has(calls, "Indicator:1086=129"));
}

TEST(StatusDisplayTest, DebugStateIsAskedOnlyWhileTheEngineeringViewAloneOwnsTheText) {
    const Bytes debugPrefix = {0xCF, 0x12, 0x00};
    struct Case {
        const char* what;
        uint8_t ownership;
        int failedExchanges;
        bool usim;
        bool asks;
    } cases[] = {
        {"debug view on", 1, 0, true, true},
        {"debug view off", 0, 0, true, false},
        {"the dial-up thread owns the text too", 3, 0, true, false},
        {"after a failed exchange", 1, 1, true, false},
        {"without a USIM", 1, 0, false, false},
    };
    for (const Case& c : cases) {
        DisplayRig rig;
        // A 56-byte debug reply with zero status; bytes 5 and 6 hold the frequency low byte first,
        // 0x2A59.
        Bytes debugReply(56, 0);
        debugReply[0] = 0xCF;
        debugReply[1] = 0x12;
        debugReply[5] = 0x59;  // Freq 10841
        debugReply[6] = 0x2A;
        rig.link.On(debugPrefix, {0, debugReply});
        rig.state.textOwnership.store(c.ownership);
        rig.state.usimPresent.store(c.usim);
        // One earlier failed exchange is enough to skip the debug request.
        rig.worker.Local().comErrorCount = c.failedExchanges;
        const auto calls = rig.Poll();
        int asked = 0;
        // Counts only requests equal to the debug prefix.
        for (const Bytes& r : rig.link.Requests())
            if (r == debugPrefix) ++asked;
        // The debug request is sent, and the engineering view marked shown, only with ownership 1,
        // a present USIM and no earlier failure.
        EXPECT_EQ(asked, c.asks ? 1 : 0) << c.what;
        EXPECT_EQ(rig.state.engineeringViewShown.load(), c.asks) << c.what;
        if (c.asks) {
            const auto texts = Only(calls, "StatusText:");
            ASSERT_EQ(texts.size(), 1u) << c.what;
            // Only the first line of the debug text is checked.
            EXPECT_EQ(texts[0].rfind("StatusText:Freq/PSC=10841/0, RSCP=0\n", 0), 0u) << texts[0];
        }
    }
}

TEST(StatusDisplayTest, RegistrationCauseNoticesAndTheConnectButton) {
    struct Case {
        int ownNumbers;
        uint8_t srvStatus;
        uint8_t cause;
        uint8_t notReg;
        std::vector<std::string> notices;
        bool banner;
        bool connectEnabled;
    };
    const std::string activation =
        "Notice:개통이 필요합니다.\n고객센터 또는 대리 점으로\n방문하여 주십시오./3";
    const std::string authentication =
        "Notice:인증에 실패하였습니다.\n고객센터 또는 대리점으로\n방문하여 주십시오./3";
    const std::string device =
        "Notice:기기 인증에 실패하였습니다.\n고객센터 또는 대리점으로\n방문하여 주십시오./3";
    const std::string registration = "Notice:네트웍 등록 실패했습니다./3";
    const std::string unregistered10 = "Notice:등록되지 않은 단말기 입니다./10";
    const std::string unregistered5 = "Notice:등록되지 않은 단말기 입니다./5";
    // Causes 2 and 4 share a notice, and so do 7 and 15. Cause 9 shows no notice but still
    // disables the connect button, while notRegToSim alone shows a notice and leaves the button
    // enabled.
    const Case cases[] = {
        // Activated: the idle text follows in every case.
        {11, 2, 0, 0, {}, true, true},
        {11, 2, 2, 0, {activation}, true, false},
        {11, 2, 4, 0, {activation}, true, false},
        {11, 2, 3, 0, {authentication}, true, false},
        {11, 2, 6, 0, {device}, true, false},
        {11, 2, 7, 0, {registration}, true, false},
        {11, 2, 15, 0, {registration}, true, false},
        {11, 2, 9, 0, {}, true, false},
        {11, 2, 0, 1, {unregistered10}, true, true},
        // Not activated, without service: 0 shows the banner too.
        {0, 0, 0, 0, {}, true, true},
        {0, 0, 3, 0, {authentication}, false, false},
        {0, 0, 10, 1, {unregistered5}, true, false},
    };
    for (const Case& c : cases) {
        DisplayRig rig;
        rig.state.ownNumberCount.store(c.ownNumbers);
        rig.modemReports.srvStatus = c.srvStatus;
        rig.modemReports.anyCauseErr = c.cause;
        rig.modemReports.notRegToSim = c.notReg;
        const auto calls = rig.Poll();
        // The label is ownNumbers/cause/notReg.
        const std::string where = std::to_string(c.ownNumbers) + "/" + std::to_string(c.cause) +
                                  "/" + std::to_string(c.notReg);
        EXPECT_EQ(Only(calls, "Notice:"), c.notices) << where;
        EXPECT_EQ(Has(calls, kBanner), c.banner) << where;
        EXPECT_TRUE(Has(calls, c.connectEnabled ? "Enable:1000=1" : "Enable:1000=0")) << where;
    }
}

TEST(StatusDisplayTest, NotActivatedWithServiceWaitsForActivation) {
    DisplayRig rig;
    // Not activated, but with the default in-service reply.
    rig.state.ownNumberCount.store(0);
    const auto calls = rig.Poll();
    EXPECT_EQ(Only(calls, "StatusText:"),
              (std::vector<std::string>{"StatusText:OTA 개통 준비 중"}));
    EXPECT_TRUE(Has(calls, "ClosePanels"));
    EXPECT_TRUE(Only(calls, "Indicator:1080").empty());  // no signal before activation

    // Once the engineering view owns the text, the activation text is not drawn.
    rig.state.textOwnership.store(1);
    EXPECT_TRUE(Only(rig.Poll(), "StatusText:OTA").empty());
}

TEST(StatusDisplayTest, LowPowerModeIsShown) {
    DisplayRig rig;
    // srvStatus 5 draws the low-power text, and the value is kept as the last service status.
    rig.modemReports.srvStatus = 5;
    const auto calls = rig.Poll();
    EXPECT_TRUE(Has(calls, "StatusText:LOW POWER MODE"));
    EXPECT_EQ(rig.state.lastSrvStatus.load(), 5);
}

TEST(StatusDisplayTest, CallIndicatorAndDurationStartOncePerCall) {
    DisplayRig rig;
    std::vector<std::string> calls;
    // Across four polls with a call, the timer starts and the call indicator is set only on the
    // first poll, since going from 2 to 3 and back is still the same call.
    for (uint8_t callState : {2, 2, 3, 2}) {
        rig.modemReports.callState = callState;
        const auto poll = rig.Poll();
        calls.insert(calls.end(), poll.begin(), poll.end());
    }
    EXPECT_EQ(Only(calls, "StartTimer:"), (std::vector<std::string>{"StartTimer:104/1000"}));
    EXPECT_EQ(Only(calls, "Indicator:1086="), (std::vector<std::string>{"Indicator:1086=128"}));
    // Each Tick moves the duration on by one second from the call's start.
    EXPECT_EQ(rig.display.CallDuration().Tick(), "Calling 00:00:01");
    EXPECT_EQ(rig.display.CallDuration().Tick(), "Calling 00:00:02");

    rig.modemReports.callState = 0;
    const auto over = rig.Poll();
    EXPECT_TRUE(Has(over, "Indicator:1086=129"));
    // The call is over: its duration line stops once.
    EXPECT_TRUE(Has(over, "StopTimer:104"));
    // The second idle poll does not stop the timer again.
    EXPECT_FALSE(Has(rig.Poll(), "StopTimer:104"));
    EXPECT_EQ(rig.state.storedCallState.load(), 0);
    // A new call restarts both the timer and the duration from zero.
    rig.modemReports.callState = 2;
    EXPECT_TRUE(Has(rig.Poll(), "StartTimer:104/1000"));
    EXPECT_EQ(rig.display.CallDuration().Tick(), "Calling 00:00:01");
}

TEST(StatusDisplayTest, UnusualCallStatesAreLogged) {
    struct Case {
        uint8_t callState;
        const char* line;
    };
    // Unknown values are logged as two lowercase hex digits.
    const Case cases[] = {
        {6, "CALL_STATE_RELEASE Why?"},         {7, "CALL_STATE_RECALL_RSP_PEND "},
        {8, "CALL_STATE_MISSED_CALL Why?"},     {9, "UnKnown OVERALL value = 0x09"},
        {0xAB, "UnKnown OVERALL value = 0xab"},
    };
    for (const Case& c : cases) {
        DisplayRig rig;
        testsupport::LogCapture log;
        rig.modemReports.callState = c.callState;
        rig.Poll();
        EXPECT_GE(log.Find(c.line), 0) << int(c.callState);
        // The call state is stored whatever its value.
        EXPECT_EQ(rig.state.storedCallState.load(), c.callState);
    }
}

TEST(StatusDisplayTest, AFailedOrRefusedPollShowsNothing) {
    // Transaction 3 is a failed exchange and status 1 a refused reply; neither draws an indicator
    // or a text.
    for (auto [transaction, status] : {std::pair<uint8_t, uint16_t>{3, 0}, {0, 1}}) {
        DisplayRig rig;
        rig.transaction = transaction;
        rig.replyStatus = status;
        const auto calls = rig.Poll();
        EXPECT_TRUE(Only(calls, "Indicator:").empty()) << int(transaction) << "/" << status;
        EXPECT_TRUE(Only(calls, "StatusText:").empty()) << int(transaction) << "/" << status;
    }
}

}  // namespace
