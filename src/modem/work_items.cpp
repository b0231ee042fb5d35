#include "modem/work_items.h"

namespace modem {

namespace {

const WorkTables& Tables() {
    static const WorkTables* tables = [] {
        auto* t = new WorkTables;
        RegisterControlItems(*t);
        RegisterStatusItems(*t);
        RegisterSimItems(*t);
        RegisterStartupItems(*t);
        return t;
    }();
    return *tables;
}

}  // namespace

WorkItemFn FindWorkItem(uint16_t work) {
    return Tables().items[work];
}
SubFunctionFn FindSubFunction(uint16_t work) {
    return Tables().subFunctions[work];
}

}  // namespace modem
