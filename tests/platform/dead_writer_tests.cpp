// Writers that die between creating their temporary file and renaming it
// over the target (a killed process, a full disk) leave the temporary file
// behind. The next writer, holding the same lock, removes it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/private_profile.h"
#include "platform/registry.h"
#include "registry_test_root.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::reg;

constexpr const char* kKeyPath = "SOFTWARE\\Zanto\\Dead";
const std::string kLongValue(4096, 'v');

// The names in `folder` that start with `prefix`.
std::vector<std::string> NamesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    return names;
}

// Runs `write` in a child whose files may not grow past 16 bytes: the kernel
// ends it with SIGXFSZ in the middle of writing its temporary file, after
// the lock was taken and the file created, before the rename.
int DieWhileWriting(const std::function<void()>& write) {
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        const rlimit tiny{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &tiny);
        write();
        ::_exit(0);  // reached only when the write did not die
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

struct Writer {
    const char* name;
    // The target file, given the machine root.
    std::function<fs::path(const fs::path& root)> target;
    std::function<bool(const std::string& name, const std::string& value)> set;
    std::function<std::string(const std::string& name)> get;
};

class DeadWriterTest : public zanto_test::RegistryTest,
                       public ::testing::WithParamInterface<Writer> {};

TEST_P(DeadWriterTest, NextWriteRemovesTheTemporaryFileOfADeadWriter) {
    const Writer& writer = GetParam();
    ASSERT_TRUE(writer.set("Kept", "before"));
    const fs::path target = writer.target(root_);
    const fs::path folder = target.parent_path();
    const std::string temporaryPrefix = target.filename().string() + ".tmp";
    // Names that are not a writer's temporary file stay.
    std::ofstream(folder / (temporaryPrefix + "12345")) << "not ours";
    std::ofstream(folder / (target.filename().string() + ".bak")) << "not ours";

    ASSERT_EQ(DieWhileWriting([&] { writer.set("Lost", kLongValue); }), SIGXFSZ);
    ASSERT_EQ(NamesStartingWith(folder, temporaryPrefix).size(), 2u)
        << "the dead writer left its temporary file";
    EXPECT_EQ(writer.get("Kept"), "before") << "the target is untouched";
    EXPECT_EQ(writer.get("Lost"), "");

    ASSERT_TRUE(writer.set("Next", "after"));
    EXPECT_EQ(NamesStartingWith(folder, temporaryPrefix),
              std::vector<std::string>{temporaryPrefix + "12345"});
    EXPECT_TRUE(fs::exists(folder / (target.filename().string() + ".bak")));
    EXPECT_EQ(writer.get("Kept"), "before");
    EXPECT_EQ(writer.get("Next"), "after");
}

TEST_P(DeadWriterTest, WriteThatChangesNothingAlsoCleansUp) {
    const Writer& writer = GetParam();
    ASSERT_TRUE(writer.set("Kept", "same"));
    const fs::path target = writer.target(root_);
    const std::string temporaryPrefix = target.filename().string() + ".tmp";

    ASSERT_EQ(DieWhileWriting([&] { writer.set("Lost", kLongValue); }), SIGXFSZ);
    ASSERT_EQ(NamesStartingWith(target.parent_path(), temporaryPrefix).size(), 1u);
    ASSERT_TRUE(writer.set("Kept", "same"));
    EXPECT_TRUE(NamesStartingWith(target.parent_path(), temporaryPrefix).empty());
}

Key OpenOrCreate() {
    Key key;
    EXPECT_EQ(CreateKey(nullptr, kKeyPath, kAllAccess, key), kSuccess);
    return key;
}

INSTANTIATE_TEST_SUITE_P(
    Writers, DeadWriterTest,
    ::testing::Values(Writer{"Registry",
                             [](const fs::path& root) {
                                 return root / "registry" / "HKLM" / "SOFTWARE" / "Zanto" / "Dead" /
                                        "values.reg";
                             },
                             [](const std::string& name, const std::string& value) {
                                 return SetString(OpenOrCreate(), name, value) == kSuccess;
                             },
                             [](const std::string& name) {
                                 std::string value;
                                 QueryString(OpenOrCreate(), name, value);
                                 return value;
                             }},
                      Writer{"SettingsFile",
                             [](const fs::path& root) { return root / "windows" / "HSDPA.INI"; },
                             [](const std::string& name, const std::string& value) {
                                 return platform::profile::WritePrivateProfileString(
                                     "Dead", name, value, "HSDPA.INI");
                             },
                             [](const std::string& name) {
                                 return platform::profile::GetPrivateProfileString(
                                     "Dead", name, "", 8192, "HSDPA.INI");
                             }}),
    [](const ::testing::TestParamInfo<Writer>& info) { return info.param.name; });

}  // namespace
