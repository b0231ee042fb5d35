// Named scenarios for the common cases (ready, pin, no-usim, ...). Each is
// the scenario file sim/scenarios/<name>.ini, built into the simulator and
// applied on top of the defaults.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scenario_data.h"
#include "scenario_parser.h"

namespace zsim {

struct ScenarioPresetText {
    std::string_view name;
    std::string_view text;
};

// Every preset, sorted by name (scenario_preset_texts.cpp, generated).
const std::vector<ScenarioPresetText>& ScenarioPresetTexts();

std::vector<std::string> ScenarioPresetNames();
// "ready, pin, ..." for messages.
std::string ScenarioPresetList();

// The defaults with the preset applied; nothing for an unknown name. A
// preset with errors (a file edited badly) yields nothing and its errors.
std::optional<ScenarioData> ScenarioPreset(std::string_view name,
                                           std::vector<ScenarioError>* errors = nullptr);

}  // namespace zsim
