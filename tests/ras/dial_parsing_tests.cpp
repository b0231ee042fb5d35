// The dial engine's pure pieces: the modem's reply lines, the numbers it may
// be sent, the stand-in's handshake line and carrier watch, pppd's log and
// exit statuses, the backend choice.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "ras/dial_engine.h"
#include "ras/line_standin.h"
#include "ras/modem_dialogue.h"
#include "ras/pppd_session.h"
#include "ras/ras_errors.h"

namespace {

// A modem that answers each command written with the next scripted reply.
class ScriptedModem : public ras::SerialLine {
  public:
    // Scripted replies are used in order, one per Write, each framed by CRLF on both sides as a
    // modem answers.
    explicit ScriptedModem(std::deque<std::string> replies) : replies_(std::move(replies)) {}
    // Hands out pending bytes up to capacity and returns 0 when none are queued; the time-out
    // argument is ignored.
    int Read(char* buffer, size_t capacity, int) override {
        if (pending_.empty()) return 0;
        const size_t n = std::min(capacity, pending_.size());
        std::memcpy(buffer, pending_.data(), n);
        pending_.erase(0, n);
        return static_cast<int>(n);
    }
    // Every write is recorded so the commands sent can be compared; once the script runs out,
    // writes get no reply.
    bool Write(std::string_view bytes) override {
        written.emplace_back(bytes);
        if (!replies_.empty()) {
            pending_ += "\r\n" + replies_.front() + "\r\n";
            replies_.pop_front();
        }
        return true;
    }
    std::vector<std::string> written;

  private:
    std::deque<std::string> replies_;
    std::string pending_;
};

// A line the modem half-heard before the dial (data of a dropped call) makes
// the first "AT" fail: it is sent once more. Any other failure ends it.
TEST(ModemDialogueTest, TheFirstAtIsRepeatedOnceAfterAnError) {
    struct Case {
        std::deque<std::string> replies;
        uint32_t result;
        std::vector<std::string> written;
    };
    // First case: an ERROR to the first AT brings a second AT and then the rest of the set-up.
    // Second: a second ERROR ends it with kHardwareFailure. Third: once AT has succeeded, an ERROR
    // to ATZ ends it at once with no repeat.
    const Case cases[] = {
        {{"ERROR", "OK", "OK", "OK", "OK"},
         ras::kSuccess,
         {"AT\r", "AT\r", "ATZ\r", "ATE0\r", "AT&D2\r"}},
        {{"ERROR", "ERROR"}, ras::kHardwareFailure, {"AT\r", "AT\r"}},
        {{"OK", "ERROR"}, ras::kHardwareFailure, {"AT\r", "ATZ\r"}},
    };
    for (const Case& c : cases) {
        ScriptedModem modem(c.replies);
        const std::atomic<bool> cancel{false};
        ras::DialTimeouts timeouts;
        // 50 ms per command keeps short a case whose script has run dry.
        timeouts.commandMs = 50;
        ras::ModemDialogue dialogue(modem, timeouts, cancel);
        EXPECT_EQ(dialogue.Initialise(), c.result);
        EXPECT_EQ(modem.written, c.written);
    }
}

TEST(ReplyLineSplitterTest, CutsOnEitherLineEndAcrossFeeds) {
    struct Case {
        std::vector<std::string> feeds;
        std::vector<std::string> lines;
    };
    // Lines are cut at CR or LF, empty lines are dropped, and text without a line end is held for
    // the next feed, as "CONN" plus "ECT 7200000".
    const Case cases[] = {
        {{"\r\nOK\r\n"}, {"OK"}},
        {{"AT\r", "\r\nOK\r\n"}, {"AT", "OK"}},
        {{"\r\nCONN", "ECT 7200000\r\n"}, {"CONNECT 7200000"}},
        {{"\n\n\r\r"}, {}},
        {{"BUSY"}, {}},  // no line end yet: nothing
        {{"NO ANSWER\nERROR\r"}, {"NO ANSWER", "ERROR"}},
    };
    for (const Case& c : cases) {
        ras::ReplyLineSplitter splitter;
        std::vector<std::string> got;
        for (const std::string& feed : c.feeds)
            for (std::string& line : splitter.Feed(feed)) got.push_back(line);
        EXPECT_EQ(got, c.lines) << c.feeds[0];
    }
}

TEST(ReplyLineSplitterTest, AnOverlongLineIsCutNotGrown) {
    ras::ReplyLineSplitter splitter;
    // 100000 bytes with no line end give nothing and the held text stops at kMaxLine; the CR then
    // yields it as one line of exactly that length.
    EXPECT_TRUE(splitter.Feed(std::string(100000, 'x')).empty());
    const std::vector<std::string> lines = splitter.Feed("\r");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), ras::ReplyLineSplitter::kMaxLine);
}

TEST(DialNumberTest, OnlyDialStringCharactersReachTheModem) {
    struct Case {
        std::string number;
        bool ok;
    };
    // Digits, "*", "#", "+", ",", "W", "p" and "t" pass, up to 64 characters; empty, spaces, ";"
    // and CR are refused.
    const Case cases[] = {
        {"*98#", true},
        {"*99***1#", true},
        {"+82,10W5551234", true},
        {"0p123t456", true},
        {"", false},
        {"*98#;+CGDCONT=1", false},  // a second command smuggled in
        {"*98#\rATZ", false},
        {"12 34", false},
        {std::string(64, '1'), true},
        {std::string(65, '1'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(ras::IsDialableNumber(c.number), c.ok) << c.number;
}

TEST(StandInTest, AuthLineCarriesTheAccountAsHex) {
    // Each byte of user and password becomes two lowercase hex digits, so "\r\n" gives 0d0a; empty
    // values leave empty fields between the spaces, and the line ends in CR.
    EXPECT_EQ(ras::StandInAuthLine("user", "p w"), "AUTH 75736572 702077\r");
    EXPECT_EQ(ras::StandInAuthLine("", ""), "AUTH  \r");
    EXPECT_EQ(ras::StandInAuthLine("\r\n", "\xff"), "AUTH 0d0a ff\r");
}

TEST(CarrierWatchTest, DataIsPassedAndTheLossFoundEvenWhenSplit) {
    struct Case {
        std::vector<std::string> feeds;
        std::string data;
        bool lost;
    };
    // Data passes through; a feed ending in a possible start of "\r\nNO CARRIER" is held until the
    // next feed decides, and once the carrier is lost later data, like "more", is not passed.
    const Case cases[] = {
        {{"abc", "def"}, "abcdef", false},
        {{"abc\r\nNO CARRIER\r\n"}, "abc", true},
        {{"abc\r", "\nNO CA", "RRIER"}, "abc", true},
        // A held-back tail that turns out to be data is passed on.
        {{"abc\r\nNO", "pe"}, "abc\r\nNOpe", false},
        {{"xyz\r\nNO CARRIER", "more"}, "xyz", true},
    };
    for (const Case& c : cases) {
        ras::CarrierWatch watch;
        std::string data;
        bool lost = false;
        for (const std::string& feed : c.feeds) {
            ras::CarrierWatch::Result result = watch.Feed(feed);
            data += result.data;
            lost = lost || result.carrierLost;
        }
        EXPECT_EQ(data, c.data) << c.feeds[0];
        EXPECT_EQ(lost, c.lost) << c.feeds[0];
    }
}

TEST(PppdLogTest, InterfaceAddressAndEndAreRecognised) {
    struct Case {
        std::string line;
        ras::PppdLogEvent::Kind kind;
        std::string value;
    };
    // Only the local address gives IpUp, the interface line gives its name, and the remote address
    // and other lines give None with an empty value.
    const Case cases[] = {
        {"Using interface ppp0", ras::PppdLogEvent::Interface, "ppp0"},
        {"local  IP address 10.64.64.64", ras::PppdLogEvent::IpUp, "10.64.64.64"},
        {"remote IP address 10.0.0.1", ras::PppdLogEvent::None, ""},
        {"Connection terminated.", ras::PppdLogEvent::Terminated, ""},
        {"Modem hangup", ras::PppdLogEvent::Terminated, ""},
        {"Connect: ppp0 <--> /dev/ttyUSB1", ras::PppdLogEvent::None, ""},
        {"", ras::PppdLogEvent::None, ""},
    };
    for (const Case& c : cases) {
        const ras::PppdLogEvent event = ras::ParsePppdLogLine(c.line);
        EXPECT_EQ(event.kind, c.kind) << c.line;
        EXPECT_EQ(event.value, c.value) << c.line;
    }
}

TEST(PppdLogTest, ExitStatusesMapToDialErrors) {
    struct Case {
        int status;
        bool wasUp;
        uint32_t error;
    };
    // 19 and 16 map the same whether or not the link was up; 5 with the link up is success; 10 and
    // 0 without a link map to kPppNoProtocols.
    const Case cases[] = {
        {19, false, ras::kAuthenticationFailure},
        {19, true, ras::kAuthenticationFailure},
        {16, false, ras::kPortDisconnected},
        {16, true, ras::kPortDisconnected},
        {5, true, ras::kSuccess},  // our own SIGTERM
        {10, false, ras::kPppNoProtocols},
        {0, false, ras::kPppNoProtocols},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ras::PppdExitError(c.status, c.wasUp), c.error) << c.status << " " << c.wasUp;
}

// Explicit backends pass through unchanged; Automatic resolves to pppd exactly when PppdUsable
// holds, and a reason is written.
TEST(BackendChoiceTest, AnExplicitBackendIsKeptAndAutomaticIsResolved) {
    std::string reason;
    EXPECT_EQ(ras::ChooseBackend(ras::PppBackend::LineStandIn, &reason),
              ras::PppBackend::LineStandIn);
    EXPECT_EQ(ras::ChooseBackend(ras::PppBackend::Pppd, &reason), ras::PppBackend::Pppd);
    const ras::PppBackend automatic = ras::ChooseBackend(ras::PppBackend::Automatic, &reason);
    EXPECT_NE(automatic, ras::PppBackend::Automatic);
    EXPECT_EQ(automatic == ras::PppBackend::Pppd, ras::PppdUsable()) << reason;
    EXPECT_FALSE(reason.empty());
    EXPECT_STREQ(ras::PppBackendName(ras::PppBackend::LineStandIn), "line stand-in");
    EXPECT_STREQ(ras::PppBackendName(ras::PppBackend::Pppd), "pppd");
}

TEST(BackendChoiceTest, TheEnvironmentNamesTheBackendOnlyWhereAutomaticIsAsked) {
    struct Case {
        const char* value;
        ras::PppBackend asked;
        ras::PppBackend expected;
    };
    // The variable counts only in exact lower case and only when Automatic is asked; any other
    // value, empty included, falls back to detection.
    const ras::PppBackend detected =
        ras::PppdUsable() ? ras::PppBackend::Pppd : ras::PppBackend::LineStandIn;
    const Case cases[] = {
        {"standin", ras::PppBackend::Automatic, ras::PppBackend::LineStandIn},
        {"pppd", ras::PppBackend::Automatic, ras::PppBackend::Pppd},
        {"standin", ras::PppBackend::Pppd, ras::PppBackend::Pppd},
        {"STANDIN", ras::PppBackend::Automatic, detected},
        {"", ras::PppBackend::Automatic, detected},
    };
    // Set per case and unset after the loop.
    for (const Case& c : cases) {
        ::setenv(ras::kBackendVariable, c.value, 1);
        EXPECT_EQ(ras::ChooseBackend(c.asked), c.expected) << c.value;
    }
    ::unsetenv(ras::kBackendVariable);
}

}  // namespace
