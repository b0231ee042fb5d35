// Family 0x20: key presses (0x20, a hold byte, the handset key code). The
// modem echoes a press as it came. Keys enter a number as a handset does:
// SEND calls what was keyed (call state 2, `voice.dialled`), END ends the
// call or drops the entry, Clear takes one character back, 0x8F empties the
// entry.
#pragma once

#include <cstdint>

#include "diag_handler_table.h"

namespace zsim {

inline constexpr uint8_t kFamilyKey = 0x20;
// Bytes 1-2 of a plain press (hold byte 0, the key) read as the
// sub-command: the key in the high byte.
constexpr uint16_t KeyPressCommand(uint8_t key) {
    return static_cast<uint16_t>(key << 8);
}
inline constexpr uint16_t kEndKey = KeyPressCommand(0x51);

void RegisterKeyHandlers(DiagHandlerTable& table);

}  // namespace zsim
