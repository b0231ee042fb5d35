/*
 * Fills the worker's tables with the start-up commands. Two go in as worker items and three as
 * sub-functions, and DM_SMS_INFO sits in both tables.
 */
#include "modem/startup_commands.h"
#include "modem/work_ids.h"
#include "modem/work_items.h"

namespace modem {

void RegisterStartupItems(WorkTables& tables) {
    tables.items[DM_SMS_INFO] = SmsInfoItem;
    tables.items[DM_SET_POWER_RESET] = PowerResetItem;

    tables.subFunctions[DM_SET_APN] = SetApnSubFunction;
    tables.subFunctions[DM_SMS_INFO] = SmsInfoSubFunction;
    tables.subFunctions[DM_SET_SMS] = SetSmsCentreSubFunction;
}

}  // namespace modem
