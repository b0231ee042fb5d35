// The Wexlar program against the simulator's registration: one run removes
// what the modem driver registered; a run without the rights to remove
// anything changes nothing; every run ends with status 0.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "device_model.h"
#include "driverremoval/driver_removal.h"
#include "driverremoval/inf_cleanup.h"
#include "driverremoval/removal_fixture.h"
#include "modem_simulator.h"
#include "platform/registry.h"
#include "support/simulated_modem.h"
#include "support/temp_machine_root.h"

namespace driverremoval {
namespace {

namespace fs = std::filesystem;
using removaltest::KeyExists;

// Runs the program with the machine root named; its exit status, or -1.
// The child only switches user and starts the program: the simulator's
// threads live on in this process.
int RunWexlar(const fs::path& root, uid_t user = 0) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::string(*entry).rfind("ZANTO_MACHINE_ROOT=", 0) != 0) environment.push_back(*entry);
    environment.push_back("ZANTO_MACHINE_ROOT=" + root.string());
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    char name[] = "Wexlar";
    char* argv[] = {name, nullptr};

    const pid_t child = ::fork();
    if (child == 0) {
        if (user != 0 && (::setgid(user) != 0 || ::setuid(user) != 0)) ::_exit(125);
        ::execve(WEXLAR_PROGRAM, argv, envp.data());
        ::_exit(126);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Every key, folder and file below the root with its mode.
std::map<std::string, unsigned> Snapshot(const fs::path& root) {
    std::map<std::string, unsigned> entries;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::end(it);
         it.increment(ec)) {
        struct stat info {};
        if (::lstat(it->path().c_str(), &info) == 0)
            entries[fs::relative(it->path(), root).string()] = info.st_mode & 07777;
    }
    return entries;
}

std::vector<std::string> SimulatorKeys(const zsim::ModemSimulator& simulator) {
    const std::string usb = "SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_3f9c&Pid_8832";
    return {usb,
            usb + "&MI_00",
            usb + "&MI_01",
            usb + "&MI_02",
            zsim::ClassKey(zsim::kSerialFunctionsClassGuid),
            zsim::ClassKey(zsim::kCompositeDeviceClassGuid),
            simulator.Registration().ParentDeviceKey()};
}

class WexlarProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(modem_.Start(error)) << error;
        for (const std::string& key : SimulatorKeys(simulator_)) ASSERT_TRUE(KeyExists(key)) << key;
        ASSERT_EQ(FindFilesContaining(root_.Path(), kMakerText).size(), 2u);
    }
    void TearDown() override { simulator_.Stop(); }

    testsupport::SimulatedModem modem_{*zsim::ProductModelFor("8832"),
                                       zsim::ControlChannel::Disabled};
    testsupport::TempMachineRoot& root_ = modem_.Root();
    zsim::ModemSimulator& simulator_ = modem_.Simulator();
};

TEST_F(WexlarProgramTest, OneRunRemovesTheSimulatorsRegistration) {
    // The classes the simulator's devices use are the ones the tool knows.
    EXPECT_STREQ(zsim::kSerialFunctionsClassGuid, kModemPortsClassGuid);
    EXPECT_STREQ(zsim::kCompositeDeviceClassGuid, kModemDeviceClassGuid);
    const fs::path inf = simulator_.Package().InfFile();
    const fs::path pnf = simulator_.Package().PrecompiledFile();

    EXPECT_EQ(RunWexlar(root_.Path()), 0);

    for (const std::string& key : SimulatorKeys(simulator_)) EXPECT_FALSE(KeyExists(key)) << key;
    EXPECT_FALSE(fs::exists(inf));
    EXPECT_FALSE(fs::exists(pnf));
    EXPECT_TRUE(FindFilesContaining(root_.Path(), kMakerText).empty());
    // What the tool does not own stays: the system's class list, the driver
    // service and its device list.
    EXPECT_TRUE(KeyExists("SYSTEM\\CurrentControlSet\\Control\\Class"));
    EXPECT_TRUE(KeyExists(simulator_.Model().DeviceListKey()));
}

TEST_F(WexlarProgramTest, WithoutTheRightsNothingChangesAndItStillEndsWell) {
    if (!removaltest::RunningAsRoot()) GTEST_SKIP() << "needs root to run as another user";
    removaltest::OpenForReading(root_.Path());
    const auto before = Snapshot(root_.Path());

    EXPECT_EQ(RunWexlar(root_.Path(), removaltest::kNobody), 0);

    EXPECT_EQ(Snapshot(root_.Path()), before);  // nothing removed, no key widened
    for (const std::string& key : SimulatorKeys(simulator_)) EXPECT_TRUE(KeyExists(key)) << key;
}

TEST(WexlarProgramStatusTest, EndsWithStatusZeroWhereverItRuns) {
    testsupport::TempMachineRoot empty;
    EXPECT_EQ(RunWexlar(empty.Path()), 0);
    EXPECT_EQ(RunWexlar("/proc/no-such-root"), 0);
    const fs::path file = empty.Path() / "a-file";
    { std::ofstream(file) << "not a folder"; }
    EXPECT_EQ(RunWexlar(file), 0);
}

}  // namespace
}  // namespace driverremoval
