// The status dump the poll writes at LEVEL_STU: three lines with every field
// of a status reply.
#pragma once

#include "modem/cf_packets.h"

namespace modem {

void LogStatusReply(const cf::StatusReply& reply);

}  // namespace modem
