// The first error a dial reported: the notifier writes it on the service's
// thread, the dial-up thread reads it between its status queries. Later
// errors of the same dial do not replace the first.
#pragma once

#include <cstdint>
#include <mutex>

namespace dialup {

struct DialError {
    uint32_t error = 0;  // 0: none yet
    uint32_t extendedError = 0;
};

class DialErrorRecord {
  public:
    // A new dial starts with no error.
    void Clear();
    // Keeps the first non-zero error since the last Clear.
    void Record(uint32_t error, uint32_t extendedError);
    DialError Get() const;

  private:
    mutable std::mutex mutex_;
    DialError first_;
};

}  // namespace dialup
