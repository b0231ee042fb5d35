// What the program does when the computer is about to sleep and when it has
// woken up: the engine's entry points, called by the logind watch (or by
// tests). Each event is acted on once until the worker starts again.
#pragma once

#include "presence/presence_timings.h"
#include "presence/presence_window.h"

namespace session {
class ModemSession;
}

namespace presence {

class DevicePresenceThread;

enum class PowerOutcome { Handled, Ignored };

class PowerEvents {
  public:
    // `presence` may be null: no presence watch to restart after a resume.
    PowerEvents(session::ModemSession& session, PresenceWindow& window,
                DevicePresenceThread* presence, PresenceTimings timings = {});

    // The modem is powered off (stand-by) and the program ends; returns when
    // the exit sequence has run (or refused).
    PowerOutcome OnSuspend();
    // Waits, then rebuilds the presence watch, the dial-up thread and the
    // worker, and restores the window.
    PowerOutcome OnResume();

  private:
    session::ModemSession& session_;
    PresenceWindow& window_;
    DevicePresenceThread* presence_;
    PresenceTimings timings_;
};

}  // namespace presence
