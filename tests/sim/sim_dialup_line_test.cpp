// The modem interface's dial-up line as served: the dialogue over the pty,
// the stream while a call is up, and the control channel's view and drop.
#include <gtest/gtest.h>

#include <string>

#include "control_commands.h"
#include "dialup_server.h"
#include "sim/sim_test_support.h"

namespace zsim::test {
namespace {

// Text copies raw bytes into a string unchanged, and Control runs one control-channel command line
// against the fixture's running simulator.
class DialUpLineTest : public SimulatorTest {
  protected:
    std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
    ControlReply Control(const std::string& line) {
        return ExecuteControlCommand(simulator_, line);
    }

    // Dials and passes the account check; the call is up afterwards, with
    // the line quiet until a rate is set.
    void GoOnline(PortClient& port) {
        std::string error;
        // A rate of 0 holds back the online stream, so the AUTH OK answer read at the end is not
        // mixed with streamed text.
        EXPECT_TRUE(simulator_.State().Set("dialup.rate", "0", error)) << error;
        // ATE0 turns the echo off, so each ReadText holds only the modem's answer and not the
        // command being repeated back.
        port.Write(std::string("ATE0\r"));
        EXPECT_NE(port.ReadText().find("OK"), std::string::npos);
        port.Write(std::string("ATD*98#\r"));
        EXPECT_NE(port.ReadText().find("CONNECT"), std::string::npos);
        // The AUTH line carries the user name and password as hex text. This helper does not turn
        // dialup.any_account off, which is the setting ARefusedAccountGetsNoStream changes to get
        // a refusal.
        port.Write("AUTH " + HexText("user") + " " + HexText("pw") + "\r");
        EXPECT_NE(port.ReadText().find("AUTH OK"), std::string::npos);
    }
};

TEST_F(DialUpLineTest, AnAcceptedCallStreamsTextThatIsNeverAReply) {
    PortClient port(ComNumber(UsbInterface::Modem));
    ASSERT_TRUE(port.IsOpen());
    GoOnline(port);
    std::string error;
    // A nonzero rate starts the stream on the call that is already up. The short read window then
    // collects whatever arrived.
    ASSERT_TRUE(simulator_.State().Set("dialup.rate", "8000", error)) << error;
    const std::string streamed = Text(port.ReadWithin(300));
    ASSERT_FALSE(streamed.empty());
    // Every streamed byte must come from kLinePattern, so a modem reply such as OK or NO CARRIER
    // can never appear inside the stream.
    EXPECT_EQ(streamed.find_first_not_of(kLinePattern), std::string::npos);
    // What the program sends back while online is counted as data.
    port.Write(streamed);
    // After the echoed stream, the status still shows one call that is online. This proves the
    // written-back bytes were taken as data and not parsed as commands.
    const ControlReply status = Control("dialup");
    ASSERT_TRUE(status.ok);
    EXPECT_NE(status.output.find("online 1\n"), std::string::npos) << status.output;
    EXPECT_NE(status.output.find("calls 1\n"), std::string::npos) << status.output;
}

// The NO CARRIER text can arrive in pieces, so the read repeats up to 20 times until it is seen.
// The second drop fails because no call is left, and an unknown subcommand fails as well.
TEST_F(DialUpLineTest, TheControlChannelDropsTheCallOnce) {
    PortClient port(ComNumber(UsbInterface::Modem));
    GoOnline(port);
    EXPECT_TRUE(Control("dialup drop").ok);
    std::string seen;
    for (int i = 0; i < 20 && seen.find("NO CARRIER") == std::string::npos; ++i)
        seen += Text(port.ReadAnswer(100, 500));
    EXPECT_NE(seen.find("\r\nNO CARRIER\r\n"), std::string::npos);
    EXPECT_FALSE(simulator_.DialUp().online);
    EXPECT_NE(Control("dialup").output.find("online 0\n"), std::string::npos);
    const ControlReply again = Control("dialup drop");
    EXPECT_FALSE(again.ok);
    EXPECT_NE(again.error.find("no call is up"), std::string::npos);
    EXPECT_FALSE(Control("dialup now").ok);
}

// Turning any_account off and naming another user makes the "user" login fail. AUTH FAIL and NO
// CARRIER come in one answer, nothing is streamed afterwards, and calls stays 0, so a call is
// counted only once its account is accepted.
TEST_F(DialUpLineTest, ARefusedAccountGetsNoStream) {
    std::string error;
    ASSERT_TRUE(simulator_.State().Set("dialup.any_account", "0", error));
    ASSERT_TRUE(simulator_.State().Set("dialup.user", "ondrel", error));
    PortClient port(ComNumber(UsbInterface::Modem));
    port.Write(std::string("ATD*98#\r"));
    EXPECT_NE(port.ReadText().find("CONNECT"), std::string::npos);
    port.Write("AUTH " + HexText("user") + " " + HexText("pw") + "\r");
    const std::string answer = port.ReadText();
    EXPECT_NE(answer.find("AUTH FAIL"), std::string::npos);
    EXPECT_NE(answer.find("NO CARRIER"), std::string::npos);
    EXPECT_TRUE(port.ReadWithin(200).empty());
    EXPECT_EQ(simulator_.DialUp().calls, 0u);
}

}  // namespace
}  // namespace zsim::test
