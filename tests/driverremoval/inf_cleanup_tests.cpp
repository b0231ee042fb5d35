// The INF files that name the maker: found directly in <root>/windows/inf,
// deleted there and nowhere else.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "driverremoval/driver_removal.h"
#include "driverremoval/inf_cleanup.h"
#include "support/temp_machine_root.h"

namespace driverremoval {
namespace {

namespace fs = std::filesystem;

// Appends a zero byte after each character, which is UTF-16LE only for ASCII text. For example,
// "Mfg" becomes M\0f\0g\0.
std::string Utf16Le(const std::string& text) {
    std::string wide;
    for (char c : text) {
        wide.push_back(c);
        wide.push_back('\0');
    }
    return wide;
}

// Parent folders are created first, so writes into windows/inf or its sub-folders work on a new
// root.
void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder outside the machine root, removed afterwards.
class OutsideFolder {
  public:
    OutsideFolder() {
        std::string pattern = (fs::temp_directory_path() / "zanto-outside-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~OutsideFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// Each test gets its own machine root and its own outside folder, and both are removed afterwards.
class InfCleanupTest : public ::testing::Test {
  protected:
    fs::path Inf() const { return root_.Path() / "windows" / "inf"; }

    testsupport::TempMachineRoot root_;
    OutsideFolder outside_;
};

TEST_F(InfCleanupTest, DeletesTheFilesThatNameTheMakerAndNothingElse) {
    const std::string before(115, ';');  // the name starts 6 bytes before the first read ends
    // The name is lower-case here, yet this file is expected to go, so the match ignores case.
    Write(Inf() / "oem3.inf", "[Strings]\r\nMfg=\"velmora\"\r\n");
    Write(Inf() / "oem3.PNF", std::string("\x01\x01\x02\0", 4) + Utf16Le("Mfg=VELMORA"));
    Write(Inf() / "split.inf", before + "VELMORA\r\n");
    // The PNF holds the name in UTF-16LE, so the search must also find it with a zero byte after
    // each letter.
    Write(Inf() / "split.PNF", std::string(111, '\x01') + Utf16Le("VELMORA"));
    Write(Inf() / "usbser.inf", "[Version]\r\nClass=Ports\r\nProvider=%MSFT%\r\n");
    Write(Inf() / "empty.inf", "");
    Write(Inf() / "drivers" / "oem9.inf", "Mfg=VELMORA");  // a sub-folder stays untouched
    Write(outside_.Path() / "elsewhere.inf", "Mfg=VELMORA");
    Write(root_.Path() / "windows" / "system32" / "vmusbser.txt", "VELMORA driver notes");
    // Links: one leaving the root by an absolute path, one climbing out of it,
    // one that stays inside the root (followed; the link goes, not its target).
    fs::create_symlink(outside_.Path() / "elsewhere.inf", Inf() / "outside.inf");
    // fs::relative yields a path that climbs out through "..".
    fs::create_symlink(fs::relative(outside_.Path() / "elsewhere.inf", Inf()), Inf() / "up.inf");
    // The link stays inside the root, so it is read and deleted; the system32 file it points to is
    // expected to stay.
    fs::create_symlink("../system32/vmusbser.txt", Inf() / "inside.inf");
    ASSERT_EQ(::mkfifo((Inf() / "pipe.inf").c_str(), 0600), 0);  // must not hold the run up

    // Returns the paths it deleted. The loop below checks each path at most once.
    const auto deleted = DeleteFilesContaining(root_.Path(), "VELMORA");

    struct Expectation {
        fs::path path;
        bool gone;
    };
    for (const Expectation& e : {
             Expectation{Inf() / "oem3.inf", true},
             Expectation{Inf() / "oem3.PNF", true},
             Expectation{Inf() / "split.inf", true},
             Expectation{Inf() / "split.PNF", true},
             Expectation{Inf() / "inside.inf", true},
             Expectation{Inf() / "usbser.inf", false},
             Expectation{Inf() / "empty.inf", false},
             Expectation{Inf() / "pipe.inf", false},
             Expectation{Inf() / "drivers" / "oem9.inf", false},
             Expectation{Inf() / "outside.inf", false},
             Expectation{Inf() / "up.inf", false},
             Expectation{outside_.Path() / "elsewhere.inf", false},
             Expectation{root_.Path() / "windows" / "system32" / "vmusbser.txt", false},
         }) {
        // symlink_status checks the entry itself, so a deleted link counts as gone even though its
        // target still exists.
        EXPECT_EQ(!fs::exists(fs::symlink_status(e.path)), e.gone) << e.path;
        EXPECT_EQ(std::count(deleted.begin(), deleted.end(), e.path), e.gone ? 1 : 0) << e.path;
    }
    // Five deletions in total: the two oem3 files, the two split files and inside.inf.
    EXPECT_EQ(deleted.size(), 5u);
}

TEST_F(InfCleanupTest, AnInfFolderThatLeadsOutOfTheRootIsNotSearched) {
    Write(outside_.Path() / "inf" / "oem0.inf", "Mfg=VELMORA");
    fs::create_directories(root_.Path() / "windows");
    // windows/inf is itself a link to the outside folder, so neither the search nor the deletion
    // may enter it.
    fs::create_directory_symlink(outside_.Path() / "inf", Inf());
    EXPECT_TRUE(FindFilesContaining(root_.Path(), "VELMORA").empty());
    EXPECT_TRUE(DeleteFilesContaining(root_.Path(), "VELMORA").empty());
    EXPECT_TRUE(fs::exists(outside_.Path() / "inf" / "oem0.inf"));
}

TEST_F(InfCleanupTest, NoInfFolderIsNoError) {
    EXPECT_TRUE(DeleteFilesContaining(root_.Path(), "VELMORA").empty());
    // A root that does not exist also gives an empty list and raises no error.
    EXPECT_TRUE(DeleteFilesContaining(root_.Path() / "missing", "VELMORA").empty());
}

}  // namespace
}  // namespace driverremoval
