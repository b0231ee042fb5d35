// Names the calling thread as tools show it (top -H, /proc/<pid>/task/*/comm,
// the debugger), so that the engine's threads can be told apart when their
// cost is measured.
#pragma once

namespace platform {

// At most 15 characters are kept.
void NameThisThread(const char* name);

}  // namespace platform
