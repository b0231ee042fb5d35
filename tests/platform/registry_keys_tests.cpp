/*
 * Checks how registry keys map to folders under the fixture's temporary machine root: paths match
 * without regard to case, names are checked before they become folders, enumeration has a fixed
 * order, deletion has rules, rights come from mode bits, and key handles can be moved. Each test
 * builds keys with the fixture's Create. It then checks both the library's status codes and the
 * folder tree itself, through Hklm and KeyFolder. The two helpers below read that tree and the
 * enumeration in a form that can be compared directly with an expected list.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <barrier>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry.h"
#include "registry_test_root.h"

namespace {

using namespace platform::reg;
namespace fs = std::filesystem;

class RegistryKeys : public zanto_test::RegistryTest {
  protected:
    // The sub-folders only: lock files may stand beside them.
    std::vector<std::string> FolderNames(const fs::path& dir) const {
        // Only directories count, so a lock file beside the sub-keys never shows up as a key.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_directory()) names.push_back(entry.path().filename());
        // directory_iterator has no set order, so the names are sorted byte-wise to make the
        // comparison repeatable.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::string> EnumerateAll(const Key& key) const {
        std::vector<std::string> names;
        std::string name;
        // Walks indexes from 0 and stops at the first status other than kSuccess, so an error ends
        // the list just as kNoMoreItems does.
        for (uint32_t i = 0; EnumKey(key, i, name) == kSuccess; ++i) names.push_back(name);
        return names;
    }
};

TEST_F(RegistryKeys, PathsMapToFoldersAndMatchWithoutCase) {
    Create("SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_3f9c&Pid_8831&MI_02\\Device Parameters");
    EXPECT_TRUE(fs::is_directory(
        Hklm("SYSTEM/CurrentControlSet/Enum/USB/Vid_3f9c&Pid_8831&MI_02/Device Parameters")));

    // Opening with other case finds it; creating with other case opens it.
    Key opened;
    // The stored folders keep the spelling from the Create call above, yet every component here
    // matches them in another case.
    EXPECT_EQ(OpenKey(nullptr, "system\\CURRENTCONTROLSET\\enum\\usb", kRead, opened), kSuccess);
    Key created;
    // Every component but the last already exists in another spelling, so CreateKey reuses those
    // folders and creates only "New".
    ASSERT_EQ(CreateKey(nullptr, "System\\CurrentControlSet\\ENUM\\Usb\\New", kAllAccess, created),
              kSuccess);
    // Only one "Enum" folder exists, which shows that the differently cased create did not make a
    // second one.
    EXPECT_EQ(FolderNames(Hklm("SYSTEM/CurrentControlSet")), std::vector<std::string>{"Enum"});
    // The existing parts keep their first spelling ("Enum", "USB"), while the new part takes the
    // spelling given here.
    EXPECT_EQ(KeyFolder(created), Hklm("SYSTEM/CurrentControlSet/Enum/USB/New"));

    // Relative to an open key, with doubled and trailing backslashes.
    Key relative;
    // Empty components, from the doubled backslash and the trailing one, are skipped, so this
    // resolves to the "Device Parameters" key below the opened key.
    EXPECT_EQ(OpenKey(&opened, "vid_3F9C&PID_8831&mi_02\\\\device parameters\\", kRead, relative),
              kSuccess);
    Key missing;
    // On failure the output handle stays closed, which the next line checks.
    EXPECT_EQ(OpenKey(nullptr, "SYSTEM\\Nothing", kRead, missing), kFileNotFound);
    EXPECT_FALSE(missing.IsOpen());
}

TEST_F(RegistryKeys, NamesThatCannotBeFoldersAreRefused) {
    Create("Top");
    // These are path steps, names holding a slash, and names shaped like the files a key folder
    // keeps beside its sub-keys, in any case. Create refuses them as bad input, and Open reports
    // that no such key exists.
    for (const char* bad : {"Top\\..", "Top\\.", "Top\\a/b", "Top\\values.reg", "Top\\.values.lock",
                            "Top\\VALUES.REG.tmp1"}) {
        Key key;
        EXPECT_EQ(CreateKey(nullptr, bad, kAllAccess, key), kInvalidParameter) << bad;
        EXPECT_EQ(OpenKey(nullptr, bad, kRead, key), kFileNotFound) << bad;
    }
    // None of the refused names left a folder behind.
    EXPECT_EQ(FolderNames(Hklm()), std::vector<std::string>{"Top"});
}

TEST_F(RegistryKeys, ConcurrentCreatorsWithDifferentCaseShareOneFolder) {
    constexpr int kRounds = 40;
    // The four spellings differ only in case, so each round all four threads ask for the same key.
    const std::vector<const char*> spellings = {"Round%d\\Key", "ROUND%d\\KEY", "round%d\\key",
                                                "Round%d\\kEY"};
    // Every round starts all creators together, so they race for the same key.
    std::barrier start(static_cast<std::ptrdiff_t>(spellings.size()));
    std::vector<std::thread> threads;
    for (const char* spelling : spellings) {
        threads.emplace_back([spelling, &start] {
            for (int round = 0; round < kRounds; ++round) {
                char path[64];
                // For example, round 3 with "ROUND%d\\KEY" gives "ROUND3\\KEY".
                std::snprintf(path, sizeof path, spelling, round);
                // The barrier completes a phase once per round, so no thread starts round n+1
                // until all four have created their key for round n.
                start.arrive_and_wait();
                Key key;
                // Whichever spelling wins, the others must open the folder it made rather than
                // fail.
                EXPECT_EQ(CreateKey(nullptr, path, kAllAccess, key), kSuccess);
            }
        });
    }
    for (auto& t : threads) t.join();
    // A second folder made by a losing spelling would show up here as more than kRounds entries,
    // or as more than one child below.
    const auto rounds = FolderNames(Hklm());
    EXPECT_EQ(rounds.size(), size_t{kRounds});
    for (const auto& round : rounds) EXPECT_EQ(FolderNames(Hklm(round)).size(), 1u) << round;
}

TEST_F(RegistryKeys, EnumerationIsInCaseInsensitiveOrderAndEndsWithNoMoreItems) {
    Key parent = Create("Class");
    for (const char* name : {"beta", "Alpha", "gamma", "ALPHA2", "Delta"})
        Create(std::string("Class\\") + name);
    // A plain file in the key folder is not a sub-key and must not be listed.
    std::ofstream(KeyFolder(parent) / "stray-file") << "not a key";
    // The order ignores case: "Alpha" sorts before "ALPHA2" because it is a prefix of it, and
    // "beta" sorts before "Delta".
    EXPECT_EQ(EnumerateAll(parent),
              (std::vector<std::string>{"Alpha", "ALPHA2", "beta", "Delta", "gamma"}));
    std::string name = "unchanged";
    // With five sub-keys, index 5 is one past the end. The largest index gives the same result,
    // and a failed call leaves the output name as it was.
    EXPECT_EQ(EnumKey(parent, 5, name), kNoMoreItems);
    EXPECT_EQ(EnumKey(parent, 0xFFFFFFFFu, name), kNoMoreItems);
    EXPECT_EQ(name, "unchanged");
}

TEST_F(RegistryKeys, DeletingWhileEnumeratingAtIndexZeroVisitsEveryKeyOnce) {
    Key parent = Create("USB");
    // The names are already in case-insensitive order; "vid_" in lower case still sorts between
    // MI_00 and 8832. So deleting at index 0 each time should visit them in exactly this order.
    const std::vector<std::string> created = {"Vid_3f9c&Pid_8831", "Vid_3f9c&Pid_8831&MI_00",
                                              "vid_3f9c&Pid_8831&MI_01", "Vid_3f9c&Pid_8832"};
    for (const auto& name : created) {
        Key sub = Create("USB\\" + name);
        // A value gives each sub-key a value file, so deleting it has to remove more than an empty
        // folder.
        ASSERT_EQ(SetDword(sub, "Value", 1), kSuccess);
    }
    std::vector<std::string> deleted;
    std::string name;
    // The guard caps the loop at 10 passes, so a deletion that does not shrink the list fails the
    // test instead of hanging it.
    for (int guard = 0; guard < 10; ++guard) {
        long result = EnumKey(parent, 0, name);
        if (result == kNoMoreItems) break;
        ASSERT_EQ(result, kSuccess);
        ASSERT_EQ(DeleteKey(&parent, name), kSuccess) << name;
        deleted.push_back(name);
    }
    // Each deletion moves the next key to index 0, so every key is deleted once and in order.
    EXPECT_EQ(deleted, created);
    EXPECT_TRUE(FolderNames(KeyFolder(parent)).empty());
}

TEST_F(RegistryKeys, DeleteKeyRefusesKeysWithSubKeysAndRemovesEverythingElse) {
    Key leaf = Create("Tree\\Branch\\Leaf");
    ASSERT_EQ(SetString(leaf, "PortName", "COM7"), kSuccess);
    leaf.Close();

    // "Branch" still holds "Leaf", so deletion is refused with kAccessDenied and the folder stays.
    EXPECT_EQ(DeleteKey(nullptr, "Tree\\Branch"), kAccessDenied);
    EXPECT_TRUE(fs::is_directory(Hklm("Tree/Branch")));

    Key tree;
    ASSERT_EQ(OpenKey(nullptr, "TREE", kRead, tree), kSuccess);
    // A relative path in other case, resolved from an open handle, deletes a leaf together with
    // its value file.
    EXPECT_EQ(DeleteKey(&tree, "branch\\LEAF"), kSuccess);
    EXPECT_FALSE(fs::exists(Hklm("Tree/Branch/Leaf")));
    EXPECT_EQ(DeleteKey(&tree, "Branch\\Leaf"), kFileNotFound);
    // With "Leaf" gone, "Branch" has no sub-keys and may be deleted.
    EXPECT_EQ(DeleteKey(&tree, "Branch"), kSuccess);
    std::string name;
    EXPECT_EQ(EnumKey(tree, 0, name), kNoMoreItems);

    // An empty path with no parent names the root itself, which is refused. An empty path below an
    // open key is invalid input instead.
    EXPECT_EQ(DeleteKey(nullptr, ""), kAccessDenied);  // the root stays
    EXPECT_EQ(DeleteKey(&tree, ""), kInvalidParameter);
    EXPECT_TRUE(fs::is_directory(Hklm()));
}

TEST_F(RegistryKeys, AnOpenKeyThatWasDeletedSaysSo) {
    Key key = Create("Gone");
    ASSERT_EQ(DeleteKey(nullptr, "Gone"), kSuccess);
    std::string name;
    uint32_t value = 0;
    // Writing and enumerating through a handle whose folder is gone report kKeyDeleted, but a read
    // only finds no value.
    EXPECT_EQ(SetDword(key, "A", 1), kKeyDeleted);
    EXPECT_EQ(EnumKey(key, 0, name), kKeyDeleted);
    EXPECT_EQ(QueryDword(key, "A", value), kFileNotFound);
    EXPECT_FALSE(fs::exists(Hklm("Gone")));  // the failed write left nothing behind
}

TEST_F(RegistryKeys, WriteRightsNeedTheOwnerWriteBit) {
    Key key = Create("Locked\\Child");
    // Mode 0555 clears the owner write bit on the folder.
    ASSERT_EQ(::chmod(Hklm("Locked").c_str(), 0555), 0);
    for (uint32_t access : {uint32_t{kSetValue}, uint32_t{kCreateSubKey}, uint32_t{kDelete},
                            uint32_t{kWrite}, uint32_t{kAllAccess}}) {
        Key locked;
        // Every mask that includes a write right is refused at open time, and the test expects
        // this for any user, root included.
        EXPECT_EQ(OpenKey(nullptr, "Locked", access, locked), kAccessDenied) << std::hex << access;
        EXPECT_FALSE(locked.IsOpen());
    }
    Key reader;
    EXPECT_EQ(OpenKey(nullptr, "Locked", kRead, reader), kSuccess);
    Key created;
    // Creating a new child needs write access to the parent, which is locked.
    EXPECT_EQ(CreateKey(nullptr, "Locked\\New", kRead, created), kAccessDenied);
    // The child already exists, so nothing is written and the create only opens it, even under
    // another case.
    EXPECT_EQ(CreateKey(nullptr, "Locked\\CHILD", kRead, created), kSuccess);  // exists: no write
    // The owner may always change the security: a locked key can be widened.
    Key widener;
    // Read-control and write-DAC do not need the write bit, so the mode can still be widened.
    ASSERT_EQ(OpenKey(nullptr, "Locked", kReadControl | kWriteDac, widener), kSuccess);
    ASSERT_EQ(SetKeyMode(widener, 0777), kSuccess);
    Key writable;
    EXPECT_EQ(OpenKey(nullptr, "Locked", kSetValue, writable), kSuccess);
    // The parent is locked again, yet the child handle still writes, because only the child's own
    // mode (0700 from Create) is checked.
    ASSERT_EQ(::chmod(Hklm("Locked").c_str(), 0555), 0);
    // The child's own bits decide for the child.
    EXPECT_EQ(SetDword(key, "StillWritable", 1), kSuccess);

    // Deleting needs the deleted key's bit.
    ASSERT_EQ(::chmod(Hklm("Locked/Child").c_str(), 0500), 0);
    // The child's owner write bit is now off, so the child cannot be deleted.
    EXPECT_EQ(DeleteKey(nullptr, "Locked\\Child"), kAccessDenied);
}

TEST_F(RegistryKeys, RightsAreFixedWhenTheKeyIsOpened) {
    Key writer = Create("Params", kWrite | kWriteDac);
    uint32_t mode = 0;
    ASSERT_EQ(GetKeyMode(writer, mode), kSuccess);
    // A key made by Create starts with mode 0700.
    EXPECT_EQ(mode, 0700u);
    ASSERT_EQ(SetKeyMode(writer, 0500), kSuccess);
    EXPECT_EQ(fs::status(Hklm("Params")).permissions(),
              fs::perms::owner_read | fs::perms::owner_exec);
    // Already granted: still writable through this handle, as on Windows
    // (the file system lets only root write into the folder now).
    if (::geteuid() == 0) {
        EXPECT_EQ(SetDword(writer, "A", 1), kSuccess);
    }
    Key another;
    // A new handle is checked against the current bits, and 0500 lacks the write bit.
    EXPECT_EQ(OpenKey(nullptr, "Params", kSetValue, another), kAccessDenied);

    // Widening makes it writable for new handles again.
    ASSERT_EQ(SetKeyMode(writer, 0777), kSuccess);
    EXPECT_EQ(OpenKey(nullptr, "Params", kSetValue, another), kSuccess);
    ASSERT_EQ(GetKeyMode(writer, mode), kSuccess);
    EXPECT_EQ(mode, 0777u);
    Key noControl;
    ASSERT_EQ(OpenKey(nullptr, "Params", kQueryValue, noControl), kSuccess);
    // A query-only handle may not read the mode; GetKeyMode needs read-control.
    EXPECT_EQ(GetKeyMode(noControl, mode), kAccessDenied);
}

TEST_F(RegistryKeys, MovedKeysCarryTheirStateAndCloseOnce) {
    Key first = Create("A");
    Key second = std::move(first);
    // A moved-from key is left closed.
    EXPECT_FALSE(first.IsOpen());
    EXPECT_EQ(SetDword(second, "V", 1), kSuccess);
    Key third = Create("B");
    // The handle B held is closed first, then A's handle moves in.
    third = std::move(second);  // closes B's handle, takes A's
    EXPECT_EQ(KeyFolder(third), Hklm("A"));
    // Reusing a parent handle as the output closes the parent only after use.
    EXPECT_EQ(CreateKey(&third, "Sub", kAllAccess, third), kSuccess);
    EXPECT_EQ(KeyFolder(third), Hklm("A/Sub"));
}

}  // namespace
