// Family 0x20: key presses. The program sends only the end key (0x20 0x00
// 0x51), which ends a call; the modem echoes a key press as it came.
#pragma once

#include <cstdint>

#include "diag_handler_table.h"

namespace zsim {

inline constexpr uint8_t kFamilyKey = 0x20;
// Bytes 1-2 of the end-key packet (0x00, 0x51) read as the sub-command.
inline constexpr uint16_t kEndKey = 0x5100;

void RegisterKeyHandlers(DiagHandlerTable& table);

}  // namespace zsim
