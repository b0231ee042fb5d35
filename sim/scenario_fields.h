// The named settings of the scenario ("status.rssi", "etc.flags", ...): how
// each one is read from text and written as text. Scenario files, the
// control channel and the README all use these names; a new setting is one
// more row in the table of scenario_fields.cpp.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scenario_data.h"

namespace zsim {

struct ScenarioField {
    std::string name;  // "section.key", lower case
    std::string help;  // the accepted values, for the README and "keys"
    // Stores the value, or returns false with the reason and leaves data as it was.
    std::function<bool(ScenarioData&, std::string_view value, std::string& error)> parse;
    std::function<std::string(const ScenarioData&)> format;
};

const std::vector<ScenarioField>& ScenarioFields();
// The field of that name (compared without case), or nullptr.
const ScenarioField* FindScenarioField(std::string_view name);

}  // namespace zsim
