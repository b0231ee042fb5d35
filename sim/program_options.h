// The command line of zanto-modemsim.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "device_model.h"

namespace zsim {

enum class RunMode { Background, Foreground };

struct ProgramOptions {
    std::optional<std::filesystem::path> root;      // --root DIR
    std::string product = kDefaultProduct;          // --product N
    std::optional<std::string> scenarioPreset;      // --scenario-preset NAME
    std::optional<std::filesystem::path> scenario;  // --scenario FILE
    RunMode runMode = RunMode::Background;          // --foreground
    bool verbose = false;                           // --verbose
    bool help = false;                              // --help
};

// Nothing, with the reason, for an unknown option or a missing argument.
std::optional<ProgramOptions> ParseProgramOptions(const std::vector<std::string>& arguments,
                                                  std::string& error);

extern const char* const kProgramUsage;

}  // namespace zsim
