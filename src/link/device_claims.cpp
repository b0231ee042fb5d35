/*
 * Keeps a process-wide set of claimed device numbers behind one mutex: ClaimDevice inserts a
 * number and reports whether it was new, ReleaseDevice erases it.
 */
#include "link/device_claims.h"

#include <mutex>
#include <set>

namespace zlink {

namespace {

std::mutex& ClaimsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<dev_t>& Claims() {
    static std::set<dev_t> claims;
    return claims;
}

}  // namespace

// A second claim of the same number leaves the set unchanged and returns false.
bool ClaimDevice(dev_t device) {
    std::lock_guard lock(ClaimsMutex());
    return Claims().insert(device).second;
}

void ReleaseDevice(dev_t device) {
    std::lock_guard lock(ClaimsMutex());
    Claims().erase(device);
}

}  // namespace zlink
