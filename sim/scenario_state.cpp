/*
 * Keeps one ScenarioData behind a mutex that every member takes. Snapshot returns a copy of the
 * data, and Modify runs its callback while the lock is held. Set and Get hand the data to the
 * named field's parse or format function.
 */
#include "scenario_state.h"

#include "scenario_fields.h"
#include "usim_card.h"

namespace zsim {

ScenarioData ScenarioState::Snapshot() const {
    std::lock_guard lock(mutex_);
    return data_;
}

void ScenarioState::Replace(const ScenarioData& data) {
    std::lock_guard lock(mutex_);
    data_ = data;
}

void ScenarioState::Modify(const std::function<void(ScenarioData&)>& change) {
    std::lock_guard lock(mutex_);
    change(data_);
}

// Only the radio, the session, the card's PIN verification and the keyed entry change; the PIN
// counters and all other settings stay as they are.
void ScenarioState::PowerOn() {
    std::lock_guard lock(mutex_);
    data_.modem.radio = RadioPower::On;
    PowerOnCard(data_.usim);
    data_.session = PowerOnSession{};
    // The handset forgets what was keyed.
    data_.voice.entry.clear();
}

bool ScenarioState::Set(std::string_view name, std::string_view value, std::string& error) {
    // The name lookup reads only the field table, so it runs before the lock is taken.
    const ScenarioField* field = FindScenarioField(name);
    if (!field) {
        error = "unknown setting '" + std::string(name) + "'";
        return false;
    }
    std::lock_guard lock(mutex_);
    return field->parse(data_, value, error);
}

std::optional<std::string> ScenarioState::Get(std::string_view name) const {
    const ScenarioField* field = FindScenarioField(name);
    if (!field) return std::nullopt;
    std::lock_guard lock(mutex_);
    return field->format(data_);
}

}  // namespace zsim
