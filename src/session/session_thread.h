// A thread of the modem session besides the command worker: the
// device-presence watch and the dial-up connection thread. The session
// starts them before the worker and stops them, in this order, before it.
#pragma once

namespace session {

class SessionThread {
  public:
    virtual ~SessionThread() = default;
    virtual void Start() = 0;
    // Returns when the thread has ended; may be called when not started.
    virtual void Stop() = 0;
};

// The slots, in their stop order; the command worker stops after them.
enum class SessionSlot { DevicePresence = 0, DialUp = 1 };
inline constexpr int kSessionSlotCount = 2;

}  // namespace session
