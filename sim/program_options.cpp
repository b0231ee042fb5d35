/*
 * Turns the argument list into ProgramOptions in one left-to-right pass, where each option that
 * takes a value consumes the argument after it; the usage text sits beside the parser.
 */
#include "program_options.h"

namespace zsim {

const char* const kProgramUsage =
    "usage: zanto-modemsim [--root DIR] [--product N] [--scenario-preset NAME] [--scenario FILE]\n"
    "                      [--foreground] [--verbose]\n"
    "  --root DIR       machine root (default: $ZANTO_MACHINE_ROOT or the user's default)\n"
    "  --product N      8831, 8832 (default), 8833, 8841, or generic\n"
    "  --scenario-preset NAME  named scenario to start from (ready, pin, no-usim, ...;\n"
    "                   'zanto-modemsim-ctl presets' lists them)\n"
    "  --scenario FILE  scenario file to start from, on top of the preset (see sim/README.md)\n"
    "  --foreground     stay attached; end with Ctrl-C (default: run in the background\n"
    "                   once the modem is plugged in; end with 'zanto-modemsim-ctl quit')\n"
    "  --verbose        trace port and control traffic on standard error\n";

// An empty list gives the defaults, and an option given twice keeps its last value. Values are
// stored as given, with no check here.
std::optional<ProgramOptions> ParseProgramOptions(const std::vector<std::string>& arguments,
                                                  std::string& error) {
    ProgramOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Consumes the value by advancing the loop index, so a value is never taken for an option.
        // Example: {"--root", "/m", "--verbose"} sets root to "/m" and then verbose, while
        // {"--scenario"} fails with "--scenario needs an argument".
        const auto next = [&]() -> const std::string* {
            if (i + 1 >= arguments.size()) {
                error = option + " needs an argument";
                return nullptr;
            }
            return &arguments[++i];
        };
        if (option == "--root") {
            const std::string* value = next();
            if (!value) return std::nullopt;
            options.root = *value;
        } else if (option == "--product") {
            const std::string* value = next();
            if (!value) return std::nullopt;
            options.product = *value;
        } else if (option == "--scenario-preset") {
            const std::string* value = next();
            if (!value) return std::nullopt;
            options.scenarioPreset = *value;
        } else if (option == "--scenario") {
            const std::string* value = next();
            if (!value) return std::nullopt;
            options.scenario = *value;
        } else if (option == "--foreground") {
            options.runMode = RunMode::Foreground;
        } else if (option == "--verbose") {
            options.verbose = true;
        } else if (option == "--help" || option == "-h") {
            options.help = true;
        } else {
            error = "unknown option " + option;
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace zsim
