/*
 * Runs the command-line registry tool, whose path the build supplies as ZANTO_REG_TOOL, against
 * the fixture's temporary root. The tests check its printed output and exit codes: 0 on success, 1
 * when the registry refuses or lacks the key or value, and 2 for bad usage. Run builds a shell
 * command and reads the tool's whole stdout through popen. Library calls then confirm that what
 * the tool wrote is what the library reads.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "platform/registry.h"
#include "registry_test_root.h"

namespace {

using namespace platform::reg;

struct ToolRun {
    // Stays -1 if popen fails or the tool ends without a normal exit.
    int exitCode = -1;
    std::string out;
};

class RegistryTool : public zanto_test::RegistryTest {
  protected:
    // Runs zanto-reg with `args` (already quoted for the shell) on this
    // test's machine root; stderr is dropped.
    ToolRun Run(const std::string& args) const {
        // The root is wrapped in single quotes for the shell; `args` must bring its own quoting.
        const std::string command = std::string(ZANTO_REG_TOOL) + " --root '" + root_.string() +
                                    "' " + args + " 2>/dev/null";
        ToolRun run;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return run;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
        const int status = ::pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }
};

TEST_F(RegistryTool, SetQueryAndListSpeakTheRegistryFormat) {
    const std::string key = "'SYSTEM\\CurrentControlSet\\Services\\vmusbser\\Enum'";
    EXPECT_EQ(Run("set " + key + " Count dword 0x2").exitCode, 0);
    EXPECT_EQ(Run("set " + key + " 0 string 'USB\\Vid_3f9c&Pid_8831&MI_02\\6&1'").exitCode, 0);
    // Key paths are also accepted with an "HKLM\\" prefix.
    EXPECT_EQ(Run("set 'HKLM\\SYSTEM\\CurrentControlSet\\Enum\\X' PortName string COM12").exitCode,
              0);

    // The value name matches regardless of case, and a dword prints as decimal.
    EXPECT_EQ(Run("query " + key + " count").out, "2\n");
    EXPECT_EQ(Run("query " + key + " 0").out, "USB\\Vid_3f9c&Pid_8831&MI_02\\6&1\n");

    // What the tool wrote is what the library reads.
    Key opened;
    ASSERT_EQ(OpenKey(nullptr, "SYSTEM\\CurrentControlSet\\Enum\\X", kQueryValue, opened),
              kSuccess);
    std::string port;
    EXPECT_EQ(QueryString(opened, "PortName", port), kSuccess);
    EXPECT_EQ(port, "COM12");

    const ToolRun list = Run("list SYSTEM");
    EXPECT_EQ(list.exitCode, 0);
    // Keys are listed depth first in case-insensitive order, each as a header line followed by its
    // values and a blank line. Values keep the order they were set in, and backslashes inside
    // strings are doubled.
    EXPECT_EQ(list.out,
              "[HKEY_LOCAL_MACHINE\\SYSTEM]\n\n"
              "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet]\n\n"
              "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum]\n\n"
              "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\X]\n"
              "\"PortName\"=\"COM12\"\n\n"
              "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services]\n\n"
              "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\vmusbser]\n\n"
              "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\vmusbser\\Enum]\n"
              "\"Count\"=dword:00000002\n"
              "\"0\"=\"USB\\\\Vid_3f9c&Pid_8831&MI_02\\\\6&1\"\n\n");
}

TEST_F(RegistryTool, DeletesValuesAndKeysAndReportsRefusals) {
    Key leaf = Create("Top\\Mid\\Leaf");
    ASSERT_EQ(SetDword(leaf, "A", 1), kSuccess);
    leaf.Close();
    Create("Top\\Mid\\Other");

    EXPECT_EQ(Run("delete-value 'Top\\Mid\\Leaf' a").exitCode, 0);
    // A missing value exits with 1, and so does deleting it a second time.
    EXPECT_EQ(Run("query 'Top\\Mid\\Leaf' A").exitCode, 1);
    EXPECT_EQ(Run("delete-value 'Top\\Mid\\Leaf' A").exitCode, 1);

    // Without --recursive, a key with sub-keys is refused and stays on disk.
    EXPECT_EQ(Run("delete-key Top").exitCode, 1);  // has sub-keys
    EXPECT_TRUE(std::filesystem::exists(Hklm("Top/Mid/Leaf")));
    EXPECT_EQ(Run("delete-key --recursive top").exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(Hklm("Top")));
    EXPECT_EQ(Run("delete-key --recursive Top").exitCode, 1);  // gone already
}

TEST_F(RegistryTool, BadUsageIsExitCodeTwo) {
    for (const char* args :
         {"", "frobnicate", "set K N dword", "set K N dword 4294967296", "set K N dword -1",
          "set K N qword 1", "query", "delete-key", "delete-key HKLM", "--unknown list"}) {
        EXPECT_EQ(Run(args).exitCode, 2) << args;
    }
    // No bad "set" call created key K.
    EXPECT_FALSE(std::filesystem::exists(Hklm("K")));
}

}  // namespace
