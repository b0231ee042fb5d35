// Family 0xD5: the modem's non-volatile items, read and written by number.
#pragma once

#include <cstdint>
#include <optional>

#include "diag_handler_table.h"

namespace zsim {

inline constexpr uint8_t kFamilyNv = 0xD5;
inline constexpr uint16_t kNvRead = 0x0026;
inline constexpr uint16_t kNvWrite = 0x0027;

// The size of an item's value; nothing for an item the modem does not have.
std::optional<size_t> NvItemSize(uint16_t item);

void RegisterNvFamilyHandlers(DiagHandlerTable& table);

}  // namespace zsim
