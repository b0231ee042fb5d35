/*
 * Finds presets by name in the generated ScenarioPresetTexts table and makes their data by parsing
 * the preset text over a default-constructed ScenarioData.
 */
#include "scenario_presets.h"

#include "scenario_field_kinds.h"

namespace zsim {

std::vector<std::string> ScenarioPresetNames() {
    std::vector<std::string> names;
    for (const ScenarioPresetText& preset : ScenarioPresetTexts()) names.emplace_back(preset.name);
    return names;
}

std::string ScenarioPresetList() {
    std::string list;
    for (const ScenarioPresetText& preset : ScenarioPresetTexts())
        list += (list.empty() ? "" : ", ") + std::string(preset.name);
    return list;
}

std::optional<ScenarioData> ScenarioPreset(std::string_view name,
                                           std::vector<ScenarioError>* errors) {
    for (const ScenarioPresetText& preset : ScenarioPresetTexts()) {
        // Names are compared without case, and the first match is used.
        if (!EqualsIgnoringCase(preset.name, name)) continue;
        ScenarioData data;
        std::vector<ScenarioError> problems = ParseScenarioText(preset.text, data);
        // Written for every matching preset, so a preset without errors leaves the caller with an
        // empty list.
        if (errors) *errors = problems;
        if (!problems.empty()) return std::nullopt;
        return data;
    }
    return std::nullopt;
}

}  // namespace zsim
