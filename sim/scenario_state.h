// The scenario shared by the port threads (which answer from it) and the
// control channel (which changes it while the modem runs).
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "scenario_data.h"

namespace zsim {

class ScenarioState {
  public:
    ScenarioData Snapshot() const;
    void Replace(const ScenarioData& data);
    // Runs `change` on the data under the lock (for handlers that both read
    // and change the state, such as stores).
    void Modify(const std::function<void(ScenarioData&)>& change);
    // What the modem goes through when it is plugged in (powered up): the
    // radio on, no PIN verified, every slow part starting over.
    void PowerOn();

    // By field name ("status.rssi"): false with the reason when the name is
    // unknown or the value does not fit the field.
    bool Set(std::string_view name, std::string_view value, std::string& error);
    std::optional<std::string> Get(std::string_view name) const;

  private:
    mutable std::mutex mutex_;
    ScenarioData data_;
};

}  // namespace zsim
