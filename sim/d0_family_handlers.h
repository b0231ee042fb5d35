// Family 0xD0 (messages): the store information and the message-centre
// address. The other message commands are answered as unknown.
#pragma once

#include <cstdint>

#include "diag_handler_table.h"

namespace zsim {

inline constexpr uint8_t kFamilyD0 = 0xD0;
inline constexpr uint16_t kD0StoreInfo = 8;
inline constexpr uint16_t kD0SetCentreAddress = 9;

// The request of the message-centre address: the number, zero-padded, then
// the type of address as three ASCII digits ("145", "129").
inline constexpr size_t kCentreAddressField = 36;
inline constexpr size_t kCentreTypeField = 3;

void RegisterD0FamilyHandlers(DiagHandlerTable& table);

}  // namespace zsim
