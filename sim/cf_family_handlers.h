// Family 0xCF: status, identity, network and power commands.
#pragma once

#include <cstdint>

#include "diag_handler_table.h"

namespace zsim {

inline constexpr uint8_t kFamilyCf = 0xCF;
inline constexpr uint16_t kCfService = 0x0000;
inline constexpr uint16_t kCfStatus = 0x0001;
inline constexpr uint16_t kCfVersion = 0x0005;
inline constexpr uint16_t kCfSetApn = 0x0006;
inline constexpr uint16_t kCfOwnNumber = 0x0007;
inline constexpr uint16_t kCfSelectNetwork = 0x000D;
inline constexpr uint16_t kCfSearchStart = 0x000E;
inline constexpr uint16_t kCfSearchCheck = 0x000F;
inline constexpr uint16_t kCfSearchRead = 0x0010;
inline constexpr uint16_t kCfPower = 0x0011;
inline constexpr uint16_t kCfDebugState = 0x0012;
inline constexpr uint16_t kCfSetTime = 0x0013;
inline constexpr uint16_t kCfGetTime = 0x0014;
inline constexpr uint16_t kCfEtc = 0x0018;
inline constexpr uint16_t kCfRegistrationCheck = 0x0019;

// The request byte of the power command.
inline constexpr uint8_t kPowerOff = 1;
inline constexpr uint8_t kPowerReset = 2;

// srv_status and sys_mode of a modem whose radio is off.
inline constexpr uint8_t kSrvStatusLowPower = 5;
inline constexpr uint8_t kSrvStatusInService = 2;
inline constexpr uint8_t kSysModeNone = 0;

void RegisterCfFamilyHandlers(DiagHandlerTable& table);
// APN, power and clock (cf_device_handlers.cpp).
void RegisterCfDeviceHandlers(DiagHandlerTable& table);
// Network search and selection (cf_network_handlers.cpp).
void RegisterCfNetworkHandlers(DiagHandlerTable& table);

}  // namespace zsim
