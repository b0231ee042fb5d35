/*
 * Holds the bridge program's usage text and turns its argument list into BridgeOptions. Every
 * option except help takes the next argument as a folder, and parsing stops at the first bad
 * option.
 */
#include "devbridge/bridge_options.h"

namespace devbridge {

const char* const kBridgeUsage =
    "usage: zanto-devbridge [--root DIR] [--sysfs DIR] [--dev DIR]\n"
    "\n"
    "Registers the plugged modems (USB 3f9c:8831, 8832, 8833, 8841) in the machine root\n"
    "as their driver would, and takes them off when they go. Runs until SIGTERM or SIGINT.\n"
    "\n"
    "  --root DIR   machine root (default: $ZANTO_MACHINE_ROOT, else\n"
    "               $XDG_DATA_HOME/zanto/machine)\n"
    "  --sysfs DIR  read the devices from this sysfs tree instead of the system's\n"
    "               (through libudev); SIGHUP reads it again\n"
    "  --dev DIR    folder of the device nodes the COM names point at (default /dev)\n";

std::optional<BridgeOptions> ParseBridgeOptions(const std::vector<std::string>& arguments,
                                                std::string& error) {
    BridgeOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Help only sets a flag; the caller decides what to print, and any options after it are
        // still parsed.
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        // target points at the field the option's value will fill, so the value check below is
        // shared by all three folder options.
        std::filesystem::path* target = nullptr;
        if (option == "--root") {
            options.root.emplace();
            target = &*options.root;
        } else if (option == "--sysfs") {
            options.sysfs.emplace();
            target = &*options.sysfs;
        } else if (option == "--dev") {
            target = &options.deviceFolder;
        } else {
            error = "unknown option " + option;
            return std::nullopt;
        }
        // A last option with no value, or with an empty value, is refused; a repeated option
        // simply overwrites the earlier one.
        if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
            error = option + " needs a folder";
            return std::nullopt;
        }
        *target = arguments[++i];
    }
    return options;
}

}  // namespace devbridge
