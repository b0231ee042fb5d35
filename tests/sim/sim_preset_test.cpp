// The named scenarios: each one loads, and each sets what its name says.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "control_client.h"
#include "scenario_fields.h"
#include "scenario_presets.h"
#include "sim/sim_test_support.h"

namespace zsim::test {
namespace {

// Checks the preset catalogue from both ends: the listed names must be exactly what
// ScenarioPresetNames() returns, and every preset must load with no errors and give the listed
// text for each listed field.
TEST(ScenarioPresetTest, EveryPresetLoadsAndSetsWhatItsNameSays) {
    using Expected = std::vector<std::pair<const char*, const char*>>;
    // Only the fields listed for a preset are checked, so a preset may also change others. Each
    // key must name an existing field, because the FindScenarioField result below is dereferenced
    // without a check.
    const std::vector<std::pair<std::string, Expected>> presets = {
        {"copied-usim", {{"usim.uimstat", "7"}}},
        {"invalid-usim", {{"usim.uimstat", "1"}}},
        {"no-service", {{"status.srv_status", "0"}, {"status.sys_mode", "0"}}},
        {"no-usim", {{"usim.uimstat", "0"}}},
        {"pin", {{"usim.pin_enabled", "1"}, {"usim.pin", "1234"}, {"usim.pin_attempts", "3"}}},
        {"pin-blocked",
         {{"usim.pin_attempts", "0"}, {"usim.puk", "12345678"}, {"usim.puk_attempts", "10"}}},
        {"puk-blocked", {{"usim.pin_attempts", "0"}, {"usim.puk_attempts", "0"}}},
        {"ready",
         {{"usim.uimstat", "2"},
          {"usim.pin_enabled", "0"},
          {"status.srv_status", "2"},
          {"status.ons_record", "99977F"},
          {"usim.own_number", "01098765432"}}},
        {"slow-sms", {{"sms.ready_polls", "5"}}},
        {"test-usim",
         {{"usim.home_country", "001"}, {"usim.home_network", "01F"}, {"usim.type_reported", "0"}}},
        {"unactivated", {{"usim.own_number", "00000000000"}}},
        {"usim-initialising", {{"usim.init_polls", "forever"}}},
    };
    std::vector<std::string> names;
    for (const auto& [name, expected] : presets) names.push_back(name);
    // Vector equality compares both size and order, so a preset missing from the table, an extra
    // one, or one listed out of order all fail here.
    EXPECT_EQ(ScenarioPresetNames(), names);

    for (const auto& [name, expected] : presets) {
        SCOPED_TRACE(name);
        std::vector<ScenarioError> errors;
        // A preset that loads but still reports problems in errors fails on the empty-errors check
        // that follows.
        const std::optional<ScenarioData> data = ScenarioPreset(name, &errors);
        ASSERT_TRUE(data);
        EXPECT_TRUE(errors.empty());
        for (const auto& [key, value] : expected)
            EXPECT_EQ(FindScenarioField(key)->format(*data), value) << key;
    }
    // An unknown name yields an empty optional. The errors argument is left out, so this call uses
    // its default.
    EXPECT_FALSE(ScenarioPreset("no-such-preset"));
    EXPECT_TRUE(ScenarioPreset("PIN"));  // names compare without case
}

using PresetControlTest = SimulatorTest;

// A setting changed before "preset" must not survive it, and a rejected preset must leave the last
// one loaded.
TEST_F(PresetControlTest, ThePresetCommandStartsOverFromTheNamedScenario) {
    const auto send = [](const std::string& line) {
        std::string error;
        // If SendControlCommand gives no reply, a failure reply carrying the transport error is
        // put in its place, so the checks below see ok false rather than an empty optional.
        return SendControlCommand(ControlSocketPath(platform::CurrentMachineRoot()), line, error)
            .value_or(ControlReply::Failure("no answer: " + error));
    };
    ASSERT_TRUE(send("set status.rssi 3").ok);
    ASSERT_TRUE(send("preset pin-blocked").ok);
    EXPECT_EQ(send("get usim.puk_attempts").output, "10\n");
    // rssi was set to 3 just before, and pin-blocked does not set it, so reading 20 shows the
    // preset started from defaults rather than on top of the current state.
    EXPECT_EQ(send("get status.rssi").output, "20\n");  // everything else at its default

    const ControlReply unknown = send("preset nosuch");
    EXPECT_FALSE(unknown.ok);
    // The error for an unknown name is expected to list the known presets, checked by looking for
    // "ready" in it.
    EXPECT_NE(unknown.error.find("ready"), std::string::npos) << unknown.error;
    EXPECT_EQ(send("get usim.puk_attempts").output, "10\n");
    // The trailing newline in the search text requires usim-initialising to end its own line of
    // the listing.
    EXPECT_NE(send("presets").output.find("usim-initialising\n"), std::string::npos);
}

}  // namespace
}  // namespace zsim::test
