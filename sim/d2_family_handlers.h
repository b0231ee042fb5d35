// Family 0xD2: the USIM's card state, its PIN and PUK, and the USIM files
// the modem passes on.
#pragma once

#include <cstdint>

#include "diag_handler_table.h"

namespace zsim {

inline constexpr uint8_t kFamilyD2 = 0xD2;
inline constexpr uint16_t kD2CardState = 0x0000;
// 0x0001 to 0x0005: the code operations, numbered as CodeOperation.
inline constexpr uint16_t kD2VerifyPin = 0x0001;
inline constexpr uint16_t kD2Unblock = 0x0005;
inline constexpr uint16_t kD2ReadUsim = 0x0006;
inline constexpr uint16_t kD2ReadPlmnAct = 0x0007;
inline constexpr uint16_t kD2WritePlmnAct = 0x0008;
inline constexpr uint16_t kD2ReadSmsp = 0x0009;
inline constexpr uint16_t kD2WriteSmsp = 0x000A;
inline constexpr uint16_t kD2ReadServiceTable = 0x000B;
inline constexpr uint16_t kD2ReadEnabledServices = 0x000C;
inline constexpr uint16_t kD2ReadFplmn = 0x000D;

// Each code of a code operation: ASCII digits padded with 0xFF to 8 bytes.
inline constexpr size_t kCodeFieldSize = 8;

void RegisterD2FamilyHandlers(DiagHandlerTable& table);

}  // namespace zsim
