// The profile tests' machine root: the shared temporary root, under the
// name these tests know it by.
#pragma once

#include "support/temp_machine_root.h"

namespace zanto_test {

class ProfileMachineRoot : public testsupport::TempMachineRoot {
  public:
    const std::filesystem::path& Root() const { return Path(); }
};

}  // namespace zanto_test
