// Items that only hand a command to SubDmFunction on the worker's thread.
#include "log/debug_log.h"
#include "modem/command_worker.h"
#include "modem/device_command_items.h"
#include "modem/work_items.h"

namespace modem {

void RunThroughSubFunction(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main DM_SET_VCALL/APN/SMS/SWAP ....");
    worker.SubDmFunction(worker.DmWork(), 0, FromWorker::Yes, 0);
}

// The two-call window's swap goes to the modem as key presses of its own;
// through the hand-over this only parks the worker and lets it go on.
uint16_t CallSwapSubFunction(CommandWorker&, uint32_t, uintptr_t) {
    return DM_CALL_SWAP;
}

}  // namespace modem
