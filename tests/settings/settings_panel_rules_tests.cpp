/*
 * Table-driven checks of the settings panel's pure rules. They cover which page DecideTab shows
 * and what refusal it reports for a requested tab, when AsksAccessCode prompts, the order of
 * CheckPin's entry checks, and the text built by PinStateText, UsageLine and VersionText.
 * Conditions start from Ready(), and each case changes only one or two fields through a small
 * lambda, so a failing case points at that field. Every rule takes all of its inputs as arguments;
 * no modem or file is involved.
 */
#include <gtest/gtest.h>

#include "settings/settings_panel_rules.h"

namespace settings {
namespace {

// Ready has the worker running, a USIM present and every engineering value read; the cases switch
// dataConnectionUp, usimInvalid and accessCodeAccepted on one at a time from here.
PanelConditions Ready() {
    PanelConditions c;
    c.workerRunning = true;
    c.usimPresent = true;
    c.engineeringValuesRead = kAllEngineeringValues;
    return c;
}

// shown can differ from requested, as it does when a stopped worker sends Basic or Advance to
// About, while refusal says what the user is told.
struct TabCase {
    const char* name;
    Page requested;
    PanelConditions conditions;
    Page shown;
    TabRefusal refusal;
};

TEST(SettingsTabs, OpeningRulesAndRefusals) {
    // with copies Ready(), applies the change and returns the copy; the parameter is auto so each
    // case's own lambda type is accepted.
    auto with = [](auto change) {
        PanelConditions c = Ready();
        change(c);
        return c;
    };
    const auto connected = with([](PanelConditions& c) { c.dataConnectionUp = true; });
    const auto noUsim = with([](PanelConditions& c) { c.usimPresent = false; });
    const auto invalid = with([](PanelConditions& c) { c.usimInvalid = true; });
    const auto stopped = with([](PanelConditions& c) { c.workerRunning = false; });
    // Any mask short of kAllEngineeringValues counts as values still being read.
    const auto reading = with([](PanelConditions& c) { c.engineeringValuesRead = 0x0F; });
    const auto accepted = with([](PanelConditions& c) { c.accessCodeAccepted = true; });
    // A data connection refuses Basic, Usim, Advance and User but still shows the page; an invalid
    // USIM reports the same refusal; a missing USIM silences Basic but leaves User open.
    const TabCase cases[] = {
        {"about always", Page::About, connected, Page::About, TabRefusal::None},
        {"basic ready", Page::Basic, Ready(), Page::Basic, TabRefusal::None},
        {"basic connected", Page::Basic, connected, Page::Basic, TabRefusal::DataConnection},
        {"usim connected", Page::Usim, connected, Page::Usim, TabRefusal::DataConnection},
        {"advance connected", Page::Advance, connected, Page::Advance, TabRefusal::DataConnection},
        {"user connected", Page::User, connected, Page::User, TabRefusal::DataConnection},
        {"user without usim", Page::User, noUsim, Page::User, TabRefusal::None},
        {"basic without usim", Page::Basic, noUsim, Page::Basic, TabRefusal::Silent},
        {"usim invalid", Page::Usim, invalid, Page::Usim, TabRefusal::DataConnection},
        {"worker stopped basic", Page::Basic, stopped, Page::About, TabRefusal::None},
        {"worker stopped advance", Page::Advance, stopped, Page::About, TabRefusal::None},
        {"worker stopped user", Page::User, stopped, Page::User, TabRefusal::None},
        {"etc still reading", Page::Engineering, reading, Page::Engineering,
         TabRefusal::FetchingValues},
        {"etc without code", Page::Engineering, Ready(), Page::Engineering, TabRefusal::Silent},
        {"etc accepted", Page::Engineering, accepted, Page::Engineering, TabRefusal::None},
        {"etc without usim", Page::Engineering, with([](PanelConditions& c) {
             // With no USIM the refusal is Silent rather than FetchingValues, even though no
             // values have been read.
             c.usimPresent = false;
             c.engineeringValuesRead = 0;
         }),
         Page::Engineering, TabRefusal::Silent},
        {"files without code", Page::UsimFiles, Ready(), Page::UsimFiles, TabRefusal::Silent},
    };
    for (const TabCase& t : cases) {
        const TabDecision d = DecideTab(t.requested, t.conditions);
        EXPECT_EQ(d.shown, t.shown) << t.name;
        EXPECT_EQ(d.refusal, t.refusal) << t.name;
    }
}

// Only Engineering and UsimFiles ever prompt, and only when the tab could otherwise open;
// UsimFiles prompts even with no engineering values read.
TEST(SettingsTabs, AccessCodeIsAskedOnlyWhenTheTabCouldOpen) {
    auto with = [](auto change) {
        PanelConditions c = Ready();
        change(c);
        return c;
    };
    const struct {
        const char* name;
        Page requested;
        PanelConditions conditions;
        bool asks;
    } cases[] = {
        {"ETC ready", Page::Engineering, Ready(), true},
        {"EF Profile ready", Page::UsimFiles, Ready(), true},
        {"ETC while the values are read", Page::Engineering,
         with([](PanelConditions& c) { c.engineeringValuesRead = 0x0F; }), false},
        {"EF Profile does not wait for the values", Page::UsimFiles,
         with([](PanelConditions& c) { c.engineeringValuesRead = 0; }), true},
        {"ETC without a USIM", Page::Engineering,
         with([](PanelConditions& c) { c.usimPresent = false; }), false},
        {"EF Profile with an invalid USIM", Page::UsimFiles,
         with([](PanelConditions& c) { c.usimInvalid = true; }), false},
        {"ETC with the worker stopped", Page::Engineering,
         with([](PanelConditions& c) { c.workerRunning = false; }), false},
        {"other tabs never ask", Page::Basic, Ready(), false},
        {"the user page never asks", Page::User, Ready(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AsksAccessCode(c.requested, c.conditions), c.asks) << c.name;
}

// "1a" reports TooShort rather than BadCharacter, so length is checked before characters; '*' and
// '#' pass alongside digits, and eight digits are accepted.
TEST(SettingsPin, EntryChecks) {
    const struct {
        const char* pin;
        PinProblem problem;
    } cases[] = {
        {"", PinProblem::Empty},
        {"123", PinProblem::TooShort},
        {"1234", PinProblem::None},
        {"12345678", PinProblem::None},
        {"12*#", PinProblem::None},
        {"12a4", PinProblem::BadCharacter},
        {"12 4", PinProblem::BadCharacter},
        {"1a", PinProblem::TooShort},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckPin(c.pin), c.problem) << c.pin;
}

// The first argument picks the locked or released line, and the second is shown as the remaining
// count out of 3.
TEST(SettingsPin, StateText) {
    EXPECT_EQ(PinStateText(true, 3),
              "                 [  USIM의 현재 상태   ]\n                 (1) PIN 잠겨져 "
              "있음\n                 (2) PIN 남은 횟수  3/3");
    EXPECT_NE(PinStateText(false, 1).find("PIN 해지되어 있음"), std::string::npos);
    EXPECT_NE(PinStateText(false, 1).find("  1/3"), std::string::npos);
}

// Bytes are shown as whole kbytes rounded down, so 1024*1500+1023 gives 1500; in OnLoad the number
// is padded to 13 columns, and AfterReset is wider.
TEST(SettingsUsage, LinesOnLoadAndAfterReset) {
    const struct {
        uint64_t bytes;
        UsageWidth width;
        const char* text;
    } cases[] = {
        {0, UsageWidth::OnLoad, "전체 사용량:            0 kbyte"},
        {1023, UsageWidth::OnLoad, "전체 사용량:            0 kbyte"},
        {1024 * 1500 + 1023, UsageWidth::OnLoad, "전체 사용량:         1500 kbyte"},
        {0, UsageWidth::AfterReset, "전체 사용량:                0 kbyte"},
        // Past what the figure holds: its cap, not a negative number.
        {uint64_t{1} << 50, UsageWidth::OnLoad, "전체 사용량:   2147483647 kbyte"},
    };
    for (const auto& c : cases) EXPECT_EQ(UsageLine(kTotalUsageLabel, c.bytes, c.width), c.text);
}

TEST(SettingsAbout, VersionText) {
    // Only the modem's software version comes from the argument; the rest of the text is fixed.
    EXPECT_EQ(VersionText("1.2"), "Zanto Ver 1.08.0209\nModem : SW V1.2, HW V0.4a");
}

}  // namespace
}  // namespace settings
