// The debug screen's level filter: the combo entries and the mask each one
// sets. Choosing an entry replaces the mask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "log/log_levels.h"

namespace zlog {

struct LevelFilterEntry {
    const char* text;
    uint32_t mask;
};

inline constexpr uint32_t kAllViewMask = 0xFFFF;

inline constexpr LevelFilterEntry kLevelFilterEntries[] = {
    {"All View", kAllViewMask},  {"Level ST", LEVEL_ST},       {"Level ERR", LEVEL_ERR},
    {"Level RAS", LEVEL_RAS},    {"Level SIM", LEVEL_SIM},     {"Level NOTI", LEVEL_NOTI},
    {"Level SMS", LEVEL_SMS},    {"Level DM", LEVEL_DM},       {"Level PB", LEVEL_PB},
    {"Level STATUS", LEVEL_STU}, {"Level DataBase", LEVEL_DB}, {"Level ComPort", LEVEL_COM},
};

inline constexpr size_t kLevelFilterCount = std::size(kLevelFilterEntries);

// The mask for the selected entry; no selection (or an index outside the
// list) shows everything, like "All View".
constexpr uint32_t MaskForFilterIndex(int index) {
    if (index < 0 || static_cast<size_t>(index) >= kLevelFilterCount) return kAllViewMask;
    return kLevelFilterEntries[index].mask;
}

}  // namespace zlog
