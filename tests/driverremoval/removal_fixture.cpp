/*
 * Creates keys through platform::reg under the current machine root, reads back whether they exist
 * and their mode, and loosens file modes so another user can read a tree. RunAsNobody forks and
 * runs work in the child as the unprivileged user, passing the child's exit status back.
 */
#include "driverremoval/removal_fixture.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/registry.h"

namespace removaltest {

namespace fs = std::filesystem;
namespace reg = platform::reg;

// The results of these calls are ignored. The Mfg value is written before the chmod, so a locked
// mode such as 0500 cannot stop it.
void MakeKey(const std::string& path, uint32_t mode) {
    reg::Key key;
    reg::CreateKey(nullptr, path, reg::kAllAccess, key);
    reg::SetString(key, "Mfg", "VELMORA");
    ::chmod(reg::KeyFolder(key).c_str(), mode);
}

bool KeyExists(const std::string& path) {
    reg::Key key;
    return reg::OpenKey(nullptr, path, reg::kReadControl, key) == reg::kSuccess;
}

std::optional<uint32_t> KeyMode(const std::string& path) {
    reg::Key key;
    if (reg::OpenKey(nullptr, path, reg::kReadControl, key) != reg::kSuccess) return std::nullopt;
    uint32_t mode = 0;
    if (reg::GetKeyMode(key, mode) != reg::kSuccess) return std::nullopt;
    return mode;
}

// Callers pass an existing key, since the result of OpenKey is not checked.
fs::path KeyFolderOf(const std::string& path) {
    reg::Key key;
    reg::OpenKey(nullptr, path, reg::kReadControl, key);
    return reg::KeyFolder(key);
}

bool RunningAsRoot() {
    return ::geteuid() == 0;
}

void OpenForReading(const fs::path& path) {
    struct stat info {};
    // Links are skipped, so the walk never changes a target outside the tree.
    if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) return;
    if (S_ISDIR(info.st_mode)) {
        ::chmod(path.c_str(), (info.st_mode & 07777) | 0555);
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(path, ec))
            OpenForReading(entry.path());
    } else {
        ::chmod(path.c_str(), (info.st_mode & 07777) | 0444);
    }
}

int RunAsNobody(const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        // Groups are set before the user, because once setuid drops root the group can no longer
        // change. Exit status 125 marks a failed switch.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(125);
        ::_exit(work());
    }
    if (child < 0) return -1;
    int status = 0;
    // A failed wait or a child ended by a signal gives -1.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace removaltest
