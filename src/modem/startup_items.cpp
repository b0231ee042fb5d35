#include "modem/work_items.h"

namespace modem {

void RegisterStartupItems(WorkTables& tables) { (void)tables; }

}  // namespace modem
