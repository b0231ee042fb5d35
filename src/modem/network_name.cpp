/*
 * Names a network by passing the record's two three-byte halves.
 */
#include "modem/network_name.h"

#include "modem/operator_table.h"

namespace modem {

std::string LookupNetworkName(const uint8_t onsRecord[6]) {
    return LookupOperatorName(onsRecord, onsRecord + 3);
}

}  // namespace modem
