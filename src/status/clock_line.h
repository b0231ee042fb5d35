// The clock line of the main window: the clock base advances one second per
// tick of timer 9999 and is written to InfoLine, except while the line
// belongs to something else (a network search, the start-up progress).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace app {

// A network search's progress text holds both of these.
inline constexpr const char* kSearchProgressLabel = "검색 진행 : ";
inline constexpr const char* kProgressMarks = "**";

// False while the worker runs DM_GET_PLMN_CHECK, DM_STATUS_CHECK or
// DM_PBOOK_INFO, and while `infoLine` shows a search's progress.
bool ClockMayWriteInfoLine(uint16_t dmWork, const std::string& infoLine);

// The wall-clock reading one second later (calendar arithmetic: no daylight
// saving jump, months and years roll over).
std::tm AdvanceOneSecond(const std::tm& base);

// "%Y.%m.%d %X" with %X as the C locale writes it, whatever the user's
// locale: "2024.03.09 14:05:07".
std::string ClockLineText(const std::tm& base);

}  // namespace app
