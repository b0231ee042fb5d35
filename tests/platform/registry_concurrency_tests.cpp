#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry.h"
#include "registry_test_root.h"

namespace {

using namespace platform::reg;

constexpr const char* kShared = "SYSTEM\\CurrentControlSet\\Services\\vmusbser\\Enum";

class RegistryConcurrency : public zanto_test::RegistryTest {};

// Sets `count` values named "<prefix><n>" through its own handle.
void WriteValues(const std::string& prefix, int count) {
    Key key;
    ASSERT_EQ(OpenKey(nullptr, kShared, kSetValue, key), kSuccess);
    for (int n = 0; n < count; ++n)
        ASSERT_EQ(SetDword(key, prefix + std::to_string(n), static_cast<uint32_t>(n)), kSuccess);
}

TEST_F(RegistryConcurrency, WritersInThreadsAndAnotherProcessLoseNothing) {
    constexpr int kThreads = 6;
    constexpr int kPerWriter = 30;
    Create(kShared);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No gtest assertions in the child: its exit code tells the parent.
        Key key;
        int failures = OpenKey(nullptr, kShared, kSetValue, key) == kSuccess ? 0 : 1;
        for (int n = 0; n < kPerWriter; ++n)
            if (SetString(key, "proc" + std::to_string(n), "from the other process") != kSuccess)
                ++failures;
        ::_exit(failures == 0 ? 0 : 1);
    }

    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back(WriteValues, "t" + std::to_string(t) + "_", kPerWriter);
    for (auto& w : writers) w.join();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    Key key;
    ASSERT_EQ(OpenKey(nullptr, kShared, kQueryValue, key), kSuccess);
    std::vector<std::string> names;
    ASSERT_EQ(EnumValueNames(key, names), kSuccess);
    std::set<std::string> expected;
    for (int t = 0; t < kThreads; ++t)
        for (int n = 0; n < kPerWriter; ++n)
            expected.insert("t" + std::to_string(t) + "_" + std::to_string(n));
    for (int n = 0; n < kPerWriter; ++n) expected.insert("proc" + std::to_string(n));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    EXPECT_EQ(names.size(), expected.size());
}

TEST_F(RegistryConcurrency, ReadersNeverSeeAHalfWrittenFile) {
    Key writer = Create(kShared);
    ASSERT_EQ(SetDword(writer, "Count", 1), kSuccess);
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        Key key;
        ASSERT_EQ(OpenKey(nullptr, kShared, kQueryValue, key), kSuccess);
        while (!done) {
            uint32_t count = 0;
            std::string payload;
            if (QueryDword(key, "Count", count) != kSuccess || count != 1) ++torn;
            const long result = QueryString(key, "Payload", payload, 1 << 20);
            if (result == kSuccess &&
                payload.find_first_not_of(payload.empty() ? 'x' : payload[0]) != std::string::npos)
                ++torn;
        }
    });
    // Values of changing size, so a torn read would cut a line or lose "Count".
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(
            SetString(writer, "Payload", std::string(1000 + (i % 7) * 3000, char('a' + i % 26))),
            kSuccess);
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

}  // namespace
