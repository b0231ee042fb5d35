// zanto-dial as another process: its connection is seen, hung up from here
// and by its own "hangup", ended by Ctrl-C, and cleaned when it is killed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "modem_simulator.h"
#include "ras/dial_engine.h"
#include "ras/ras_errors.h"
#include "ras/ras_states.h"
#include "support/dial_program.h"
#include "support/simulated_modem.h"

namespace {

// Entry dialled by every test; one hangup names it in lower case and still succeeds, so the
// program matches entry names regardless of case.
constexpr const char* kEntry = "Ondrel NetWork";
// Bound on every wait, used both by WaitFor and by the program helper's own waits for output and
// exit.
constexpr int kLimitMs = 15000;

// Polls every 20 ms until the condition holds, returning true at once if it already does. It
// returns false only once the deadline has passed with the condition still false.
bool WaitFor(const std::function<bool()>& condition, int limitMs = kLimitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Fixes the program path to ZANTO_DIAL_PROGRAM, given at build time, and the wait bound to
// kLimitMs, so tests pass only arguments.
class DialProgram : public testsupport::DialProgram {
  public:
    explicit DialProgram(std::vector<std::string> args)
        : testsupport::DialProgram(ZANTO_DIAL_PROGRAM, std::move(args), kLimitMs) {}
};

class ZantoDialProgramTest : public ::testing::Test {
  protected:
    // The modem must start first because the service is opened on its root. The service in this
    // process acts as the other program that lists and hangs up the child's connections.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(modem_.Start(error)) << error;
        ras::DialServiceOptions options;
        options.timeouts.escapeGuardMs = 200;
        service_ =
            ras::OpenDialService(modem_.Root().Root(), ras::PppBackend::LineStandIn, options);
    }
    // Releases the service before stopping the modem, the reverse of SetUp, so the service never
    // outlives the root it was opened on.
    void TearDown() override {
        service_.reset();
        modem_.Stop();
    }
    std::vector<std::string> Args(std::vector<std::string> rest) {
        std::vector<std::string> args{"--root", modem_.Root().Path().string(), "--backend",
                                      "standin"};
        args.insert(args.end(), rest.begin(), rest.end());
        return args;
    }
    // Waits for exit before reading the output, so the captured text is complete; the returned
    // status is the program's exit code.
    int RunToEnd(std::vector<std::string> rest, std::string* output = nullptr) {
        DialProgram program(Args(std::move(rest)));
        const int status = program.Wait();
        if (output) *output = program.Output();
        return status;
    }

    testsupport::SimulatedModem modem_;
    std::unique_ptr<ras::DialService> service_;
};

// Once the child prints "connected handle", the service must list exactly that handle, owned by
// the child's pid on the simulated device. A HangUp from this process must then end the child with
// status 0, take the line offline and empty the list.
TEST_F(ZantoDialProgramTest, ItsConnectionIsFoundAndHungUpFromHere) {
    DialProgram dialer(Args({"dial", kEntry, "--create"}));
    ASSERT_TRUE(dialer.WaitForOutput("connected handle")) << dialer.Output();
    const ras::ConnectionHandle handle = dialer.Handle();
    ASSERT_NE(handle, 0u);

    const std::vector<ras::ActiveConnection> all = service_->EnumConnections();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].handle, handle);
    EXPECT_EQ(all[0].ownerPid, dialer.Pid());
    EXPECT_EQ(all[0].deviceName, zsim::kDialUpDeviceName);

    std::string status;
    EXPECT_EQ(RunToEnd({"status"}, &status), 0);
    EXPECT_NE(status.find("entry \"Ondrel NetWork\""), std::string::npos) << status;

    EXPECT_EQ(service_->HangUp(handle), ras::kSuccess);
    EXPECT_EQ(dialer.Wait(), 0);
    EXPECT_NE(dialer.Output().find("hung up by another program"), std::string::npos)
        << dialer.Output();
    EXPECT_FALSE(modem_.Simulator().DialUp().online);
    EXPECT_TRUE(service_->EnumConnections().empty());
}

// Both ways of ending a call exit with 0: another run's "hangup" (here naming the entry in lower
// case) and Ctrl-C. Afterwards no connection remains, so a third hangup finds nothing and exits
// with 1.
TEST_F(ZantoDialProgramTest, HangUpCommandAndCtrlCEndTheCall) {
    {
        DialProgram dialer(Args({"dial", kEntry, "--create"}));
        ASSERT_TRUE(dialer.WaitForOutput("connected handle")) << dialer.Output();
        std::string output;
        EXPECT_EQ(RunToEnd({"hangup", "ondrel network"}, &output), 0) << output;
        EXPECT_EQ(dialer.Wait(), 0);
    }
    {
        DialProgram dialer(Args({"dial", kEntry}));
        ASSERT_TRUE(dialer.WaitForOutput("connected handle")) << dialer.Output();
        dialer.Signal(SIGINT);
        EXPECT_EQ(dialer.Wait(), 0);
        EXPECT_NE(dialer.Output().find("hung up"), std::string::npos);
        EXPECT_FALSE(modem_.Simulator().DialUp().online);
    }
    EXPECT_EQ(RunToEnd({"hangup", kEntry}), 1);  // nothing left to hang up
}

// SIGKILL gives the dialler no chance to hang up. The service must still drop its connection from
// the list and treat its handle as invalid, and Wait reports -1 for a death by signal rather than
// an exit.
TEST_F(ZantoDialProgramTest, AKilledDiallerIsCleanedAndTheModemLetsGo) {
    DialProgram dialer(Args({"dial", kEntry, "--create"}));
    ASSERT_TRUE(dialer.WaitForOutput("connected handle")) << dialer.Output();
    const ras::ConnectionHandle handle = dialer.Handle();
    dialer.Signal(SIGKILL);
    EXPECT_EQ(dialer.Wait(), -1);  // killed, not exited
    EXPECT_TRUE(service_->EnumConnections().empty());
    ras::ConnectionStatus status;
    EXPECT_EQ(service_->GetConnectStatus(handle, status), ras::kInvalidHandle);
    // Nobody reads the line any more: the modem drops the call, and the port
    // (its lock gone with the process) takes a new dial.
    EXPECT_TRUE(WaitFor([&] { return !modem_.Simulator().DialUp().online; }));
    // A second dial that connects shows that the port is free again after the killed process.
    DialProgram again(Args({"dial", kEntry}));
    EXPECT_TRUE(again.WaitForOutput("connected handle")) << again.Output();
}

// Exit codes: 1 for a dial that fails (busy here, reported as error 676) and for an entry that
// does not exist when dialled without --create; 2 for an unknown command.
TEST_F(ZantoDialProgramTest, AFailedDialReportsItsErrorAndExitsNonZero) {
    std::string error;
    ASSERT_TRUE(modem_.Set("dialup.outcome", "busy", error)) << error;
    std::string output;
    EXPECT_EQ(RunToEnd({"dial", kEntry, "--create"}, &output), 1);
    EXPECT_NE(output.find("error 676"), std::string::npos) << output;
    EXPECT_EQ(RunToEnd({"dial", "Missing Entry"}, &output), 1);
    EXPECT_EQ(RunToEnd({"bogus"}), 2);
}

}  // namespace
