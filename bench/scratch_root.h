// A machine root of a benchmark's own, in memory where possible (the
// simulator's registry writes are not what is measured), installed as the
// process's root while it lives.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/machine_root.h"

class ScratchRoot {
  public:
    ScratchRoot() {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "zanto-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
        if (!path_.empty()) platform::UseMachineRoot(platform::MachineRoot(path_));
    }
    ~ScratchRoot() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchRoot(const ScratchRoot&) = delete;
    ScratchRoot& operator=(const ScratchRoot&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    platform::MachineRoot Root() const { return platform::MachineRoot(path_); }

  private:
    std::filesystem::path path_;
};
