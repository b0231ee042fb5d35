// The programs zanto-modemsim and zanto-modemsim-ctl as a script uses them.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "sim/sim_test_support.h"

// environ is declared by hand and passed to posix_spawn, so the spawned simulator inherits this
// process's environment.
extern char** environ;

namespace zsim::test {
namespace {

// exitCode stays -1 when popen fails or the command did not end with a normal exit.
struct RunResult {
    int exitCode = -1;
    std::string output;
};

// Runs a command line to its end and collects its standard output.
RunResult RunCommand(const std::string& command) {
    RunResult result;
    // popen runs the line through the shell, so callers can append redirections such as
    // 2>/dev/null or 2>&1. Only standard output comes back through the pipe.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
    // pclose waits for the shell and returns its wait status. Death by a signal fails WIFEXITED
    // and is reported as -1.
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Single quotes make the shell pass a temporary path that contains spaces as a single argument.
std::string Quote(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// Polls every 20 ms until the condition holds, and returns false only once the deadline has passed
// with the condition still false. At the default 5000 ms that is about 250 polls.
bool WaitUntil(const std::function<bool()>& condition, int limitMs = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A root counts as clean once the HKLM SYSTEM registry tree, every entry in dosdevices and the
// control socket are gone. The throwing form of std::filesystem::is_empty raises an error if
// dosdevices itself is missing, so that directory must remain.
bool RootIsClean(const std::filesystem::path& root) {
    return !std::filesystem::exists(root / "registry" / "HKLM" / "SYSTEM") &&
           std::filesystem::is_empty(root / "dosdevices") &&
           !std::filesystem::exists(root / "run" / "modemsim.sock");
}

// Without --foreground, the start command must exit 0 while the simulator keeps serving the
// control program. The control program then reads values, lists ports and stops the simulator.
TEST(ProgramTest, BackgroundStartIsControlledAndQuitCleansUp) {
    TempMachineRoot root;
    const auto scenario = root.Path() / "start.scenario";
    // The temporary ofstream is flushed and closed at the end of this statement, before the
    // simulator reads the file.
    std::ofstream(scenario) << "[status]\nrssi = 17\n";

    const RunResult start = RunCommand(std::string(ZANTO_MODEMSIM_PROGRAM) + " --root " +
                                       Quote(root.Path()) + " --scenario " + Quote(scenario));
    ASSERT_EQ(start.exitCode, 0) << start.output;
    EXPECT_NE(start.output.find("machine root: " + root.Path().string()), std::string::npos);
    EXPECT_NE(start.output.find("MI_02 diagnostic"), std::string::npos) << start.output;

    const std::string ctl =
        std::string(ZANTO_MODEMSIM_CTL_PROGRAM) + " --root " + Quote(root.Path());
    EXPECT_EQ(RunCommand(ctl + " get status.rssi").output, "17\n");
    const RunResult ports = RunCommand(ctl + " ports");
    EXPECT_EQ(ports.exitCode, 0);
    // Drops the first six characters of the first line of the ports listing and requires the rest
    // of that line to appear in the start output as well.
    EXPECT_NE(start.output.find(ports.output.substr(6, ports.output.find('\n') - 6)),
              std::string::npos);  // "COMn" of MI_00 as printed at start
    // 300 is outside the 0..255 range that status.rssi accepts, so the control program must fail
    // with exit code 1.
    EXPECT_EQ(RunCommand(ctl + " set status.rssi 300 2>/dev/null").exitCode, 1);

    EXPECT_EQ(RunCommand(ctl + " quit").exitCode, 0);
    // quit only asks the simulator to stop, so the cleanup is polled for up to five seconds
    // instead of being checked at once.
    EXPECT_TRUE(WaitUntil([&] { return RootIsClean(root.Path()); }));
    // With nothing listening on the socket any more, the control program must exit with code 3.
    EXPECT_EQ(RunCommand(ctl + " ports 2>/dev/null").exitCode, 3);
}

// The simulator runs as a direct child with its stdout on a pipe, so this process can signal it
// and collect its exit status itself.
TEST(ProgramTest, ForegroundRunEndsCleanlyOnSigterm) {
    TempMachineRoot root;
    const std::string rootText = root.Path().string();
    // posix_spawn needs the argv array to end in nullptr. rootText must outlive the spawn because
    // the array points into its c_str.
    const char* argv[] = {ZANTO_MODEMSIM_PROGRAM,
                          "--foreground",
                          "--root",
                          rootText.c_str(),
                          "--product",
                          "8841",
                          nullptr};
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes its stdout into the pipe and closes its copy of the read end. The parent
    // then closes its write end, so a read sees end of file once the child's output closes.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = -1;
    ASSERT_EQ(posix_spawn(&child, ZANTO_MODEMSIM_PROGRAM, &actions, nullptr,
                          const_cast<char**>(argv), environ),
              0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);

    std::string printed;
    char buffer[512];
    // The loop reads until "control:" has been printed, or until the pipe reports end of file or
    // an error. A child that dies early therefore ends the loop instead of blocking it.
    while (printed.find("control:") == std::string::npos) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        printed.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    EXPECT_NE(printed.find("product 8841, driver service vmusbser8841"), std::string::npos)
        << printed;
    EXPECT_TRUE(std::filesystem::exists(root.Path() / "run" / "modemsim.sock"));

    ::kill(child, SIGTERM);
    int status = 0;
    // waitpid blocks until the signalled child has ended and reaps it.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by SIGTERM would fail WIFEXITED, so a normal exit 0 shows the simulator
    // handled the signal and shut down itself.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(RootIsClean(root.Path()));
}

TEST(ProgramTest, ABadScenarioFileStopsTheStartWithItsLine) {
    TempMachineRoot root;
    const auto scenario = root.Path() / "bad.scenario";
    std::ofstream(scenario) << "[status]\nrssi = loud\n";
    // 2>&1 folds standard error into the captured output, because the error message is checked
    // there.
    const RunResult start =
        RunCommand(std::string(ZANTO_MODEMSIM_PROGRAM) + " --root " + Quote(root.Path()) +
                   " --scenario " + Quote(scenario) + " 2>&1");
    EXPECT_EQ(start.exitCode, 2);
    EXPECT_NE(start.output.find("line 2: status.rssi: 'loud' is not a number"), std::string::npos)
        << start.output;
    // No HKLM SYSTEM tree exists afterwards, so the bad file was rejected before anything was
    // registered.
    EXPECT_FALSE(std::filesystem::exists(root.Path() / "registry" / "HKLM" / "SYSTEM"));
}

// The pin preset sets pin_enabled to 1 and pin to 1234. The file then replaces only pin with 4321,
// while pin_enabled keeps the preset's value.
TEST(ProgramTest, APresetIsTheStartAndAScenarioFileGoesOnTop) {
    TempMachineRoot root;
    const auto scenario = root.Path() / "more.scenario";
    std::ofstream(scenario) << "[usim]\npin = 4321\n";
    const RunResult start =
        RunCommand(std::string(ZANTO_MODEMSIM_PROGRAM) + " --root " + Quote(root.Path()) +
                   " --scenario-preset pin --scenario " + Quote(scenario));
    ASSERT_EQ(start.exitCode, 0) << start.output;
    const std::string ctl =
        std::string(ZANTO_MODEMSIM_CTL_PROGRAM) + " --root " + Quote(root.Path());
    EXPECT_EQ(RunCommand(ctl + " get usim.pin_enabled").output, "1\n");
    EXPECT_EQ(RunCommand(ctl + " get usim.pin").output, "4321\n");
    EXPECT_EQ(RunCommand(ctl + " quit").exitCode, 0);
    // The root must be clean before the second start on the same root, because a simulator already
    // running on it is refused.
    EXPECT_TRUE(WaitUntil([&] { return RootIsClean(root.Path()); }));

    const RunResult unknown = RunCommand(std::string(ZANTO_MODEMSIM_PROGRAM) + " --root " +
                                         Quote(root.Path()) + " --scenario-preset nosuch 2>&1");
    // An unknown preset fails the start with exit code 2, the same code as a bad scenario file.
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.output.find("unknown preset 'nosuch'"), std::string::npos) << unknown.output;
}

}  // namespace
}  // namespace zsim::test
