/*
 * Tests the log's file saving: the name built from the time of day, CR LF after every line,
 * replacing an existing file, and refusing a folder that does not exist. The fixed clock in UTC
 * makes the name predictable, and each run works in its own temporary folder, which is removed
 * afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "log/debug_log.h"
#include "log/log_save.h"
#include "log_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class LogSaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        zlog_test::UseUtc();
        zlog::State().clock.store(&zlog_test::FixedClock);
        // The folder name carries the process id, so test runs at the same time do not collide.
        dir_ = fs::temp_directory_path() / ("zanto_log_save_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    zlog_test::SavedLogState saved_;
    fs::path dir_;
};

TEST_F(LogSaveTest, FileNameCarriesTheTimeOfDay) {
    // The fixed clock reads 14:03:07, so the name is fixed.
    EXPECT_EQ(zlog::SaveFileName(), "Debug Message 14h03m07s.txt");
}

TEST_F(LogSaveTest, EveryLineEndsWithCrLfAndBytesStayAsLogged) {
    const fs::path file = dir_ / "out.txt";
    const std::string korean = "\xEC\x97\xB0\xEA\xB2\xB0";
    // An empty line still gets its own CR LF, and non-ASCII bytes are written unchanged.
    ASSERT_EQ(zlog::SaveLines(file.string(), {"first", "", korean}), zlog::SaveResult::Written);
    EXPECT_EQ(ReadBytes(file), "first\r\n\r\n" + korean + "\r\n");
}

TEST_F(LogSaveTest, ExistingFileIsReplaced) {
    const fs::path file = dir_ / "out.txt";
    ASSERT_EQ(zlog::SaveLines(file.string(), {"a long first save", "second line"}),
              zlog::SaveResult::Written);
    // A shorter save truncates the file. No bytes of the longer first save are left behind.
    ASSERT_EQ(zlog::SaveLines(file.string(), {"short"}), zlog::SaveResult::Written);
    EXPECT_EQ(ReadBytes(file), "short\r\n");
    // Saving no lines still succeeds, and leaves an empty file.
    ASSERT_EQ(zlog::SaveLines(file.string(), {}), zlog::SaveResult::Written);
    EXPECT_EQ(ReadBytes(file), "");
}

TEST_F(LogSaveTest, MissingFolderWritesNothing) {
    const fs::path file = dir_ / "missing" / "out.txt";
    // The save fails with CannotCreate instead of creating the missing folder, and no file
    // appears.
    EXPECT_EQ(zlog::SaveLines(file.string(), {"x"}), zlog::SaveResult::CannotCreate);
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace
