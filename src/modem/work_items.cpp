/*
 * Maps each work identifier to the item the worker runs and to the function SubDmFunction runs. It
 * does this by expanding work_table.inc a second time into kDispatch, whose rows line up with
 * kWorkInfo. A lookup finds the row through FindWorkInfo's binary search and takes the same
 * position here.
 */
#include "modem/work_items.h"

#include <iterator>

#include "modem/device_command_items.h"
#include "modem/message_commands.h"
#include "modem/message_store_commands.h"
#include "modem/sim_items.h"
#include "modem/startup_commands.h"
#include "modem/status_items.h"
#include "modem/work_ids.h"

namespace modem {

namespace {

struct Dispatch {
    WorkItemFn item;
    SubFunctionFn subFunction;
};

// Row for row beside kWorkInfo.
#define NONE nullptr
// LOOP rows get no item, just as NONE rows do.
#define LOOP nullptr
constexpr Dispatch kDispatch[] = {
#define WORK(name, value, posting, item, subFunction) {item, subFunction},
#define UNNAMED(value, posting) {nullptr, nullptr},
#include "modem/work_table.inc"
#undef UNNAMED
#undef WORK
};
#undef LOOP
#undef NONE
// Keeps the two expansions the same length; a row present in only one of them would shift every
// later lookup.
static_assert(std::size(kDispatch) == std::size(kWorkInfo));

const Dispatch* Find(uint16_t work) {
    const WorkInfo* info = FindWorkInfo(work);
    // The row's offset within kWorkInfo is the index into kDispatch.
    return info ? &kDispatch[info - kWorkInfo] : nullptr;
}

}  // namespace

WorkItemFn FindWorkItem(uint16_t work) {
    const Dispatch* row = Find(work);
    return row ? row->item : nullptr;
}

SubFunctionFn FindSubFunction(uint16_t work) {
    const Dispatch* row = Find(work);
    return row ? row->subFunction : nullptr;
}

}  // namespace modem
