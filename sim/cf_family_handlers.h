// Family 0xCF: status, identity, network and power commands.
#pragma once

#include <cstdint>

#include "diag_handler_table.h"

namespace zsim {

inline constexpr uint8_t kFamilyCf = 0xCF;
inline constexpr uint16_t kCfStatus = 0x0001;
inline constexpr uint16_t kCfEtc = 0x0018;

void RegisterCfFamilyHandlers(DiagHandlerTable& table);

}  // namespace zsim
