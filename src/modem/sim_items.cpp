#include "modem/work_items.h"

namespace modem {

void RegisterSimItems(WorkTables& tables) { (void)tables; }

}  // namespace modem
