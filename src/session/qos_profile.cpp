/*
 * Sends the QoS profile lines to the modem's AT port. SendQosProfile finds the port, opens it with
 * the LF event character, and passes each line to SendLine, which writes it and drains whatever
 * answer arrives. Fixed pauses follow each line and the port's close.
 */
#include "session/qos_profile.h"

#include <string>

#include "link/comm_port.h"
#include "log/debug_log.h"
#include "modem/modem_clock.h"
#include "modem/port_search.h"

namespace app {

namespace {

constexpr uint8_t kNoParity = 0;
constexpr uint8_t kOneStopBit = 0;
constexpr uint8_t kEightBits = 8;

// One line and its answer: nothing else uses the port meanwhile, so the
// answer (echo and result code) is simply taken and dropped.
void SendLine(zlink::CCommPort& port, const char* line) {
    const std::string text = std::string(line) + "\r\n";
    // Clearing the event first keeps an earlier LF from ending the wait for this line's answer.
    port.ForgetEventCharacter();
    if (port.WriteData(reinterpret_cast<const uint8_t*>(text.data()), text.size()) == 0) {
        DebugLog(LEVEL_ERR, "AT port write failed: %s", line);
        return;
    }
    if (port.WaitForEventCharacter(kAtAnswerWaitMs)) {
        uint8_t answer[512];
        // Full 512-byte reads repeat until a short read shows the buffer is drained; the bytes are
        // discarded.
        while (port.ReadData(answer, sizeof answer) == sizeof answer) {
        }
        port.SignalReplyDone();
    } else {
        DebugLog(LEVEL_COM, "AT port: no answer to %s", line);
    }
}

}  // namespace

QosOutcome SendQosProfile(platform::MessageBoxService& boxes, modem::ModemClock& clock) {
    // Passed by reference so FindAtPort can report the driver service it found; the value is not
    // used afterwards.
    int serviceIndex = zlink::kDriverServiceCount;
    const int atPort = zlink::FindAtPort(boxes, serviceIndex);
    if (atPort <= 0) {
        DebugLog(LEVEL_ST, "AT port not found: no QoS profile sent");
        return QosOutcome::NoAtPort;
    }

    zlink::CCommPort port;
    port.SetEventMask(zlink::kEventCharacterReceived);
    port.SetPortNumber(atPort);
    port.ConfigureLine(kAtEventCharacter, kAtBaudRate, kEightBits, kNoParity, kOneStopBit);
    if (!port.OpenPort()) {
        DebugLog(LEVEL_ERR, "AT port COM%d could not be opened: no QoS profile sent", atPort);
        return QosOutcome::PortNotOpened;
    }
    // Line i waits kQosPauseAfterLineMs[i]: 300 ms after the first and 200 ms after the second,
    // then 500 ms after closing, plus up to 500 ms per answer wait.
    for (size_t i = 0; i < kQosProfileLines.size(); ++i) {
        SendLine(port, kQosProfileLines[i]);
        clock.Sleep(kQosPauseAfterLineMs[i]);
    }
    port.ClosePort();
    DebugLog(LEVEL_ST, "QoS profile sent on COM%d", atPort);
    clock.Sleep(kQosSettleMs);
    return QosOutcome::Sent;
}

}  // namespace app
