#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry.h"
#include "platform/registry_value_file.h"
#include "platform/registry_value_store.h"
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

// A device list grows and shrinks in single writes: every version of the
// file a reader finds holds a count that matches its entries. Written value
// by value, a reader woken by the first write would see a count of 0 beside
// a listed device, or a count of 2 with one entry.
TEST_F(RegistryConcurrency, ABatchOfValuesIsSeenWholeOrNotAtAll) {
    Key writer = Create(kShared);
    const std::filesystem::path file = KeyFolder(writer) / kValueFileName;
    ASSERT_EQ(SetValues(writer, {{"Count", uint32_t{0}}}), kSuccess);
    std::atomic<bool> done{false};
    std::atomic<int> versions{0};
    std::atomic<int> mismatched{0};
    std::thread reader([&] {
        while (!done) {
            std::ifstream in(file);
            std::stringstream text;
            text << in.rdbuf();
            const ValueList values = ValueList::Parse(text.str());
            const StoredValue* count = values.Find("Count");
            if (count == nullptr) continue;
            ++versions;
            const uint32_t listed = (values.Find("0") ? 1u : 0u) + (values.Find("1") ? 1u : 0u);
            if (count->dword != listed) ++mismatched;
        }
    });
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(SetValues(writer, {{"0", std::string("USB\\MI_00")},
                                     {"1", std::string("USB\\MI_02")},
                                     {"Count", uint32_t{2}}}),
                  kSuccess);
        ASSERT_EQ(SetValues(writer, {{"Count", uint32_t{0}}}, {"0", "1", "absent"}), kSuccess);
    }
    done = true;
    reader.join();
    EXPECT_GT(versions.load(), 0);
    EXPECT_EQ(mismatched.load(), 0);

    // What is left: the count, and no entry.
    std::vector<std::string> names;
    ASSERT_EQ(EnumValueNames(writer, names), kSuccess);
    EXPECT_EQ(names, std::vector<std::string>{"Count"});
}

}  // namespace
