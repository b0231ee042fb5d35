// The program folder of an installed program: the user's folder gets a
// writable copy of the database and links to what is only read; a build
// tree is left as it is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "startup/program_folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

std::string FileText(const fs::path& path) {
    // The whole file as bytes; a file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

unsigned ModeOf(const fs::path& path) {
    // Permission bits only; if stat fails, the zeroed struct gives 0.
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

// Each test gets a new temporary base with an installed folder holding three delivered files and a
// user folder path that does not exist yet.
class ProgramFolderTest : public ::testing::Test {
  protected:
    ProgramFolderTest() {
        std::string pattern = (fs::temp_directory_path() / "zanto-folders-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the string's own buffer and returns that name.
        base_ = ::mkdtemp(pattern.data());
        installed_ = base_ / "usr-lib-zanto";
        user_ = base_ / "home" / "share" / "zanto" / "program";
        fs::create_directories(installed_);
        std::ofstream(installed_ / "HSDPA.mdb") << "delivered database";
        std::ofstream(installed_ / "Zantologo.bmp") << "logo";
        std::ofstream(installed_ / "Brisel") << "terminal";
    }
    ~ProgramFolderTest() override {
        std::error_code ec;
        // Owner permissions come back first because MarkInstalled leaves the folder without write
        // access, and remove_all could not delete its entries otherwise. The error_code overloads
        // keep the destructor from throwing.
        fs::permissions(installed_, fs::perms::owner_all, ec);
        fs::remove_all(base_, ec);
    }
    void MarkInstalled() {
        // Writes the marker file, then leaves the folder readable and searchable but not writable.
        std::ofstream(installed_ / kInstalledMarker) << "";
        fs::permissions(installed_, fs::perms::owner_read | fs::perms::owner_exec);
    }

    fs::path base_;
    fs::path installed_;
    fs::path user_;
};

TEST_F(ProgramFolderTest, ABuildTreeIsItsOwnProgramFolder) {
    // Without the marker, the installed folder itself comes back with exactly one trailing slash,
    // whatever the input had, and no user folder is made.
    EXPECT_EQ(PrepareProgramFolder(installed_.string(), user_), installed_.string() + "/");
    EXPECT_EQ(PrepareProgramFolder(installed_.string() + "/", user_), installed_.string() + "/");
    EXPECT_FALSE(fs::exists(user_));
}

TEST_F(ProgramFolderTest, AnInstalledProgramWorksInTheUsersFolder) {
    MarkInstalled();
    // Expected: the user folder is 0700, the database is a real copy at 0600, other files are
    // links to the installed ones, and the marker is not carried over.
    EXPECT_EQ(PrepareProgramFolder(installed_.string() + "/", user_), user_.string() + "/");
    EXPECT_EQ(ModeOf(user_), 0700u);

    const fs::path database = user_ / "HSDPA.mdb";
    EXPECT_FALSE(fs::is_symlink(database));
    EXPECT_EQ(FileText(database), "delivered database");
    EXPECT_EQ(ModeOf(database), 0600u);
    EXPECT_EQ(fs::read_symlink(user_ / "Zantologo.bmp"), installed_ / "Zantologo.bmp");
    EXPECT_EQ(fs::read_symlink(user_ / "Brisel"), installed_ / "Brisel");
    EXPECT_FALSE(fs::exists(user_ / kInstalledMarker));
}

TEST_F(ProgramFolderTest, ALaterStartKeepsTheUsersDataAndFollowsTheInstallation) {
    MarkInstalled();
    PrepareProgramFolder(installed_.string(), user_);
    std::ofstream(user_ / "HSDPA.mdb") << "the user's messages";
    // A link left by an installation elsewhere, and a file of the user's own.
    fs::remove(user_ / "Zantologo.bmp");
    fs::create_symlink(base_ / "old" / "Zantologo.bmp", user_ / "Zantologo.bmp");
    fs::remove(user_ / "Brisel");
    std::ofstream(user_ / "Brisel") << "the user's own";

    // The second call keeps the user's database text, points the stale link at the current
    // installation again, and leaves a regular file of the user's own in place.
    PrepareProgramFolder(installed_.string(), user_);
    EXPECT_EQ(FileText(user_ / "HSDPA.mdb"), "the user's messages");
    EXPECT_EQ(fs::read_symlink(user_ / "Zantologo.bmp"), installed_ / "Zantologo.bmp");
    EXPECT_EQ(FileText(user_ / "Brisel"), "the user's own");
}

TEST_F(ProgramFolderTest, WhatIsNotDeliveredOrCannotBePlacedIsMissing) {
    fs::remove(installed_ / "Brisel");
    MarkInstalled();
    PrepareProgramFolder(installed_.string(), user_);
    // symlink_status is used so that a dangling link would still count as present; the delivered
    // file that is missing leaves no entry at all.
    EXPECT_FALSE(fs::exists(fs::symlink_status(user_ / "Brisel")));

    // A user folder that cannot be made: the database check reports it.
    const fs::path blocked = base_ / "a-file";
    // A regular file as the parent makes the user folder impossible to create; the folder then
    // returned holds no database.
    std::ofstream(blocked) << "";
    const std::string folder = PrepareProgramFolder(installed_.string(), blocked / "program");
    EXPECT_FALSE(fs::exists(fs::path(folder) / "HSDPA.mdb"));
}

TEST(UserProgramFolderTest, FollowsTheDataHome) {
    // The old value is copied into a string because setenv may invalidate the pointer getenv
    // returned; it is restored or unset afterwards so later tests see the same environment.
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", "/somewhere/data", 1);
    EXPECT_EQ(UserProgramFolder(), fs::path("/somewhere/data/zanto/program"));
    if (saved)
        ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace app
