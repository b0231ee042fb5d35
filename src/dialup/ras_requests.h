// The dial-up thread's state (`RasState`) and its request queue. The
// buttons (UI thread), the device-presence thread and the dial-up thread
// itself post requests while the dial-up thread takes them, so every
// operation holds the queue's lock.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace dialup {

enum RasCode : uint8_t {
    kRasEnded = 0,           // the thread has ended
    kRasConnect = 1,         // "RAS_CONNECT": dial now
    kRasStatus = 2,          // "RAS_STATUS": connected; follow the connection
    kRasLooking = 4,         // "RAS_LOOKING": idle; look for a connection every tick
    kRasClose = 5,           // hang up and return to idle
    kRasEnd = 0xF0,          // hang up and end the thread
    kRasAllRequests = 0xFF,  // RemoveRasRequests: every request
};

// The name of a state in the log ("RAS_LOOKING", ...); empty for the others.
const char* RasStateName(uint8_t code);

enum class QueueEnd { Head, Tail };

class RasRequestQueue {
  public:
    // Refused (false) for code 0, while an end request is queued, and while
    // a close request is queued unless the code is the end request.
    bool PostRasRequest(uint8_t code, QueueEnd where);
    // Removes every request with `code`; kRasAllRequests empties the queue.
    void RemoveRasRequests(uint8_t code);
    bool HasRasRequest(uint8_t code) const;
    // The first request, taken off the queue.
    std::optional<uint8_t> TakeFirst();

  private:
    mutable std::mutex mutex_;
    std::deque<uint8_t> requests_;
};

}  // namespace dialup
