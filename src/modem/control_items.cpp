// Items that only hand a command to SubDmFunction on the worker's thread.
#include "log/debug_log.h"
#include "modem/command_worker.h"
#include "modem/work_items.h"

namespace modem {

void RunThroughSubFunction(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main DM_SET_VCALL/APN/SMS/SWAP ....");
    worker.SubDmFunction(worker.DmWork(), 0, FromWorker::Yes, 0);
}

}  // namespace modem
