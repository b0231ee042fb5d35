// Deleting key trees: bottom-up, each key widened for its owner before its
// sub-keys are looked at, and never left more open than it was when it
// cannot go.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "driverremoval/driver_removal.h"
#include "driverremoval/key_tree_removal.h"
#include "driverremoval/removal_fixture.h"
#include "platform/registry.h"
#include "support/temp_machine_root.h"

namespace driverremoval {
namespace {

namespace reg = platform::reg;
using removaltest::KeyExists;
using removaltest::KeyMode;
using removaltest::MakeKey;

constexpr const char* kDevice = "SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_3f9c&Pid_8832";

class Recorder : public RemovalObserver {
  public:
    void KeyWidened(const std::string& path, uint32_t oldMode, uint32_t newMode) override {
        events.push_back("widen " + path);
        modes.push_back({oldMode, newMode});
    }
    void KeyRestored(const std::string& path, uint32_t) override {
        events.push_back("restore " + path);
    }
    void KeyDeleted(const std::string& path, long result) override {
        events.push_back((result == 0 ? "delete " : "keep ") + path);
    }

    std::vector<std::string> events;
    std::vector<std::pair<uint32_t, uint32_t>> modes;
};

class KeyTreeRemovalTest : public ::testing::Test {
  protected:
    // kDevice\A\A1\A1x, kDevice\A\A2, kDevice\B, every key locked (no write
    // right even for its owner), as an installer may leave them.
    void MakeLockedTree() {
        for (const char* key : {"", "\\A", "\\A\\A1", "\\A\\A1\\A1x", "\\A\\A2", "\\B"})
            MakeKey(std::string(kDevice) + key, 0700);
        for (const char* key : {"\\A\\A1\\A1x", "\\A\\A1", "\\A\\A2", "\\A", "\\B", ""})
            ::chmod(removaltest::KeyFolderOf(std::string(kDevice) + key).c_str(), 0500);
    }

    testsupport::TempMachineRoot root_;
};

TEST_F(KeyTreeRemovalTest, RemovesADeepTreeBottomUpWideningEachKeyFirst) {
    MakeLockedTree();
    Recorder recorder;
    EXPECT_EQ(DeleteKeyTree(nullptr, kDevice, GrantAccess::Yes, &recorder), reg::kSuccess);
    EXPECT_FALSE(KeyExists(kDevice));
    EXPECT_TRUE(KeyExists("SYSTEM\\CurrentControlSet\\Enum\\USB"));

    const std::string d = kDevice;
    const std::vector<std::string> expected = {
        "widen " + d,
        "widen " + d + "\\A",
        "widen " + d + "\\A\\A1",
        "widen " + d + "\\A\\A1\\A1x",
        "delete " + d + "\\A\\A1\\A1x",
        "delete " + d + "\\A\\A1",
        "widen " + d + "\\A\\A2",
        "delete " + d + "\\A\\A2",
        "delete " + d + "\\A",
        "widen " + d + "\\B",
        "delete " + d + "\\B",
        "delete " + d,
    };
    EXPECT_EQ(recorder.events, expected);
    // Only the owner's rights were added.
    for (const auto& [oldMode, newMode] : recorder.modes) {
        EXPECT_EQ(oldMode, 0500u);
        EXPECT_EQ(newMode, 0700u);
    }
}

TEST_F(KeyTreeRemovalTest, WithoutWideningALockedTreeStaysAsItWas) {
    MakeLockedTree();
    const std::string deepest = std::string(kDevice) + "\\A\\A1\\A1x";
    EXPECT_EQ(DeleteKeyTree(nullptr, kDevice, GrantAccess::No), reg::kAccessDenied);
    EXPECT_TRUE(KeyExists(deepest));
    EXPECT_EQ(KeyMode(deepest), 0500u);
    EXPECT_EQ(KeyMode(kDevice), 0500u);
}

TEST_F(KeyTreeRemovalTest, BadAndMissingKeys) {
    EXPECT_EQ(DeleteKeyTree(nullptr, "", GrantAccess::Yes), reg::kBadKey);
    EXPECT_EQ(DeleteKeyTree(nullptr, kDevice, GrantAccess::Yes), reg::kFileNotFound);
}

TEST(WidenedModeTest, AddsTheOwnersRightsAndNothingElse) {
    struct Case {
        uint32_t mode;
        uint32_t widened;
    };
    for (const Case& c : {Case{0500, 0700}, Case{0000, 0700}, Case{0555, 0755}, Case{0700, 0700},
                          Case{0777, 0777}, Case{0640, 0740}})
        EXPECT_EQ(WidenedMode(c.mode), c.widened) << std::oct << c.mode;
}

// A key that the run may widen (it is the key's owner) but not delete (its
// parent is someone else's): it gets its old rights back, and its values
// stay. Run as "nobody", since root may delete anything.
TEST_F(KeyTreeRemovalTest, AKeyThatCannotGoGetsItsOldRightsBack) {
    if (!removaltest::RunningAsRoot()) GTEST_SKIP() << "needs root to prepare another user's key";
    const std::string child = std::string(kDevice) + "\\6&2b7e15a3&0&1";
    MakeKey(kDevice, 0755);
    MakeKey(child, 0500);
    removaltest::OpenForReading(root_.Path());
    // The key, with its value and lock files, is nobody's; its parent is not.
    const auto folder = removaltest::KeyFolderOf(child);
    ASSERT_EQ(::chown(folder.c_str(), removaltest::kNobody, removaltest::kNobody), 0);
    for (const auto& file : std::filesystem::directory_iterator(folder))
        ASSERT_EQ(::chown(file.path().c_str(), removaltest::kNobody, removaltest::kNobody), 0);
    const std::optional<uint32_t> before = KeyMode(child);
    ASSERT_EQ(before, 0555u);  // locked: nobody may write, not even its owner

    const int result = removaltest::RunAsNobody([&] {
        Recorder recorder;
        const long deleted = DeleteKeyTree(nullptr, child, GrantAccess::Yes, &recorder);
        const std::vector<std::string> expected = {"widen " + child, "keep " + child,
                                                   "restore " + child};
        return deleted == reg::kAccessDenied && recorder.events == expected ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(KeyExists(child));
    EXPECT_EQ(KeyMode(child), before);
    EXPECT_TRUE(std::filesystem::exists(folder / "values.reg"));
}

}  // namespace
}  // namespace driverremoval
