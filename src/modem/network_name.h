// The name of a network, looked up from its PLMN digits (one digit per byte,
// 15 meaning no digit), for a status reply that carries no provider name.
#pragma once

#include <cstdint>
#include <string>

namespace modem {

// The network's name, or "" when it is not known.
std::string LookupNetworkName(const uint8_t onsRecord[6]);

}  // namespace modem
