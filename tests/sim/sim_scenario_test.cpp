// Scenario files and named settings.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "scenario_fields.h"
#include "scenario_parser.h"
#include "scenario_state.h"
#include "sim/sim_test_support.h"

namespace zsim::test {
namespace {

// The text combines a UTF-8 byte order mark, CRLF and LF line ends, # and ; comments, a blank
// line, padded values, a quoted value with inner spaces, an upper-case key and a hexadecimal
// number.
TEST(ScenarioParserTest, ReadsSectionsCommentsQuotesAndFullNames) {
    const char* text =
        "\xEF\xBB\xBF# a modem out of the service area\r\n"
        "; another comment\n"
        "\n"
        "[status]\n"
        "  rssi = 7  \n"
        "srv_status=1\n"
        "prv_name = \"  Ondrel  \"\n"
        "ons_record = 45008\n"
        "new_sms_cnt = -3\n"
        "SYS_MODE = 0x04\n"
        "[etc]\n"
        "flags = 1\n"
        "status.call_state = 2\n";  // inside a section a dotted key is no full name
    ScenarioData data;
    const std::vector<ScenarioError> errors = ParseScenarioText(text, data);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 13);
    EXPECT_EQ(data.status.rssi, 7);
    EXPECT_EQ(data.status.srvStatus, 1);
    EXPECT_EQ(data.status.prvName, "  Ondrel  ");
    // The five digits 4,5,0,0,8 fill the first five places, and the sixth place is filled with 15,
    // the value of F.
    EXPECT_EQ(data.status.onsRecord, (std::array<uint8_t, 6>{4, 5, 0, 0, 8, 15}));
    EXPECT_EQ(data.status.newSmsCount, -3);
    EXPECT_EQ(data.status.sysMode, 4);
    EXPECT_EQ(data.etc.flags, 1);

    ScenarioData topLevel;
    // At top level, a dotted key names both section and field, so no section header is needed.
    EXPECT_TRUE(ParseScenarioText("status.call_state = 2\netc.flags=1", topLevel).empty());
    EXPECT_EQ(topLevel.status.callState, 2);
    EXPECT_EQ(topLevel.etc.flags, 1);
}

TEST(ScenarioParserTest, BadLinesAreReportedWithTheirLineAndTheRestIsApplied) {
    struct Case {
        const char* line;
        const char* messagePart;
    };
    const Case cases[] = {
        {"rssi 20", "expected 'key = value'"},
        {"rssi = ", "is not a number"},
        {"rssi = twenty", "is not a number"},
        {"rssi = 256", "outside 0..255"},
        {"rssi = -1", "outside 0..255"},
        {"new_sms_cnt = 40000", "outside -32768..32767"},
        {"nosuch = 1", "unknown setting 'status.nosuch'"},
        {"prv_name = a name that is far too long", "longer than 18"},
        {"prv_name = \"open", "unclosed quote"},
        {"ons_record = 1234567", "more than 6 digits"},
        {"ons_record = 12a", "other than 0-9 or F"},
        {"bad key = 1", "bad key"},
        {"[status", "without ']'"},
        {"[nosuch]", "unknown section"},
        {"[]", "bad section name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScenarioData data;
        // After a bad section header, the next [status] reopens a known section, so srv_status = 3
        // can still be applied.
        const std::string text =
            std::string("[status]\nrssi = 9\n") + c.line + "\n[status]\nsrv_status = 3\n";
        const std::vector<ScenarioError> errors = ParseScenarioText(text, data);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].line, 3);
        EXPECT_NE(errors[0].ToString().find(c.messagePart), std::string::npos)
            << errors[0].ToString();
        EXPECT_EQ(errors[0].ToString().rfind("line 3: ", 0), 0u);
        EXPECT_EQ(data.status.srvStatus, 3);  // the lines around it still count
    }
}

// The 4096 bytes come from a fixed formula, so every run parses the same input. The parser must
// return errors for it rather than crash.
TEST(ScenarioParserTest, BinaryJunkGivesErrorsNotACrash) {
    std::string junk;
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 131 + 7) & 0xFF);
    ScenarioData data;
    EXPECT_FALSE(ParseScenarioText(junk, data).empty());
    std::string zeroInValue = "[status]\nrssi = 1";
    zeroInValue += '\0';
    zeroInValue += " 2\n";
    // A NUL inside the value must make the value invalid rather than end it, since ending it there
    // would leave a valid "1".
    EXPECT_FALSE(ParseScenarioText(zeroInValue, data).empty());
}

// LoadScenarioFile is all-or-nothing: one bad line leaves data untouched. An unreadable path gives
// a single "cannot read" error.
TEST(ScenarioParserTest, AFileWithErrorsChangesNothing) {
    TempMachineRoot dir;
    const auto file = dir.Path() / "modem.scenario";
    std::ofstream(file) << "[status]\nrssi = 3\nrssi = x\n";
    ScenarioData data;
    EXPECT_EQ(LoadScenarioFile(file, data).size(), 1u);
    // rssi still equals the ScenarioData{} default, so the valid "rssi = 3" before the bad line
    // was not applied either.
    EXPECT_EQ(data.status.rssi, ScenarioData{}.status.rssi);

    const std::vector<ScenarioError> missing = LoadScenarioFile(dir.Path() / "none", data);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].ToString().find("cannot read"), std::string::npos);
}

// Sets every field, writes each one out as a top-level "name = value" line, parses that text and
// compares the formatted results. A field whose output its own parser cannot read back fails here.
TEST(ScenarioFieldsTest, EveryFieldReadsBackWhatItWrites) {
    // A scenario changed in every field, written out and read again.
    // Most fields take "3"; the others get a value of their own form.
    const std::map<std::string, std::string> samples = {
        {"status.prv_name", "net"},
        {"status.ons_record", "12345F"},
        {"modem.clock", "fixed"},
        {"modem.time", "2008-05-01 12:30:07"},
        {"modem.radio", "off"},
        {"usim.pin_enabled", "1"},
        {"usim.pin", "4321"},
        {"usim.pin_verified", "1"},
        {"usim.puk", "87654321"},
        {"usim.status_words", "iso"},
        {"usim.type_reported", "0"},
        {"usim.plmn_act", "02 00 01 01"},
        {"usim.smsp", "01 02 91"},
        {"usim.smsp_address", "+8210"},
        {"usim.ust", "FF"},
        {"usim.est", "0f 1e"},
        {"usim.fplmn", "00F110"},
        {"sms.ready_polls", "forever"},
        {"dialup.outcome", "busy"},
        {"dialup.any_account", "0"},
        {"dialup.user", "ondrel"},
        {"dialup.password", "pw 1"},
        {"network.networks", "45005:3 310260:1"},
        {"network.registration", "refused"},
        {"nv.items", "3649=01 850=000102"},
        {"sms.submit_result", "refused"},
    };
    ScenarioData changed;
    for (const ScenarioField& field : ScenarioFields()) {
        std::string error;
        const auto sample = samples.find(field.name);
        // Fields not in the samples map take "3".
        const std::string value = sample != samples.end() ? sample->second : "3";
        ASSERT_TRUE(field.parse(changed, value, error)) << field.name << ": " << error;
    }
    std::string text;
    for (const ScenarioField& field : ScenarioFields())
        text += field.name + " = " + field.format(changed) + "\n";
    ScenarioData reread;
    ASSERT_TRUE(ParseScenarioText(text, reread).empty());
    for (const ScenarioField& field : ScenarioFields())
        EXPECT_EQ(field.format(reread), field.format(changed)) << field.name;
}

// Set matches names without regard to case. A rejected value keeps the old one, and an unknown
// name fails Set with "unknown setting" and gives nullopt from Get.
TEST(ScenarioStateTest, SetAndGetByName) {
    ScenarioState state;
    std::string error;
    EXPECT_TRUE(state.Set("Status.RSSI", "31", error));
    EXPECT_EQ(state.Get("status.rssi"), "31");
    EXPECT_FALSE(state.Set("status.rssi", "300", error));
    EXPECT_EQ(state.Get("status.rssi"), "31");
    EXPECT_FALSE(state.Set("status.nope", "1", error));
    EXPECT_NE(error.find("unknown setting"), std::string::npos);
    EXPECT_FALSE(state.Get("status.nope"));
}

}  // namespace
}  // namespace zsim::test
