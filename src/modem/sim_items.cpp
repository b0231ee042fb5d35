#include "modem/sim_items.h"

#include "log/debug_log.h"
#include "modem/work_ids.h"
#include "modem/work_items.h"

namespace modem {

void sim::LogItemStart(const char* name) {
    DebugLog(LEVEL_DM, "main %s", name);
}

void RegisterSimItems(WorkTables& tables) {
    using namespace sim;
    tables.items[DM_SIM_STATUS] = StatusItem;
    tables.items[DM_SIM_VERIFY] = VerifyItem;
    tables.items[DM_SIM_UNBLOCK] = UnblockItem;
    tables.items[DM_SIM_READ] = ReadItem;
    tables.items[DM_SIM_REAL] = RealItem;
    tables.items[DM_GET_EFPLMNWACT] = GetPlmnActItem;
    tables.items[DM_SET_EFPLMNWACT] = SetPlmnActItem;
    tables.items[DM_GET_EFSMSP] = GetSmspItem;
    tables.items[DM_GET_EFSMSP_STARTUP] = GetSmspAtStartupItem;
    tables.items[DM_SET_EFSMSP] = SetSmspItem;
    tables.items[DM_GET_EFUST] = GetServiceTableItem;
    tables.items[DM_GET_EFEST] = GetEnabledServicesItem;
    tables.items[DM_GET_EFFPLMN] = GetFplmnItem;

    tables.subFunctions[DM_SIM_STATUS] = StatusSub;
    tables.subFunctions[DM_SIM_VERIFY] = VerifySub;
    tables.subFunctions[DM_SIM_REAL] = RealSub;
}

}  // namespace modem
