// The worker's status and identity items (the 0xCF family); the work table
// (work_table.inc) names them.
#pragma once

namespace modem {

class CommandWorker;

void RunStatusPoll(CommandWorker& worker);      // DM_STATUS
void RunStatusCheck(CommandWorker& worker);     // DM_STATUS_CHECK
void RunGetEtc(CommandWorker& worker);          // DM_GET_ETC
void RunGetService(CommandWorker& worker);      // DM_GET_SERVICE
void RunGetOwnerNumber(CommandWorker& worker);  // DM_GET_OWNER_NUM
void RunGetInfoVersion(CommandWorker& worker);  // DM_GET_INFO_VER
void RunGetTime(CommandWorker& worker);         // DM_GET_TIME
void RunSetTime(CommandWorker& worker);         // DM_SET_TIME

}  // namespace modem
