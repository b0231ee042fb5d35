// The simulator's trace on standard error (off unless the program turns it
// on), one time-stamped line per event on the ports and the control channel.
#pragma once

namespace zsim {

void EnableSimLog(bool on);
void SimLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace zsim
