// What the worker and SubDmFunction run for each identifier, derived from
// the work table (work_table.inc).
#pragma once

#include <cstdint>

namespace modem {

class CommandWorker;

using WorkItemFn = void (*)(CommandWorker& worker);
using SubFunctionFn = uint16_t (*)(CommandWorker& worker, uint32_t argument, uintptr_t data);

// Nothing when the worker has no item for the identifier (the control
// values the worker loop handles itself have none either).
WorkItemFn FindWorkItem(uint16_t work);
// Nothing when SubDmFunction does not know the identifier.
SubFunctionFn FindSubFunction(uint16_t work);

// Hands the identifier in DMWork to SubDmFunction on the worker's thread
// (control_items.cpp).
void RunThroughSubFunction(CommandWorker& worker);

}  // namespace modem
