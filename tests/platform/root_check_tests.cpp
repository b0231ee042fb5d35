// Whether a folder can be the machine root: what is created, and which
// folder is named, with which error, when it cannot.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "platform/root_check.h"

namespace {

namespace fs = std::filesystem;
using platform::CheckMachineRoot;
using platform::FolderProblem;

// The user that privilege cases run as when the suite runs as root (root
// passes every permission check, so they would prove nothing).
constexpr uid_t kNobody = 65534;

// Makes a fresh, uniquely named folder under the system temporary folder for one case and deletes
// it with everything in it when it goes out of scope.
class Scratch {
  public:
    Scratch() {
        // mkdtemp replaces the trailing XXXXXX in place, so the template lives in a writable
        // std::string buffer.
        std::string tmpl = (fs::temp_directory_path() / "zanto-rootcheck-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~Scratch() {
        // Rights taken away by a case would stop the removal.
        std::error_code ec;
        // The error_code overloads keep the iteration and removal from throwing in a destructor;
        // 0700 gives the owner read, write and search back, so each entry can be listed and
        // unlinked.
        for (const auto& entry : fs::recursive_directory_iterator(path_, ec))
            ::chmod(entry.path().c_str(), 0700);
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// Writes a regular file where the check expects a folder.
void PlantFile(const fs::path& file) {
    std::ofstream(file) << "not a folder";
}

// Flattens the check's optional problem into fields that compare directly; the defaults (not
// usable, empty path, error 0) are also the result when a helper cannot run the check.
struct Outcome {
    bool usable = false;
    std::string path;
    int error = 0;
};

// An empty result means the root is usable; otherwise the failing folder and its errno value are
// copied out.
Outcome Check(const fs::path& root) {
    const auto problem = CheckMachineRoot(root);
    if (!problem) return {true, {}, 0};
    return {false, problem->path.string(), problem->error};
}

// Runs the check in a child process without root's rights over `tree` (the
// tree is given to the unprivileged user first), so that the permission
// cases mean the same under any user.
Outcome CheckUnprivileged(const fs::path& tree, const fs::path& root) {
    // Only root needs its rights dropped; any other user already lacks them.
    const bool dropRights = ::geteuid() == 0;
    if (dropRights) {
        // lchown changes links themselves, not their targets; any failure returns the default
        // Outcome, which then fails the case's path comparison.
        for (const auto& entry : fs::recursive_directory_iterator(tree))
            if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return {};
        // The recursive iterator skips its starting folder, so the tree's top is handed over
        // separately.
        if (::chown(tree.c_str(), kNobody, kNobody) != 0) return {};
    }
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    // The check runs in a forked child because setuid cannot be undone in the test process.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // setgid comes first, as a process that is no longer root may not change its group; on
        // failure the child writes nothing.
        if (dropRights && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(2);
        const Outcome outcome = Check(root);
        // The path goes last, after the second newline, so it is read whole up to the end of the
        // report.
        const std::string report = std::string(outcome.usable ? "1" : "0") + "\n" +
                                   std::to_string(outcome.error) + "\n" + outcome.path;
        (void)!::write(pipeEnds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string report;
    char chunk[512];
    // Reads until end of file, which comes only after the parent's own write end is closed and the
    // child has exited.
    for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;) report.append(chunk, n);
    ::close(pipeEnds[0]);
    // waitpid reaps the child; its status is not looked at, as a short report already shows
    // failure.
    int status = 0;
    ::waitpid(child, &status, 0);
    Outcome outcome;
    const size_t first = report.find('\n');
    const size_t second = report.find('\n', first + 1);
    // A report without both newlines leaves the default Outcome.
    if (first == std::string::npos || second == std::string::npos) return outcome;
    outcome.usable = report.substr(0, first) == "1";
    // For the report "0\n13\n/s/root/run", first is 1 and second is 4, so the error is the two
    // characters from index 2, "13", and the path starts at index 5.
    outcome.error = std::atoi(report.substr(first + 1, second - first - 1).c_str());
    outcome.path = report.substr(second + 1);
    return outcome;
}

// Neither the root nor its parent exists yet, so the check has to create both levels as well as
// windows and run.
TEST(MachineRootCheck, AMissingRootIsCreatedOwnerOnlyWithTheFoldersWrittenAtStart) {
    Scratch scratch;
    const fs::path root = scratch.Path() / "new" / "machine";
    const Outcome outcome = Check(root);
    EXPECT_TRUE(outcome.usable) << outcome.path << " " << outcome.error;
    for (const fs::path& dir : {root, root / "windows", root / "run"}) {
        struct stat st {};
        ASSERT_EQ(::stat(dir.c_str(), &st), 0) << dir;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << dir;
        // Only the permission bits are compared: owner-only rwx.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << dir;
    }
    // The probe files are gone again.
    EXPECT_TRUE(fs::is_empty(root / "windows"));
    EXPECT_TRUE(fs::is_empty(root / "run"));
}

// Each unusable root names the part of the path that fails, not the modem.
TEST(MachineRootCheck, AnUnusableRootNamesTheFolderAndTheReason) {
    // Each case builds its tree with prepare, names the expected failing folder and errno value,
    // and says whether it needs the unprivileged child.
    const struct {
        const char* name;
        std::function<fs::path(const fs::path&)> prepare;  // returns the root
        std::string failing;                               // relative to the scratch folder
        int error;
        bool unprivileged;
    } cases[] = {
        {"the root is a file",
         [](const fs::path& s) {
             PlantFile(s / "root");
             return s / "root";
         },
         "root", ENOTDIR, false},
        {"the root lies under a file",
         [](const fs::path& s) {
             // The first component that is not a folder is named, not the deeper root.
             PlantFile(s / "file");
             return s / "file" / "deeper" / "root";
         },
         "file", ENOTDIR, false},
        {"the Windows directory is a file",
         [](const fs::path& s) {
             fs::create_directory(s / "root");
             PlantFile(s / "root" / "windows");
             return s / "root";
         },
         "root/windows", ENOTDIR, false},
        {"the run folder is a file",
         [](const fs::path& s) {
             // windows exists, so the check gets past it and fails only at run.
             fs::create_directories(s / "root" / "windows");
             PlantFile(s / "root" / "run");
             return s / "root";
         },
         "root/run", ENOTDIR, false},
        {"no right to create the folders in the root",
         [](const fs::path& s) {
             // Mode 0500 leaves the owner read and search but no write, so nothing can be created
             // inside.
             fs::create_directory(s / "root");
             ::chmod((s / "root").c_str(), 0500);
             return s / "root";
         },
         "root/windows", EACCES, true},
        {"a read-only run folder",
         [](const fs::path& s) {
             // Both folders exist, so only writing inside the read-only run folder can fail.
             fs::create_directories(s / "root" / "windows");
             fs::create_directories(s / "root" / "run");
             ::chmod((s / "root" / "run").c_str(), 0500);
             return s / "root";
         },
         "root/run", EACCES, true},
        {"no right to create the root itself",
         [](const fs::path& s) {
             // The parent is locked, so the root itself cannot be created and is the folder named.
             fs::create_directory(s / "locked");
             ::chmod((s / "locked").c_str(), 0500);
             return s / "locked" / "root";
         },
         "locked/root", EACCES, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        ::chmod(scratch.Path().c_str(), 0755);
        const fs::path root = c.prepare(scratch.Path());
        // Permission cases go through the child, so that root's rights cannot make them pass.
        const Outcome outcome =
            c.unprivileged ? CheckUnprivileged(scratch.Path(), root) : Check(root);
        EXPECT_FALSE(outcome.usable);
        EXPECT_EQ(outcome.path, (scratch.Path() / c.failing).string());
        EXPECT_EQ(outcome.error, c.error);
    }
}

TEST(MachineRootCheck, TheDescriptionNamesThePathAndSaysWhyInKorean) {
    const struct {
        int error;
        const char* reason;
    } cases[] = {
        {EACCES, "권한이 없습니다"},          {EROFS, "읽기 전용입니다"},
        {ENOTDIR, "폴더가 아닙니다"},         {ENOSPC, "디스크 공간이 부족합니다"},
        {EISDIR, "파일이 아니라 폴더입니다"}, {EIO, "사용할 수 없습니다"},
    };
    for (const auto& c : cases) {
        // Every errno value is described for the same path.
        const std::string text = FolderProblem{"/srv/zanto/run", c.error}.Describe();
        // rfind at position 0 matches only at the start, so the text must begin with the path and
        // a colon.
        EXPECT_EQ(text.rfind("/srv/zanto/run: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        // The system's own words stay for whoever helps the user.
        EXPECT_NE(text.find(std::string("(") + std::strerror(c.error) + ")"), std::string::npos)
            << text;
    }
}

}  // namespace
