/*
 * Finds the running program's folder through /proc/self/exe.
 */
#include "platform/executable_path.h"

#include <unistd.h>

#include <climits>

namespace platform {

std::string ExecutableFolder() {
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "./";
    std::string full(path, static_cast<size_t>(n));
    // For /opt/app/bin/tool this gives /opt/app/bin/.
    return full.substr(0, full.rfind('/') + 1);
}

}  // namespace platform
