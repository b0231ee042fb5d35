// A fresh machine root in a temporary folder for each registry test, with
// short-hands for creating keys and looking at their folders.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/machine_root.h"
#include "platform/registry.h"

namespace zanto_test {

class RegistryTest : public ::testing::Test {
  protected:
    RegistryTest() {
        if (const char* old = std::getenv(platform::kMachineRootVariable)) previous_ = old;
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zanto-reg-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) root_ = pattern;
        ::setenv(platform::kMachineRootVariable, root_.c_str(), 1);
    }

    ~RegistryTest() override {
        if (previous_)
            ::setenv(platform::kMachineRootVariable, previous_->c_str(), 1);
        else
            ::unsetenv(platform::kMachineRootVariable);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // <root>/registry/HKLM followed by a path with slashes.
    std::filesystem::path Hklm(const std::string& relative = "") const {
        std::filesystem::path dir = root_ / "registry" / "HKLM";
        return relative.empty() ? dir : dir / relative;
    }

    platform::reg::Key Create(const std::string& path,
                              uint32_t access = platform::reg::kAllAccess) const {
        platform::reg::Key key;
        EXPECT_EQ(platform::reg::CreateKey(nullptr, path, access, key), platform::reg::kSuccess)
            << path;
        return key;
    }

    std::filesystem::path root_;

  private:
    std::optional<std::string> previous_;
};

}  // namespace zanto_test
