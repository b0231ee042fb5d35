#include <cstdio>

#include "modem/work_ids.h"

namespace modem {

const char* WorkName(uint16_t work) {
    if (const WorkInfo* info = FindWorkInfo(work); info && info->name) return info->name;
    // Identifiers without a name read as their number; one buffer per
    // thread keeps concurrent callers apart.
    thread_local char unnamed[16];
    std::snprintf(unnamed, sizeof unnamed, "DM_0x%04X", work);
    return unnamed;
}

}  // namespace modem
