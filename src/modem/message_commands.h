// SubDmFunction forms of the message and phone-book commands that need no
// store: tags, deletes and the phone-book information.
#pragma once

#include <cstdint>

namespace modem {

class CommandWorker;

uint16_t SmsSetTagSubFunction(CommandWorker& worker, uint32_t slot, uintptr_t data);
uint16_t SmsRemoveNvAllSubFunction(CommandWorker& worker, uint32_t argument, uintptr_t data);
uint16_t SmsRemoveAtNvSubFunction(CommandWorker& worker, uint32_t slot, uintptr_t data);
uint16_t SmsRemoveAtSimSubFunction(CommandWorker& worker, uint32_t slot, uintptr_t data);
uint16_t PbDeleteSubFunction(CommandWorker& worker, uint32_t argument, uintptr_t payload);
uint16_t PbDeleteAllSubFunction(CommandWorker& worker, uint32_t argument, uintptr_t data);
uint16_t PbInfoSubFunction(CommandWorker& worker, uint32_t selector, uintptr_t data);

}  // namespace modem
