/*
 * Enters the eight status and identity functions into the worker's item table, each under its work
 * id. No sub-function entries are touched.
 */
#include "modem/status_items.h"

#include "modem/work_ids.h"
#include "modem/work_items.h"

namespace modem {

void RegisterStatusItems(WorkTables& tables) {
    tables.items[DM_STATUS] = RunStatusPoll;
    tables.items[DM_STATUS_CHECK] = RunStatusCheck;
    tables.items[DM_GET_ETC] = RunGetEtc;
    tables.items[DM_GET_SERVICE] = RunGetService;
    tables.items[DM_GET_OWNER_NUM] = RunGetOwnerNumber;
    tables.items[DM_GET_INFO_VER] = RunGetInfoVersion;
    tables.items[DM_GET_TIME] = RunGetTime;
    tables.items[DM_SET_TIME] = RunSetTime;
}

}  // namespace modem
