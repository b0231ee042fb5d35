/*
 * Maps COM numbers to symbolic links named comN in the root's dosdevices folder. Resolving reads a
 * link, defining replaces one, removing unlinks it, and the free-number search probes upward until
 * a number has no link.
 */
#include "platform/com_names.h"

#include <unistd.h>

#include <string>

#include "platform/machine_root.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

fs::path LinkFor(const MachineRoot& root, int number) {
    return root.DosDevicesDir() / ("com" + std::to_string(number));
}

}  // namespace

std::optional<fs::path> ResolveComDevice(int number) {
    return ResolveComDevice(CurrentMachineRoot(), number);
}

std::optional<fs::path> ResolveComDevice(const MachineRoot& root, int number) {
    if (number <= 0) return std::nullopt;
    std::error_code ec;
    fs::path link = LinkFor(root, number);
    // is_symlink does not follow the link, so a link whose tty is gone still resolves; the target
    // comes back as stored.
    if (!fs::is_symlink(link, ec)) return std::nullopt;
    fs::path target = fs::read_symlink(link, ec);
    if (ec) return std::nullopt;
    return target;
}

bool DefineComName(const MachineRoot& root, int number, const fs::path& device) {
    fs::path link = LinkFor(root, number);
    ::unlink(link.c_str());
    return ::symlink(device.c_str(), link.c_str()) == 0;
}

void RemoveComName(const MachineRoot& root, int number) {
    ::unlink(LinkFor(root, number).c_str());
}

int FreeComNumber(const MachineRoot& root, int from) {
    std::error_code ec;
    // A start of zero or less begins at 1; with com3 and com4 present, from 3 gives 5.
    for (int n = from > 0 ? from : 1;; ++n)
        if (!fs::is_symlink(LinkFor(root, n), ec)) return n;
}

}  // namespace platform
