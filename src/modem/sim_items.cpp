/*
 * Writes the start line each worker item logs.
 */
#include "modem/sim_items.h"

#include "log/debug_log.h"

namespace modem {

void sim::LogItemStart(const char* name) {
    DebugLog(LEVEL_DM, "main %s", name);
}

}  // namespace modem
