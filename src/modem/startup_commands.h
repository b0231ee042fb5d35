// The commands the start-up order runs besides the status, identity and USIM
// ones: the APN, the message store, the message centre and the power reset.
// The work table (work_table.inc) names each.
#pragma once

#include <cstdint>

namespace modem {

class CommandWorker;

// Sub-function DM_SET_APN: sends the APN from the settings file.
uint16_t SetApnSubFunction(CommandWorker& worker, uint32_t argument, uintptr_t data);

// Worker item DM_SMS_INFO: waits for the modem's message store at start-up.
void SmsInfoItem(CommandWorker& worker);
// Sub-function DM_SMS_INFO: reads the USIM's message slot count.
uint16_t SmsInfoSubFunction(CommandWorker& worker, uint32_t argument, uintptr_t data);

// Sub-function DM_SET_SMS: sends the message-centre address.
uint16_t SetSmsCentreSubFunction(CommandWorker& worker, uint32_t argument, uintptr_t data);

// Worker item DM_SET_POWER_RESET: restarts the modem.
void PowerResetItem(CommandWorker& worker);

}  // namespace modem
