// The whole removal run: every step is tried whatever the steps before it
// found, and nothing outside the machine root is touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "driverremoval/driver_removal.h"
#include "driverremoval/removal_fixture.h"
#include "platform/registry.h"
#include "support/temp_machine_root.h"

namespace driverremoval {
namespace {

namespace fs = std::filesystem;
namespace reg = platform::reg;
using removaltest::KeyExists;
using removaltest::MakeKey;

TEST(DriverRemovalTest, AMissingFirstKeyDoesNotStopTheOthers) {
    testsupport::TempMachineRoot root;
    const auto& keys = RemovedKeys();
    MakeKey(keys[4] + "\\7&1a2b3c4d&0&0000\\Device Parameters", 0500);
    MakeKey(keys[8] + "\\0000", 0500);
    MakeKey("SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E978-E325-11CE-BFC1-08002BE10318}");

    const RemovalSummary summary = RemoveDriver(root.Path());

    for (size_t step = 0; step < kRemovedKeyCount; ++step) {
        const bool existed = step == 4 || step == 8;
        EXPECT_EQ(summary.keyResults[step], existed ? reg::kSuccess : reg::kFileNotFound)
            << "step " << step + 1 << " " << keys[step];
        EXPECT_FALSE(KeyExists(keys[step])) << keys[step];
    }
    // The system's own Ports class is not the package's.
    EXPECT_TRUE(KeyExists(
        "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E978-E325-11CE-BFC1-08002BE10318}"));
    EXPECT_TRUE(KeyExists("SYSTEM\\CurrentControlSet\\Enum\\USB"));
}

TEST(DriverRemovalTest, ARegistryFolderLeadingOutOfTheRootIsLeftAlone) {
    testsupport::TempMachineRoot root;
    testsupport::TempMachineRoot outside;  // only a folder here; the root stays `root`
    platform::UseMachineRoot(root.Root());
    fs::create_directories(outside.Path() / "HKLM");
    fs::create_directory_symlink(outside.Path(), root.Path() / "registry");
    const std::string device = RemovedKeys()[3];
    MakeKey(device);
    ASSERT_TRUE(fs::exists(outside.Path() / "HKLM" / "SYSTEM"));

    const RemovalSummary summary = RemoveDriver(root.Path());
    EXPECT_TRUE(KeyExists(device));
    EXPECT_EQ(summary.keyResults[3], reg::kFileNotFound);
}

}  // namespace
}  // namespace driverremoval
