// The texts the dial-up thread shows while connected: the time online with
// the received volume (label 1102) and the tray tip.
#pragma once

#include <cstdint>
#include <string>

namespace dialup {

// "%dbyte" up to 1024 bytes, "%dkbyte" up to 1 MiB inclusive, then
// "%d.%dMbyte" with one digit of tenths (at most 9).
std::string VolumeText(uint32_t bytesReceived);

// "%02d:%02d:%02d  <volume>", or from one day on "%02d)%02d:%02d:%02d  <volume>"
// with the days first. Milliseconds are cut to whole seconds: a second is
// shown once it has passed.
std::string OnlineLine(uint32_t durationMs, uint32_t bytesReceived);

// "Zanto\n수신: %d kbyte\n송신: %d kbyte"
std::string TrafficTrayTip(uint32_t bytesReceived, uint32_t bytesSent);

// The tray tip while no connection is followed.
inline constexpr const char* kIdleTrayTip = "Zanto";

}  // namespace dialup
