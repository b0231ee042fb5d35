// zanto-devbridge: the device bridge. Registers the plugged modems in the
// machine root as their Windows driver would, so that Zanto, Brisel and the
// device-presence watch find them; meant to run as a user service.
#include <cstdio>
#include <string>
#include <vector>

#include "devbridge/bridge_options.h"
#include "devbridge/bridge_service.h"

int main(int argc, char** argv) {
    std::string error;
    const std::optional<devbridge::BridgeOptions> options =
        devbridge::ParseBridgeOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "zanto-devbridge: %s\n%s", error.c_str(), devbridge::kBridgeUsage);
        return 2;
    }
    if (options->help) {
        std::fputs(devbridge::kBridgeUsage, stdout);
        return 0;
    }
    return devbridge::RunBridge(*options, [](const std::string& line) {
        std::fprintf(stderr, "zanto-devbridge: %s\n", line.c_str());
        std::fflush(stderr);
    });
}
