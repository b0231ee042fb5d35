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
#include "support/temp_machine_root.h"

namespace zanto_test {

class RegistryTest : public ::testing::Test {
  protected:
    RegistryTest() : root_(temporaryRoot_.Path()) {}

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

  private:
    testsupport::TempMachineRoot temporaryRoot_;  // first: root_ names it

  protected:
    std::filesystem::path root_;
};

}  // namespace zanto_test
