// Whether a folder can serve as the machine root, checked once at start so
// that a root the program cannot use is reported as what it is (a folder
// problem, named) rather than as a missing modem or a second instance.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// A folder (or file) the program needs and cannot use, and the system error
// that said so.
struct FolderProblem {
    std::filesystem::path path;
    int error = 0;

    // "<path>: <reason>" in the program's language, the system's own text of
    // the error in parentheses.
    std::string Describe() const;
};

// The reason for a system error as the user is told it.
std::string ErrorReason(int error);

// Nothing when `root` is usable: it exists or can be created, is a folder,
// and it and the folders the program writes in it (the Windows directory
// and the run folder of locks and endpoints) take a new file. Otherwise the
// first folder that fails and why. Missing folders are created (owner-only),
// as the program would create them anyway.
std::optional<FolderProblem> CheckMachineRoot(const std::filesystem::path& root);

}  // namespace platform
