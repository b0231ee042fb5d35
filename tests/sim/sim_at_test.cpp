// The AT-command interface: echo, OK and ERROR in the verbose framing.
#include <gtest/gtest.h>

#include <string>

#include "at_responder.h"
#include "sim/sim_test_support.h"

namespace zsim::test {
namespace {

// The first field is what AT+CGMI answers, as one of the cases below shows.
AtIdentity Identity() {
    return {"VELMORA", "HSDPA USB Modem 8832", "modemsim 1.0"};
}

// A recognised line is echoed with its CR and then answered "\r\nOK\r\n"; lowercase is accepted, a
// bare AT+CGEQREQ without parameters fails while the parameterised form passes, and blank lines
// produce nothing.
TEST(AtResponderTest, AnswersEachLine) {
    struct Case {
        const char* input;
        const char* answer;
    };
    const Case cases[] = {
        {"AT\r", "AT\r\r\nOK\r\n"},
        {"AT\r\n", "AT\r\r\nOK\r\n"},  // the LF belongs to the line end
        {"at\n", "at\r\r\nOK\r\n"},
        {"AT+CGEQREQ=1,2,384,3686,0,0,0,0,\"0E0\",\"0E0\",0,0,0\r\n",
         "AT+CGEQREQ=1,2,384,3686,0,0,0,0,\"0E0\",\"0E0\",0,0,0\r\r\nOK\r\n"},
        {"AT+CGEQREQOndrelSEC=1,2,384,3686,0,0,0,0,\"0E0\",\"0E0\",0,0,0\r\n",
         "AT+CGEQREQOndrelSEC=1,2,384,3686,0,0,0,0,\"0E0\",\"0E0\",0,0,0\r\r\nOK\r\n"},
        {"AT+CGEQREQ\r", "AT+CGEQREQ\r\r\nERROR\r\n"},
        {"AT+CGMI\r", "AT+CGMI\r\r\nVELMORA\r\n\r\nOK\r\n"},
        {"ATX\r", "ATX\r\r\nERROR\r\n"},
        {"hello\r", "hello\r\r\nERROR\r\n"},
        {"\r\n\r\n", ""},
        {"ATT\bX\b\r", "AT\r\r\nOK\r\n"},  // backspaces edit the line
        {"AT\rAT\r", "AT\r\r\nOK\r\nAT\r\r\nOK\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // A fresh responder per case keeps echo settings and partial input from carrying over.
        AtResponder responder(Identity());
        EXPECT_EQ(responder.Feed(c.input), c.answer);
    }
}

// Feed buffers text until a CR arrives, and the LF that follows is taken as part of the line end,
// not as an empty line.
TEST(AtResponderTest, ALineMayArriveInPieces) {
    AtResponder responder(Identity());
    EXPECT_EQ(responder.Feed("A"), "");
    EXPECT_EQ(responder.Feed("T\r"), "AT\r\r\nOK\r\n");
    EXPECT_EQ(responder.Feed("\n"), "");
}

TEST(AtResponderTest, EchoCanBeSwitchedOffAndResetTurnsItOn) {
    AtResponder responder(Identity());
    // ATE0 is still echoed because echo only goes off after it; ATZ arrives unechoed and turns
    // echo back on for the next line.
    EXPECT_EQ(responder.Feed("ATE0\r"), "ATE0\r\r\nOK\r\n");
    EXPECT_EQ(responder.Feed("AT\r"), "\r\nOK\r\n");
    EXPECT_EQ(responder.Feed("ATZ\r"), "\r\nOK\r\n");
    EXPECT_EQ(responder.Feed("AT\r"), "AT\r\r\nOK\r\n");
}

TEST(AtResponderTest, AnOverlongLineIsAnErrorAndTheNextLineWorks) {
    AtResponder responder(Identity());
    const std::string longLine(AtResponder::kMaxLineLength + 100, 'A');
    const std::string answer = responder.Feed(longLine + "\r");
    // Only the last 9 characters are checked, so nothing is fixed about what comes before the
    // ERROR; the next line then works normally.
    EXPECT_EQ(answer.substr(answer.size() - 9), "\r\nERROR\r\n");
    EXPECT_EQ(responder.Feed("AT\r"), "AT\r\r\nOK\r\n");
}

using AtPortTest = SimulatorTest;

TEST_F(AtPortTest, EchoAndAnswerArriveOnTheComDevice) {
    // The same framing arrives over the simulated COM device that is numbered for the AT-command
    // interface.
    PortClient port(ComNumber(UsbInterface::AtCommands));
    ASSERT_TRUE(port.IsOpen());
    port.Write(std::string("AT\r\n"));
    EXPECT_EQ(port.ReadText(), "AT\r\r\nOK\r\n");
    port.Write(std::string("AT+FOO\r\n"));
    EXPECT_EQ(port.ReadText(), "AT+FOO\r\r\nERROR\r\n");
}

}  // namespace
}  // namespace zsim::test
