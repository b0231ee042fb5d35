#pragma once

#include <string>

namespace platform {

// The folder of the running executable, ending with "/".
std::string ExecutableFolder();

}  // namespace platform
