#include "platform/root_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace fs = std::filesystem;

namespace {

// The folders under the root that the program writes at start: the settings
// file's Windows directory and the run folder (single-instance lock, window
// endpoints).
constexpr const char* kWrittenFolders[] = {"windows", "run"};

// Creates `dir` and its missing parents (owner-only); the first part of the
// path that is not a folder or cannot be made is the problem.
std::optional<FolderProblem> MakeFolder(const fs::path& dir) {
    fs::path partial;
    for (const fs::path& part : dir) {
        partial /= part;
        struct stat st {};
        if (::stat(partial.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return FolderProblem{partial, ENOTDIR};
            continue;
        }
        if (errno != ENOENT) return FolderProblem{partial, errno};
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return FolderProblem{partial, errno};
    }
    return std::nullopt;
}

// Creating a file is what the program does in the folder, and the one test
// that sees every reason it may fail (rights, a read-only mount, no inodes
// or quota left) whoever runs it, root included.
std::optional<FolderProblem> ProbeNewFile(const fs::path& dir) {
    std::string name = (dir / ".zanto-probe-XXXXXX").string();
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return FolderProblem{dir, errno};
    ::close(fd);
    ::unlink(name.c_str());
    return std::nullopt;
}

}  // namespace

std::string ErrorReason(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "권한이 없습니다";
        case EROFS:
            return "읽기 전용입니다";
        case ENOTDIR:
            return "폴더가 아닙니다";
        case EISDIR:
            return "파일이 아니라 폴더입니다";
        case ENOENT:
            return "없습니다";
        case ENOSPC:
            return "디스크 공간이 부족합니다";
        case EDQUOT:
            return "디스크 할당량을 넘었습니다";
        case ENAMETOOLONG:
            return "경로가 너무 깁니다";
        case ELOOP:
            return "심볼릭 링크가 너무 많이 이어집니다";
        default:
            return "사용할 수 없습니다";
    }
}

std::string FolderProblem::Describe() const {
    return path.string() + ": " + ErrorReason(error) + " (" + std::strerror(error) + ")";
}

std::optional<FolderProblem> CheckMachineRoot(const fs::path& root) {
    if (root.empty()) return FolderProblem{root, ENOENT};
    if (auto problem = MakeFolder(root)) return problem;
    for (const char* folder : kWrittenFolders) {
        const fs::path dir = root / folder;
        if (auto problem = MakeFolder(dir)) return problem;
        if (auto problem = ProbeNewFile(dir)) return problem;
    }
    return std::nullopt;
}

}  // namespace platform
