// Access to the modem's non-volatile items (command family 0xD5). Both
// requests are 100 bytes long whatever the item's size; the read reply
// carries the value from byte 7 on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "modem/le_bytes.h"

namespace modem::nv {

inline constexpr uint8_t kFamily = 0xD5;
inline constexpr uint16_t kSubRead = 0x0026;
inline constexpr uint16_t kSubWrite = 0x0027;
inline constexpr size_t kValueField = 95;

// The items the program uses.
enum Item : uint16_t {
    kAcquisitionListA = 723,
    kAcquisitionListB = 737,
    kAcquisitionListC = 738,
    kAcquisitionListD = 739,
    kServiceDomain = 850,
    kIntegrityEnabled = 880,
    kCipheringEnabled = 881,
    kFakeSecurityEnabled = 882,
    kForcedChannelNumber = 3524,
    kForcedChannelMode = 3525,
    kHsdpaSetting = 3649,
    kForcedUeCategory = 4118,
    kForcedChannelSecond = 16581,
};

#pragma pack(push, 1)

struct Request {
    uint8_t family;
    uint8_t subCommand[2];
    uint8_t item[2];
    uint8_t value[kValueField];  // zeros in a read request
};

struct ReadReplyHeader {
    uint8_t family;
    uint8_t subCommand[2];
    uint8_t status[2];  // not examined
    uint8_t item[2];
};

#pragma pack(pop)

static_assert(sizeof(Request) == 100);
static_assert(offsetof(Request, item) == 3);
static_assert(offsetof(Request, value) == 5);
static_assert(sizeof(ReadReplyHeader) == 7);

// The size of an item's value; nothing for an item the program does not know.
std::optional<size_t> ItemSize(uint16_t item);

inline Request MakeRequest(uint16_t sub, uint16_t item) {
    Request request{};
    request.family = kFamily;
    StoreLe16(request.subCommand, sub);
    StoreLe16(request.item, item);
    return request;
}

}  // namespace modem::nv
