// The waits of the device-presence watch and the power events; tests
// shorten them.
#pragma once

#include <cstdint>

namespace presence {

struct PresenceTimings {
    // How long a removed modem may stay away before the program ends.
    uint32_t removalTimeoutMs = 10000;
    // After the window shows the removal, before the threads are awaited.
    uint32_t removalSettleMs = 1000;
    // Steps of the wait for a cancelled modal box to close.
    uint32_t modalBoxStepMs = 4000;
    // Passes of the waits for the worker and the dial-up thread to stop.
    uint32_t stopPassMs = 5000;
    int stopPasses = 12;
    // After a reload is noticed, before the worker starts again.
    uint32_t reloadSettleMs = 2000;
    uint32_t restartRetryMs = 500;
    // How long a suspend waits for the worker to take the power-off before
    // the exit stops it (the exit's end request would otherwise go first).
    uint32_t powerOffTakeMs = 3000;
    uint32_t powerOffPollMs = 50;
    // After a resume, before anything is rebuilt.
    uint32_t resumeSettleMs = 5200;
};

}  // namespace presence
