// The values of ModemState::presenceState.
#pragma once

namespace presence {

enum PresenceState : int {
    kPresenceOff = 0,  // the thread has ended or is not used
    kPresenceWatching = 1,
    kPresenceRemoved = 253,  // waiting for the modem's return
    kPresenceStopping = 255,
};

}  // namespace presence
