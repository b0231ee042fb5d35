// The tables that map work identifiers to what the worker runs for them and
// to what SubDmFunction runs for them.
#pragma once

#include <cstdint>

namespace modem {

class CommandWorker;

using WorkItemFn = void (*)(CommandWorker& worker);
using SubFunctionFn = uint16_t (*)(CommandWorker& worker, uint32_t argument, uintptr_t data);

// The tables, filled once by the groups' registration functions.
struct WorkTables {
    WorkItemFn items[0x10000] = {};
    SubFunctionFn subFunctions[0x10000] = {};
};

// Each group of commands enters its items and sub-functions.
void RegisterControlItems(WorkTables& tables);  // control_items.cpp
void RegisterStatusItems(WorkTables& tables);   // status_items.cpp
void RegisterSimItems(WorkTables& tables);      // sim_items.cpp, sim_sub_functions.cpp
void RegisterStartupItems(WorkTables& tables);  // startup_items.cpp

// Nothing when the worker has no item for the identifier.
WorkItemFn FindWorkItem(uint16_t work);
// Nothing when SubDmFunction does not know the identifier.
SubFunctionFn FindSubFunction(uint16_t work);

}  // namespace modem
