// What the network page asks of the engine: start a search, turn the
// search result into list lines, and apply the user's choice. Called on the
// user-interface thread; the work itself runs on the command worker.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modem/cf_network_packets.h"
#include "modem/modem_state.h"

namespace modem {

class CommandWorker;

// The network list goes invalid (no network, signal 0 until a search
// completes), then DM_SET_PLMN_INIT is queued at the head and
// DM_GET_PLMN_CHECK at the tail, 100 ms apart.
void StartNetworkSearch(CommandWorker& worker);

// "[999770]    name", or "[99966 ](x) name" for a forbidden network; an
// empty slot shows as a space, the name comes from the operator table (empty
// when the code is not there).
std::string NetworkListLine(const cf_network::PlmnEntry& entry);
// The lines of a kept search result, at most five whatever its count says.
std::vector<std::string> NetworkListLines(const std::array<uint8_t, kPlmnListRecordSize>& list);

enum class NetworkChoice { Automatic, Manual };
enum class ChoiceOutcome { Queued, NoLineChosen };

// Stores the selection mode (0 automatic, 1 manual) and, for a manual
// choice, the chosen line as the entry to register on; writes "plmnmaual"
// and queues DM_SET_PLMN_SEL at the head. A manual choice without a line
// changes nothing. With the automatic choice the request carries the digits
// of the entry kept from the last manual choice, which the modem ignores in
// automatic mode.
ChoiceOutcome ApplyNetworkChoice(CommandWorker& worker, NetworkChoice choice,
                                 std::optional<uint8_t> line);

}  // namespace modem
