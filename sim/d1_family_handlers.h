// Family 0xD1 (phone books): information, chunked read with a cursor,
// write and delete, for the USIM's book (selector 1, tag 0xFF01) and the
// modem's own (selector 9, tag 0x0000).
#pragma once

#include <cstdint>

#include "diag_handler_table.h"

namespace zsim {

inline constexpr uint8_t kFamilyD1 = 0xD1;
inline constexpr uint16_t kD1Info = 0;
inline constexpr uint16_t kD1Write = 1;
inline constexpr uint16_t kD1Read = 2;
inline constexpr uint16_t kD1Delete = 3;
inline constexpr size_t kPbDialField = 32;
inline constexpr size_t kPbNameField = 65;

void RegisterD1FamilyHandlers(DiagHandlerTable& table);

}  // namespace zsim
