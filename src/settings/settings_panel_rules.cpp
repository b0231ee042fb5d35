/*
 * Decides, without any window, what a pressed settings tab does; also checks PIN entries and
 * formats the PIN state, usage and version texts. DecideTab holds every tab rule. AsksAccessCode
 * reruns it with the code counted as accepted, so the access-code prompt appears only where the
 * code is the last obstacle.
 */
#include "settings/settings_panel_rules.h"

#include <cstdio>

namespace settings {

namespace {

bool NeedsUsablePage(Page page) {
    return page == Page::Basic || page == Page::Usim || page == Page::Advance;
}

}  // namespace

bool AsksAccessCode(Page requested, const PanelConditions& conditions) {
    if (requested != Page::Engineering && requested != Page::UsimFiles) return false;
    // For an Engineering request with engineeringValuesRead 0x0F, the rerun still yields
    // FetchingValues, so no code is asked and the fetching message shows instead.
    PanelConditions withCode = conditions;
    withCode.accessCodeAccepted = true;
    const TabDecision d = DecideTab(requested, withCode);
    return d.refusal == TabRefusal::None && d.shown == requested;
}

TabDecision DecideTab(Page requested, const PanelConditions& c) {
    // Without the worker, any page but About and User is swapped for About, which opens with no
    // message.
    if (!c.workerRunning && requested != Page::About && requested != Page::User)
        return {Page::About, TabRefusal::None};
    const bool usimUsable = c.usimPresent && !c.usimInvalid;
    if (NeedsUsablePage(requested)) {
        if (!c.usimPresent) return {requested, TabRefusal::Silent};
        // An invalid USIM gets the same data-connection message as an open data connection.
        if (c.usimInvalid || c.dataConnectionUp) return {requested, TabRefusal::DataConnection};
        return {requested, TabRefusal::None};
    }
    switch (requested) {
        case Page::About:
            return {requested, TabRefusal::None};
        case Page::User:
            if (c.dataConnectionUp) return {requested, TabRefusal::DataConnection};
            return {requested, TabRefusal::None};
        case Page::Engineering:
            if (!usimUsable) return {requested, TabRefusal::Silent};
            // Each engineering value has one bit of 0x1F; 0x1B lacks bit 2 and still reports
            // FetchingValues.
            if ((c.engineeringValuesRead & kAllEngineeringValues) != kAllEngineeringValues)
                return {requested, TabRefusal::FetchingValues};
            if (!c.accessCodeAccepted) return {requested, TabRefusal::Silent};
            return {requested, TabRefusal::None};
        case Page::UsimFiles:
            if (!usimUsable || !c.accessCodeAccepted) return {requested, TabRefusal::Silent};
            return {requested, TabRefusal::None};
        default:
            // Reached by Page numbers with no case here, such as 6.
            return {requested, TabRefusal::Silent};
    }
}

bool IsPinCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '*' || c == '#';
}

PinProblem CheckPin(std::string_view pin) {
    if (pin.empty()) return PinProblem::Empty;
    if (pin.size() < kMinPinLength) return PinProblem::TooShort;
    for (char c : pin)
        if (!IsPinCharacter(c)) return PinProblem::BadCharacter;
    return PinProblem::None;
}

std::string PinStateText(bool pinEnabled, int attemptsLeft) {
    char text[256];
    // The attempts count is printed against a fixed total of 3, whatever its value.
    std::snprintf(
        text, sizeof text,
        "                 [  %s  ]\n                 (1) %s\n                 (2) %s  %d/3",
        "USIM의 현재 상태 ", pinEnabled ? "PIN 잠겨져 있음" : "PIN 해지되어 있음", "PIN 남은 횟수",
        attemptsLeft);
    return text;
}

std::string UsageLine(std::string_view label, uint64_t bytes, UsageWidth width) {
    const std::string labelText(label);
    // The figure is an int on screen; a counter beyond that shows its cap
    // rather than a negative number.
    uint64_t kbytes = bytes / 1024;
    // 0x7FFFFFFF is the largest int; 5000 bytes becomes 4 kbyte.
    if (kbytes > 0x7FFFFFFF) kbytes = 0x7FFFFFFF;
    char text[128];
    std::snprintf(text, sizeof text,
                  width == UsageWidth::OnLoad ? "%s %12d kbyte" : "%s %16d kbyte",
                  labelText.c_str(), static_cast<int>(kbytes));
    return text;
}

std::string VersionText(std::string_view modemSoftware) {
    return std::string(kProgramVersion) + "\nModem : SW V" + std::string(modemSoftware) + ", HW V" +
           kHardwareVersion;
}

}  // namespace settings
