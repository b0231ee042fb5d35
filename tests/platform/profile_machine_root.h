// A fresh machine root in a temporary folder for one test: the profile
// functions resolve "HSDPA.INI" into it, and it is removed afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/machine_root.h"

namespace zanto_test {

class ProfileMachineRoot {
  public:
    ProfileMachineRoot() {
        if (const char* old = std::getenv(platform::kMachineRootVariable)) previous_ = old;
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zanto-ini-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) root_ = pattern;
        ::setenv(platform::kMachineRootVariable, root_.c_str(), 1);
    }

    ~ProfileMachineRoot() {
        if (previous_)
            ::setenv(platform::kMachineRootVariable, previous_->c_str(), 1);
        else
            ::unsetenv(platform::kMachineRootVariable);
        std::error_code ignored;
        if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
    }

    ProfileMachineRoot(const ProfileMachineRoot&) = delete;
    ProfileMachineRoot& operator=(const ProfileMachineRoot&) = delete;

    const std::filesystem::path& Root() const { return root_; }

  private:
    std::filesystem::path root_;
    std::optional<std::string> previous_;
};

}  // namespace zanto_test
