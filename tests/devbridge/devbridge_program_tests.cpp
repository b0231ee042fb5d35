// The zanto-devbridge program on a fixture tree: it registers what is
// plugged, reads the tree again on SIGHUP, and takes everything off when it
// is told to end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "devbridge/sysfs_fixture.h"
#include "platform/com_names.h"
#include "platform/registry.h"
#include "support/temp_machine_root.h"

namespace devbridge {
namespace {

namespace fs = std::filesystem;
namespace reg = platform::reg;
using devbridgetest::ModemInterfaces;
using devbridgetest::SysfsFixture;

// The device list of the vmusbser8832 service; its "Count" value is how many interfaces of 0x8832
// modems are listed, three per fully plugged modem.
constexpr const char* kList = "SYSTEM\\CurrentControlSet\\Services\\vmusbser8832\\Enum";

// Forks and runs the program with the given arguments and returns the child's pid, or -1 if fork
// failed. argv points into program and copies, which stay alive through the fork, so the child
// sees valid strings. If execv fails, the child exits with 126.
pid_t Start(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string program = ZANTO_DEVBRIDGE_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(ZANTO_DEVBRIDGE_PROGRAM, argv.data());
        ::_exit(126);
    }
    return child;
}

// Returns the exit code, or -1 if waitpid fails or the child ended by a signal, so a crash never
// matches the expected 0, 1 or 2.
int ExitStatus(pid_t child) {
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// nullopt means the list key or its "Count" value is absent, which is not the same as a count of
// zero.
std::optional<uint32_t> Count() {
    reg::Key key;
    uint32_t count = 0;
    if (reg::OpenKey(nullptr, kList, reg::kRead, key) != reg::kSuccess ||
        reg::QueryDword(key, "Count", count) != reg::kSuccess)
        return std::nullopt;
    return count;
}

// The program works on its own; wait (bounded) until the registry shows it.
bool CountBecomes(uint32_t wanted) {
    // Polls every 20 ms for up to 20 s. A nullopt count never equals the wanted value, so this
    // also waits for the key to appear.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < limit) {
        if (Count() == wanted) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(DevbridgeProgramTest, RegistersRereadsOnHangUpAndCleansUpOnTerm) {
    testsupport::TempMachineRoot root;
    SysfsFixture tree;
    tree.Plug("1-2", 0x3f9c, 0x8832, ModemInterfaces(0));
    const pid_t bridge = Start({"--root", root.Path().string(), "--sysfs", tree.Sysfs().string(),
                                "--dev", tree.Dev().string()});
    ASSERT_GT(bridge, 0);
    // Three entries are the one modem's three interfaces.
    ASSERT_TRUE(CountBecomes(3));
    EXPECT_EQ(platform::ResolveComDevice(5), tree.Dev() / "ttyUSB2");

    // A second bridge on the same root is refused.
    EXPECT_EQ(ExitStatus(Start({"--root", root.Path().string(), "--sysfs", tree.Sysfs().string()})),
              1);

    // The program reads the tree again only on SIGHUP, so each change to the fixture is followed
    // by the signal.
    tree.Unplug("1-2");
    ::kill(bridge, SIGHUP);
    EXPECT_TRUE(CountBecomes(0));
    // The same port again, with ttys numbered from 3 this time.
    tree.Plug("1-2", 0x3f9c, 0x8832, ModemInterfaces(3));
    ::kill(bridge, SIGHUP);
    EXPECT_TRUE(CountBecomes(3));

    ::kill(bridge, SIGTERM);
    // On SIGTERM the program exits with 0 after taking every modem off: the list is empty and no
    // COM name is left.
    EXPECT_EQ(ExitStatus(bridge), 0);
    EXPECT_EQ(Count(), 0u);
    EXPECT_TRUE(fs::is_empty(root.Path() / "dosdevices"));
}

// An unknown option, an option without its value and an empty value all give exit code 2; only
// --help gives 0.
TEST(DevbridgeProgramTest, ABadCommandLineIsRefused) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--bogus"}, std::vector<std::string>{"--root"},
          std::vector<std::string>{"--sysfs", ""}})
        EXPECT_EQ(ExitStatus(Start(arguments)), 2) << arguments[0];
    EXPECT_EQ(ExitStatus(Start({"--help"})), 0);
}

}  // namespace
}  // namespace devbridge
