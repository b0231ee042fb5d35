#include "modem/network_name.h"

namespace modem {

// NOT YET IMPLEMENTED: the operator name table comes together with the status
// display; until then no network has a known name and the provider name stays
// empty when the modem sends none.
std::string LookupNetworkName(const uint8_t onsRecord[6]) {
    (void)onsRecord;
    return "";
}

}  // namespace modem
