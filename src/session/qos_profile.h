// The QoS profile the main window hands to the modem's AT port once at
// start-up, before the command worker exists: two AT lines, each followed
// by a short wait for the modem's answer (which is not examined).
#pragma once

#include <array>
#include <cstdint>

#include "platform/message_box.h"

namespace modem {
class ModemClock;
}

namespace app {

inline constexpr std::array<const char*, 2> kQosProfileLines{
    "AT+CGEQREQ=1,2,384,3686,0,0,0,0,\"0E0\",\"0E0\",0,0,0",
    "AT+CGEQREQOndrelSEC=1,2,384,3686,0,0,0,0,\"0E0\",\"0E0\",0,0,0",
};

// The AT port's line: event character LF, 115200 baud, 8N1.
inline constexpr uint8_t kAtEventCharacter = 0x0A;
inline constexpr uint32_t kAtBaudRate = 115200;

inline constexpr uint32_t kAtAnswerWaitMs = 500;
// Pause after each line, and the settling time after the port is closed.
inline constexpr std::array<uint32_t, 2> kQosPauseAfterLineMs{300, 200};
inline constexpr uint32_t kQosSettleMs = 500;

enum class QosOutcome { NoAtPort, PortNotOpened, Sent };

// Finds the AT port ("MI_00"), sends the profile and closes the port again.
// Without an AT port nothing is sent and nothing waited for. `clock` makes
// the pauses.
QosOutcome SendQosProfile(platform::MessageBoxService& boxes, modem::ModemClock& clock);

}  // namespace app
