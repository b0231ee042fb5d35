#include "platform/thread_name.h"

#include <pthread.h>

namespace platform {

void NameThisThread(const char* name) {
    // A name the system refuses (too long) only costs the label.
    pthread_setname_np(pthread_self(), name);
}

}  // namespace platform
