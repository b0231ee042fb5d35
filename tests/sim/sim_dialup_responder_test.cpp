/*
 * Drives DialUpResponder directly, without a port, by feeding it text with a DialUpScenario and
 * comparing the text it returns. Each case builds a fresh responder, so mode carries over only
 * within one sequence. Command mode takes AT lines, a CONNECT moves the responder to
 * Authenticating, and an accepted AUTH line puts it online, where bytes are counted as data until
 * the +++ escape. Drop and the parsing and naming of dial outcomes are checked separately.
 */
#include <gtest/gtest.h>

#include "dialup_responder.h"

namespace {

using zsim::DialOutcome;
using zsim::DialUpResponder;
using zsim::DialUpScenario;

// Echo is on by default, so each answer starts with the dialed line followed by the outcome text.
// Only Connect leaves Command mode, and NoReply returns the echo alone.
TEST(SimDialUpResponderTest, DialOutcomes) {
    struct Case {
        DialOutcome outcome;
        const char* answer;
        DialUpResponder::Mode mode;
    } cases[] = {
        {DialOutcome::Connect, "ATD*98#\r\r\nCONNECT 7200000\r\n",
         DialUpResponder::Mode::Authenticating},
        {DialOutcome::Busy, "ATD*98#\r\r\nBUSY\r\n", DialUpResponder::Mode::Command},
        {DialOutcome::NoAnswer, "ATD*98#\r\r\nNO ANSWER\r\n", DialUpResponder::Mode::Command},
        {DialOutcome::NoCarrier, "ATD*98#\r\r\nNO CARRIER\r\n", DialUpResponder::Mode::Command},
        {DialOutcome::NoDialtone, "ATD*98#\r\r\nNO DIALTONE\r\n", DialUpResponder::Mode::Command},
        {DialOutcome::Error, "ATD*98#\r\r\nERROR\r\n", DialUpResponder::Mode::Command},
        {DialOutcome::NoReply, "ATD*98#\r", DialUpResponder::Mode::Command},
    };
    for (const Case& c : cases) {
        DialUpResponder responder;
        DialUpScenario scenario;
        scenario.outcome = c.outcome;
        EXPECT_EQ(responder.Feed("AT\r", scenario), "AT\r\r\nOK\r\n");
        EXPECT_EQ(responder.Feed("ATD*98#\r", scenario), c.answer)
            << zsim::DialOutcomeName(c.outcome);
        EXPECT_EQ(responder.CurrentMode(), c.mode) << zsim::DialOutcomeName(c.outcome);
    }
}

// With anyAccount set, any well-formed hex pair passes, even one with an empty password. Otherwise
// both values must match the scenario's userName and password. A line that is not hex, or not an
// AUTH line at all, fails, and NO CARRIER follows in the same answer.
TEST(SimDialUpResponderTest, HandshakeChecksTheAccount) {
    struct Case {
        const char* name;
        bool anyAccount;
        std::string line;
        std::string answer;
        bool online;
    } cases[] = {
        {"any account", true, "AUTH " + zsim::HexText("x") + " " + zsim::HexText(""), "AUTH OK\r\n",
         true},
        {"right account", false, "AUTH " + zsim::HexText("guest") + " " + zsim::HexText("pw 1"),
         "AUTH OK\r\n", true},
        {"wrong password", false, "AUTH " + zsim::HexText("guest") + " " + zsim::HexText("pw"),
         "AUTH FAIL\r\n\r\nNO CARRIER\r\n", false},
        {"not hex", false, "AUTH guest pw", "AUTH FAIL\r\n\r\nNO CARRIER\r\n", false},
        {"no handshake", true, "hello", "AUTH FAIL\r\n\r\nNO CARRIER\r\n", false},
    };
    for (const Case& c : cases) {
        DialUpResponder responder;
        DialUpScenario scenario;
        scenario.anyAccount = c.anyAccount;
        scenario.userName = "guest";
        scenario.password = "pw 1";
        // The dial's answer is not checked here; the dial only moves the responder to
        // Authenticating before the line under test is fed.
        responder.Feed("ATD*98#\r", scenario);
        EXPECT_EQ(responder.Feed(c.line + "\r", scenario), c.answer) << c.name;
        EXPECT_EQ(responder.Online(), c.online) << c.name;
    }
}

TEST(SimDialUpResponderTest, OnlineDataEscapeAndHangUp) {
    DialUpResponder responder;
    DialUpScenario scenario;
    responder.Feed("ATE0\r", scenario);
    EXPECT_EQ(responder.Feed("ATD*98#\r", scenario), "\r\nCONNECT 7200000\r\n");
    EXPECT_EQ(responder.Feed("AUTH 61 62\r", scenario), "AUTH OK\r\n");
    // Data is taken silently, "+" runs broken by other bytes included.
    EXPECT_EQ(responder.Feed("data ++ + AT\r", scenario), "");
    // 13 is the full length of the fed text, carriage return included: "data" is 4, then space,
    // "++", space, "+", space and "AT" bring it to 12, and "\r" makes 13.
    EXPECT_EQ(responder.DataReceived(), 13u);
    // The escape returns OK and leaves online state, but the call stays up until ATH. ATH answers
    // NO CARRIER followed by OK and returns the responder to Command mode.
    EXPECT_EQ(responder.Feed("+++", scenario), "\r\nOK\r\n");
    EXPECT_FALSE(responder.Online());
    EXPECT_EQ(responder.Feed("ATH\r", scenario), "\r\nNO CARRIER\r\n\r\nOK\r\n");
    EXPECT_EQ(responder.CurrentMode(), DialUpResponder::Mode::Command);
    // A dropped call tells the program once.
    responder.Feed("ATD*98#\r", scenario);
    responder.Feed("AUTH 61 62\r", scenario);
    // Drop reports NO CARRIER only while a call is up. Once the call is gone, a second Drop
    // returns empty text.
    EXPECT_EQ(responder.Drop(), "\r\nNO CARRIER\r\n");
    EXPECT_EQ(responder.Drop(), "");
}

// Each name parses to an outcome and names back to the same text. Parsing is case-sensitive, since
// the upper-case "CONNECT" is refused.
TEST(SimDialUpResponderTest, OutcomeNames) {
    for (const char* name :
         {"connect", "busy", "no-answer", "no-carrier", "no-dialtone", "error", "no-reply"}) {
        DialOutcome outcome;
        ASSERT_TRUE(zsim::ParseDialOutcome(name, outcome)) << name;
        EXPECT_STREQ(zsim::DialOutcomeName(outcome), name);
    }
    DialOutcome outcome;
    EXPECT_FALSE(zsim::ParseDialOutcome("CONNECT", outcome));
}

}  // namespace
