// The engineering view's text: the modem's radio debug state (0xCF
// sub-command 0x0012) laid out for the main window's status text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "modem/cf_debug_packets.h"

namespace modem {

class CommandWorker;

// The call state in which a zero transmit power shows as "-" (no uplink yet).
inline constexpr int kCallStateTxUnknown = 1;

// The seven lines of the view, from a good reply. `lastCallState` is the
// main window's last reported call state.
std::string DebugStateText(const cf_debug::DebugStateReply& reply, int lastCallState);

// The text of a reply as it came from the link: empty when the modem
// refused (status byte not 0) or the reply is too short to hold the layout.
std::string DebugStateTextOf(const uint8_t* reply, size_t length, int lastCallState);

// One exchange on the worker's link (3 bytes, 3000 ms); a failed exchange
// logs "DM DEBUG State error" and gives an empty text. It does not count
// towards the worker's failed exchanges: the view is an extra of the poll.
std::string RequestDebugStateText(CommandWorker& worker);

}  // namespace modem
