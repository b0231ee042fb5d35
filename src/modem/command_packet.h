// The frame every command family shares: byte 0 the family code, bytes 1-2
// the sub-command, a request payload from byte 3; in a reply bytes 3-4 the
// status (0: accepted) and the reply data from byte 5. Little-endian.
#pragma once

#include <cstdint>

#include "modem/le_bytes.h"

namespace modem {

#pragma pack(push, 1)

struct RequestHeader {
    uint8_t family;
    uint8_t subCommand[2];
};

struct ReplyHeader {
    uint8_t family;
    uint8_t subCommand[2];  // echoed by the modem, not examined
    uint8_t status[2];      // 0: accepted

    uint16_t Status() const { return LoadLe16(status); }
};

#pragma pack(pop)

static_assert(sizeof(RequestHeader) == 3);
static_assert(sizeof(ReplyHeader) == 5);

inline RequestHeader MakeRequestHeader(uint8_t family, uint16_t subCommand) {
    RequestHeader header{family, {}};
    StoreLe16(header.subCommand, subCommand);
    return header;
}

}  // namespace modem
