/*
 * Adapts the port class to the ModemLink interface: Open configures and opens the port, and
 * Transact passes the exchange through to it.
 */
#include "modem/comm_port_link.h"

namespace modem {

bool CommPortLink::Open(const LinkSettings& settings) {
    port_.SetEventMask(zlink::kEventCharacterReceived);
    port_.SetPortNumber(settings.portNumber);
    port_.ConfigureLine(settings.eventCharacter, 115200, 8, 0, 0);
    port_.SetBaudRate(settings.baudRate);
    return port_.OpenPort();
}

uint8_t CommPortLink::Transact(const uint8_t* request, size_t length, uint8_t* reply,
                               size_t replyCapacity, uint32_t timeoutMs, size_t& replyLength) {
    uint8_t result = port_.Transact(request, length, reply, replyCapacity, timeoutMs);
    // A failed transaction reports length 0, so callers never read a stale reply length.
    replyLength = result == zlink::TR_OK ? port_.ReplyLength() : 0;
    return result;
}

}  // namespace modem
