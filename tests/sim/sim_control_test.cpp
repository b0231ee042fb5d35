// The control channel, end to end through its socket.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "control_client.h"
#include "scenario_parser.h"
#include "sim/sim_test_support.h"

namespace zsim::test {
namespace {

// Talks to the running simulator through the control socket under the current machine root, one
// text line per command.
class ControlChannelTest : public SimulatorTest {
  protected:
    // When no reply comes, the failed EXPECT records the error, and a Failure reply is returned.
    // This way callers can still read ok and output.
    ControlReply Send(const std::string& line) {
        std::string error;
        const std::optional<ControlReply> reply =
            SendControlCommand(ControlSocketPath(platform::CurrentMachineRoot()), line, error);
        EXPECT_TRUE(reply) << error;
        return reply.value_or(ControlReply::Failure("no answer: " + error));
    }
};

// Masking st_mode with 0777 drops the file-type bits, leaving the permissions: 0600 is read and
// write for the owner only.
TEST_F(ControlChannelTest, SocketIsPrivateToItsOwner) {
    struct stat info {};
    ASSERT_EQ(::stat(ControlSocketPath(platform::CurrentMachineRoot()).c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Get answers the value followed by a newline. A quoted value keeps its inner space.
TEST_F(ControlChannelTest, SetAndGetChangeWhatTheModemAnswers) {
    EXPECT_TRUE(Send("set status.rssi 25").ok);
    const ControlReply get = Send("get status.rssi");
    EXPECT_TRUE(get.ok);
    EXPECT_EQ(get.output, "25\n");
    EXPECT_TRUE(Send("set status.prv_name \"Ondrel Net\"").ok);
    EXPECT_EQ(Send("get status.prv_name").output, "Ondrel Net\n");

    // The value set over the control channel reaches the diagnostic port: rssi is byte 17 of the
    // 51-byte status reply.
    PortClient diag(ComNumber(UsbInterface::Diagnostic));
    const std::optional<Bytes> reply = Exchange(diag, {0xCF, 0x01, 0x00});
    ASSERT_TRUE(reply && reply->size() == 51u);
    EXPECT_EQ((*reply)[17], 25);
}

// Each line must fail with an error containing its reasonPart. Afterwards, rssi still reads the
// fixture's 20 and no fault is armed, which shows refused commands change nothing.
TEST_F(ControlChannelTest, BadCommandsAreRefusedWithAReason) {
    struct Case {
        const char* line;
        const char* reasonPart;
    };
    for (const Case& c :
         {Case{"", "empty command"}, Case{"frobnicate", "unknown command"},
          Case{"get", "usage: get"}, Case{"get status.nope", "unknown setting"},
          Case{"set status.rssi", "usage: set"}, Case{"set status.rssi 999", "outside 0..255"},
          Case{"fault", "usage: fault"}, Case{"fault bogus", "unknown fault"},
          Case{"fault delay 0", "count"}, Case{"fault delay 1 -5", "parameter"},
          Case{"fault clear bogus", "usage: fault clear"},
          Case{"load /nonexistent/file", "has errors"}}) {
        SCOPED_TRACE(c.line);
        const ControlReply reply = Send(c.line);
        EXPECT_FALSE(reply.ok);
        EXPECT_NE(reply.error.find(c.reasonPart), std::string::npos) << reply.error;
    }
    EXPECT_EQ(Send("get status.rssi").output, "20\n");
    EXPECT_TRUE(simulator_.Faults().Armed().empty());
}

// Faults lists one armed fault per line in the order armed. "fault clear" with a name removes only
// that fault; without a name it removes all of them, leaving empty output.
TEST_F(ControlChannelTest, FaultsAreArmedListedAndCleared) {
    EXPECT_TRUE(Send("fault no-reply 3").ok);
    EXPECT_TRUE(Send("fault delay always 250").ok);
    EXPECT_EQ(Send("faults").output, "no-reply 3 0\ndelay always 250\n");
    EXPECT_TRUE(Send("fault clear no-reply").ok);
    EXPECT_EQ(Send("faults").output, "delay always 250\n");
    EXPECT_TRUE(Send("fault clear").ok);
    EXPECT_EQ(Send("faults").output, "");
}

// Ports lists interfaces MI_00 to MI_02 with the COM numbers from ComNumbers in index order. While
// unplugged, the command fails.
TEST_F(ControlChannelTest, PortsFollowUnplugAndPlug) {
    const InterfaceComNumbers numbers = *simulator_.ComNumbers();
    EXPECT_EQ(Send("ports").output, "MI_00 COM" + std::to_string(numbers[0]) + "\nMI_01 COM" +
                                        std::to_string(numbers[1]) + "\nMI_02 COM" +
                                        std::to_string(numbers[2]) + "\n");
    EXPECT_TRUE(Send("unplug").ok);
    EXPECT_FALSE(simulator_.IsPlugged());
    EXPECT_FALSE(Send("ports").ok);
    EXPECT_TRUE(Send("plug").ok);
    EXPECT_TRUE(simulator_.IsPlugged());
    EXPECT_TRUE(Send("ports").ok);
}

// A dump parses back as a scenario with no errors, and the quoted value keeps its leading and
// trailing spaces.
TEST_F(ControlChannelTest, DumpIsAScenarioAndLoadReadsOne) {
    EXPECT_TRUE(Send("set status.prv_name \" spaced \"").ok);
    const ControlReply dump = Send("dump");
    ASSERT_TRUE(dump.ok);
    ScenarioData reread;
    EXPECT_TRUE(ParseScenarioText(dump.output, reread).empty()) << dump.output;
    EXPECT_EQ(reread.status.prvName, " spaced ");

    // A path with a space is accepted, because everything after "load " is taken as the path.
    const auto good = root_.Path() / "good scenario";
    std::ofstream(good) << "[status]\nrssi = 11\n";
    EXPECT_TRUE(Send("load " + good.string()).ok);
    EXPECT_EQ(Send("get status.rssi").output, "11\n");

    const auto bad = root_.Path() / "bad.scenario";
    std::ofstream(bad) << "[status]\nrssi = 12\nrssi = x\n";
    const ControlReply refused = Send("load " + bad.string());
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.output.find("line 3"), std::string::npos);
    EXPECT_EQ(Send("get status.rssi").output, "11\n");
}

TEST_F(ControlChannelTest, QuitAsksTheOwnerToStop) {
    // Before any quit command, a zero wait reports no request.
    EXPECT_FALSE(simulator_.WaitForQuitRequest(0));
    EXPECT_TRUE(Send("quit").ok);
    EXPECT_TRUE(simulator_.WaitForQuitRequest(1000));
}

// A fresh machine root has no simulator on its socket path, so no reply is returned and only the
// error text is filled.
TEST(ControlClientTest, NoSimulatorGivesAReasonNotAnAnswer) {
    TempMachineRoot root;
    std::string error;
    EXPECT_FALSE(SendControlCommand(root.Path() / "modemsim.sock", "ports", error));
    EXPECT_NE(error.find("no modem simulator"), std::string::npos);
}

}  // namespace
}  // namespace zsim::test
