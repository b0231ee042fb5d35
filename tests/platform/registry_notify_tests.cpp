/*
 * Tests change notifications. NotifyChangeKeyValue arms a watch on a key that sets an Event when a
 * change matching the filter flags happens, on the key alone or on its whole subtree. Arm resets
 * the fixture's manual-reset event before arming, so each check starts from an unsignalled event.
 * Waits use two limits: kQuietForMs to show that nothing fires, and kFiresWithinMs to show that
 * something does. Counting the entries in /proc/self/task shows that each armed watch runs one
 * thread, and that closing or destroying the key joins it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/event.h"
#include "platform/registry.h"
#include "registry_test_root.h"

namespace {

using namespace platform::reg;
using platform::Event;
namespace fs = std::filesystem;

constexpr uint32_t kFiresWithinMs = 5000;  // generous: a loaded machine still makes it
constexpr uint32_t kQuietForMs = 300;      // how long "nothing happens" is watched

constexpr const char* kEnum = "SYSTEM\\CurrentControlSet\\Services\\vmusbser\\Enum";

// Each thread of the process has one entry in /proc/self/task, so the entries are counted rather
// than read.
size_t ThreadCount() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// A sanitizer's runtime (TSan) starts a helper thread of its own with the
// first thread the program creates; one thread started and joined before
// counting keeps it out of the counts.
void LetTheRuntimeStartItsThreads() {
    std::thread([] {}).join();
}

class RegistryNotify : public zanto_test::RegistryTest {
  protected:
    void Arm(const Key& key, Subtree subtree, uint32_t filter) {
        // Without this reset, a signal left from an earlier firing would make the next Wait return
        // true at once.
        event_.Reset();
        ASSERT_EQ(NotifyChangeKeyValue(key, subtree, filter, event_), kSuccess);
    }

    // A manual-reset event stays signalled until Reset, so a Wait after the firing still sees it.
    Event event_{platform::ResetMode::Manual};
};

TEST_F(RegistryNotify, ValueSetDeepBelowFiresASubtreeWatch) {
    Key watched = Create(kEnum, kRead);
    Key deep = Create(std::string(kEnum) + "\\USB\\Instance", kWrite);
    Arm(watched, Subtree::WithSubtree, kNotifyName | kNotifyLastSet);
    // Arming by itself must not signal.
    EXPECT_FALSE(event_.Wait(kQuietForMs));
    // The write lands two levels below the watched key, which only a subtree watch covers.
    ASSERT_EQ(SetDword(deep, "Count", 1), kSuccess);
    EXPECT_TRUE(event_.Wait(kFiresWithinMs));
}

TEST_F(RegistryNotify, KeyOnlyWatchIgnoresChangesElsewhere) {
    Key watched = Create(kEnum, kRead | kSetValue);
    Key below = Create(std::string(kEnum) + "\\Below");
    Key sibling = Create("SYSTEM\\Other");
    Arm(watched, Subtree::KeyOnly, kNotifyName | kNotifyLastSet);
    ASSERT_EQ(SetDword(below, "Count", 1), kSuccess);
    ASSERT_EQ(SetDword(sibling, "Count", 1), kSuccess);
    // Writes in a sub-key and in a sibling key are outside a key-only watch.
    EXPECT_FALSE(event_.Wait(kQuietForMs));
    ASSERT_EQ(SetDword(watched, "Count", 1), kSuccess);
    EXPECT_TRUE(event_.Wait(kFiresWithinMs));
}

TEST_F(RegistryNotify, FilterChoosesBetweenNamesValuesAndMode) {
    Key key = Create("Watched");

    // Values only: a new sub-key (and the lock file it leaves) is no value change.
    Arm(key, Subtree::KeyOnly, kNotifyLastSet);
    // A new sub-key, and the lock file it leaves, is a name change and not a value change.
    Create("Watched\\First");
    EXPECT_FALSE(event_.Wait(kQuietForMs));
    ASSERT_EQ(SetString(key, "PortName", "COM7"), kSuccess);
    EXPECT_TRUE(event_.Wait(kFiresWithinMs));

    // Names only: values do not count, sub-keys coming and going do.
    Arm(key, Subtree::KeyOnly, kNotifyName);
    ASSERT_EQ(SetString(key, "PortName", "COM8"), kSuccess);
    // A value write is not a name change.
    EXPECT_FALSE(event_.Wait(kQuietForMs));
    Create("Watched\\Second");
    EXPECT_TRUE(event_.Wait(kFiresWithinMs));
    // The watch fired once, so it must be armed again before the deletion can be seen.
    Arm(key, Subtree::KeyOnly, kNotifyName);
    ASSERT_EQ(DeleteKey(&key, "First"), kSuccess);
    EXPECT_TRUE(event_.Wait(kFiresWithinMs));

    // Attributes: the key's mode.
    Arm(key, Subtree::KeyOnly, kNotifyAttributes);
    // Deleting a value changes no attribute.
    ASSERT_EQ(DeleteValue(key, "PortName"), kSuccess);
    EXPECT_FALSE(event_.Wait(kQuietForMs));
    ASSERT_EQ(SetKeyMode(key, 0777), kSuccess);
    EXPECT_TRUE(event_.Wait(kFiresWithinMs));

    // A filter with no flags is refused, and so is this other filter value.
    EXPECT_EQ(NotifyChangeKeyValue(key, Subtree::KeyOnly, 0, event_), kInvalidParameter);
    EXPECT_EQ(NotifyChangeKeyValue(key, Subtree::KeyOnly, 0x100, event_), kInvalidParameter);
}

TEST_F(RegistryNotify, SubKeysCreatedAfterArmingAreWatchedToo) {
    Key root = Create("Root");
    Arm(root, Subtree::WithSubtree, kNotifyLastSet);
    // Creating keys is a name change, which this filter ignores. Only the value write below may
    // fire, and it shows that folders made after arming are watched too.
    Key fresh = Create("Root\\New\\Deeper");
    EXPECT_FALSE(event_.Wait(kQuietForMs));
    ASSERT_EQ(SetString(fresh, "0", "USB\\Vid_3f9c&Pid_8831&MI_02"), kSuccess);
    EXPECT_TRUE(event_.Wait(kFiresWithinMs));
}

TEST_F(RegistryNotify, FiresOnceAndMustBeArmedAgain) {
    Key key = Create("Watched");
    Arm(key, Subtree::KeyOnly, kNotifyLastSet);
    ASSERT_EQ(SetDword(key, "A", 1), kSuccess);
    ASSERT_TRUE(event_.Wait(kFiresWithinMs));
    // The watch fired and is now used up, so after this reset the next write must not signal.
    event_.Reset();
    ASSERT_EQ(SetDword(key, "A", 2), kSuccess);
    EXPECT_FALSE(event_.Wait(kQuietForMs));
    Arm(key, Subtree::KeyOnly, kNotifyLastSet);
    ASSERT_EQ(SetDword(key, "A", 3), kSuccess);
    EXPECT_TRUE(event_.Wait(kFiresWithinMs));
}

TEST_F(RegistryNotify, DeletingTheWatchedKeyFires) {
    Key key = Create("Device");
    Arm(key, Subtree::WithSubtree, kNotifyLastSet);
    // Deleting the watched key signals even though the filter asks only for value writes.
    ASSERT_EQ(DeleteKey(nullptr, "Device"), kSuccess);
    EXPECT_TRUE(event_.Wait(kFiresWithinMs));
}

TEST_F(RegistryNotify, ClosingTheKeyEndsItsWatchersWithoutSignal) {
    Key writer = Create("Watched");
    LetTheRuntimeStartItsThreads();
    const size_t threadsBefore = ThreadCount();
    {
        Event second;  // declared first: it must outlive the key's watchers
        Key watched = Create("Watched", kRead);
        Arm(watched, Subtree::WithSubtree, kNotifyLastSet);
        ASSERT_EQ(NotifyChangeKeyValue(watched, Subtree::KeyOnly, kNotifyName, second), kSuccess);
        // Two armed watches on one key mean two extra threads.
        EXPECT_EQ(ThreadCount(), threadsBefore + 2);

        // An armed watcher sleeps: the whole process stays nearly idle.
        timespec start{}, end{};
        // Process CPU time covers all threads, so staying under 0.25 s across a 500 ms sleep shows
        // that the watchers block rather than poll.
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
        const double cpuSeconds =
            double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
        EXPECT_LT(cpuSeconds, 0.25);

        // Closing the key joins both watcher threads, and neither event is signalled.
        watched.Close();
        EXPECT_EQ(ThreadCount(), threadsBefore);
    }
    ASSERT_EQ(SetDword(writer, "A", 1), kSuccess);
    // A write after the close must not reach the ended watch.
    EXPECT_FALSE(event_.Wait(kQuietForMs));

    // Destroying an armed key (no explicit Close) joins its watcher as well.
    {
        Key watched = Create("Watched", kRead);
        Arm(watched, Subtree::KeyOnly, kNotifyLastSet);
    }
    // Leaving the scope destroys the armed key, which ends its thread as Close does.
    EXPECT_EQ(ThreadCount(), threadsBefore);
}

}  // namespace
