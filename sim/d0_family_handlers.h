// Family 0xD0 (messages): the store information and the message-centre
// address here; the message stores in message_store_handlers.cpp.
#pragma once

#include <cstdint>

#include "diag_handler_table.h"

namespace zsim {

inline constexpr uint8_t kFamilyD0 = 0xD0;
inline constexpr uint16_t kD0Submit = 0;
inline constexpr uint16_t kD0Write = 1;
inline constexpr uint16_t kD0DeleteOne = 2;
inline constexpr uint16_t kD0DeleteStore = 3;
inline constexpr uint16_t kD0List = 4;
inline constexpr uint16_t kD0SetTag = 5;
inline constexpr uint16_t kD0ReadOne = 6;
inline constexpr uint16_t kD0SubmissionResult = 7;
inline constexpr uint16_t kD0StoreInfo = 8;
inline constexpr uint16_t kD0SetCentreAddress = 9;

// The request of the message-centre address: the number, zero-padded, then
// the type of address as three ASCII digits ("145", "129").
inline constexpr size_t kCentreAddressField = 36;
inline constexpr size_t kCentreTypeField = 3;

void RegisterD0FamilyHandlers(DiagHandlerTable& table);
void RegisterMessageStoreHandlers(DiagHandlerTable& table);

}  // namespace zsim
