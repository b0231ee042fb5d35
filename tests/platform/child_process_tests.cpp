// A started helper program: started with no arguments, ended and collected
// by its owner, a failed start reported with its errno.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/child_process.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class ChildProcessTest : public ::testing::Test {
  protected:
    ChildProcessTest() {
        folder_ = fs::temp_directory_path() / ("child-process-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    ~ChildProcessTest() override { fs::remove_all(folder_); }

    // A script that records its arguments and waits (or ends at once).
    std::string Script(const char* name, bool waits) {
        const fs::path path = folder_ / name;
        // The count lands whole: the file appears only once it is written.
        std::ofstream(path) << "#!/bin/sh\necho \"$#\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\n"
                            << (waits ? "exec sleep 60\n" : "exit 0\n");
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }
    static bool Alive(pid_t pid) { return ::kill(pid, 0) == 0; }

    fs::path folder_;
};

TEST_F(ChildProcessTest, StartedWithoutArgumentsAndEndedByItsOwner) {
    const std::string program = Script("helper", true);
    int error = -1;
    pid_t pid = 0;
    {
        std::optional<ChildProcess> child = ChildProcess::Start(program, error);
        ASSERT_TRUE(child);
        EXPECT_EQ(error, 0);
        pid = child->Pid();
        EXPECT_TRUE(child->Running());
        for (int i = 0; i < 200 && !fs::exists(program + ".args"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string count;
        std::ifstream(program + ".args") >> count;
        EXPECT_EQ(count, "0");
        // Handed on by a move, still one process.
        ChildProcess moved = std::move(*child);
        EXPECT_EQ(child->Pid(), 0);
        EXPECT_EQ(moved.Pid(), pid);
    }
    // Ended and collected: not even a zombie is left.
    EXPECT_FALSE(Alive(pid));
}

TEST_F(ChildProcessTest, AProgramThatEndedByItselfIsCollected) {
    int error = 0;
    std::optional<ChildProcess> child = ChildProcess::Start(Script("quick", false), error);
    ASSERT_TRUE(child);
    const pid_t pid = child->Pid();
    for (int i = 0; i < 500 && child->Running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(child->Running());
    EXPECT_EQ(child->Pid(), 0);
    EXPECT_FALSE(Alive(pid));
    child->End();  // nothing left to end
}

TEST_F(ChildProcessTest, AFailedStartGivesTheSystemError) {
    int error = 0;
    EXPECT_FALSE(ChildProcess::Start((folder_ / "missing").string(), error));
    EXPECT_EQ(error, ENOENT);
    const fs::path plain = folder_ / "not-executable";
    std::ofstream(plain) << "text\n";
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(ChildProcess::Start(plain.string(), error));
    // Root may run anything with an execute bit; a file with none is refused
    // to everyone.
    EXPECT_EQ(error, EACCES);
}

}  // namespace
}  // namespace platform
