// The command line of the device bridge program.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace devbridge {

struct BridgeOptions {
    std::optional<std::filesystem::path> root;    // --root DIR; else the environment's root
    std::optional<std::filesystem::path> sysfs;   // --sysfs DIR: a sysfs tree instead of libudev
    std::filesystem::path deviceFolder = "/dev";  // --dev DIR
    bool help = false;
};

// Nothing, with the reason in `error`, for an unknown option or a missing
// value.
std::optional<BridgeOptions> ParseBridgeOptions(const std::vector<std::string>& arguments,
                                                std::string& error);

extern const char* const kBridgeUsage;

}  // namespace devbridge
