#include "modem/work_items.h"

namespace modem {

void RegisterStatusItems(WorkTables& tables) { (void)tables; }

}  // namespace modem
