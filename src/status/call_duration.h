// The call-duration line: started when a call begins, advanced by the main
// window's repeating timer 104 (1000 ms), whose handler puts each Tick()'s
// text into InfoLine. Seconds and minutes carry after 59, hours after 23 into
// a day count that is shown once it is not zero.
#pragma once

#include <mutex>
#include <string>

namespace app {

class CallDurationClock {
  public:
    // Back to 00:00:00, no days (the worker, when the call begins).
    void Start();
    // One second more; the text for InfoLine (the window's timer).
    std::string Tick();

  private:
    std::mutex mutex_;
    int seconds_ = 0;
    int minutes_ = 0;
    int hours_ = 0;
    int days_ = 0;
};

}  // namespace app
