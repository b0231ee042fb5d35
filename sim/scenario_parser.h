// Scenario files: sections of "key = value" lines, read into ScenarioData.
//
//   # comment            ; comment
//   [status]
//   rssi = 20
//   prv_name = "Ondrel"
//
// A key inside section S names the setting "S.key"; before any section the
// full name may be written ("status.rssi = 20"). Quotes keep spaces at the
// ends of a value. Later lines win over earlier ones.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "scenario_data.h"

namespace zsim {

struct ScenarioError {
    int line = 0;  // 1-based; 0 for the file as a whole
    std::string message;

    std::string ToString() const;
};

// Applies every good line to `data` and returns one error per bad line.
std::vector<ScenarioError> ParseScenarioText(std::string_view text, ScenarioData& data);

// Reads the file into `data` only when it has no errors.
std::vector<ScenarioError> LoadScenarioFile(const std::filesystem::path& file, ScenarioData& data);

}  // namespace zsim
