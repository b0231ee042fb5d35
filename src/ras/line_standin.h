// The line stand-in: where no kernel PPP is at hand, the connection after
// CONNECT is carried by the line itself. The account is checked by a small
// handshake ("AUTH <hex user> <hex password>" answered "AUTH OK" or
// "AUTH FAIL"), then every byte the far end streams is counted and echoed
// back, so both directions carry real bytes. "\r\nNO CARRIER" ends it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "ras/tty_port.h"

namespace ras {

std::string StandInAuthLine(std::string_view userName, std::string_view password);

// 0 when accepted, kAuthenticationFailure when refused, kPppTimeout when
// nothing came in time, kDisconnected when cancelled or the line went.
uint32_t StandInAuthenticate(SerialLine& line, std::string_view userName, std::string_view password,
                             int timeoutMs, const std::atomic<bool>& cancel);

// Splits the data phase's bytes into data and the carrier's loss. Bytes
// that may begin the loss message are held back until the next feed shows
// what they are.
class CarrierWatch {
  public:
    struct Result {
        std::string data;  // to count and echo
        bool carrierLost = false;
    };
    Result Feed(std::string_view bytes);

  private:
    std::string held_;
    bool lost_ = false;
};

}  // namespace ras
