// Layouts of the 0xD0 (short message) family: request header, reply header
// and the packets of the message-store information (sub-command 8) and the
// message-centre address (sub-command 9).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "modem/command_packet.h"
#include "modem/le_bytes.h"

namespace modem::d0 {

inline constexpr uint8_t kFamily = 0xD0;

enum SubCommand : uint16_t {
    kSubSubmit = 0,
    kSubWrite = 1,
    kSubDeleteOne = 2,
    kSubDeleteStore = 3,
    kSubList = 4,
    kSubSetTag = 5,
    kSubReadOne = 6,
    kSubSubmissionResult = 7,
    kSubStoreInfo = 8,
    kSubSetCentre = 9,
};

inline constexpr size_t kCentreAddressSize = 36;
inline constexpr size_t kTypeOfAddressSize = 3;

#pragma pack(push, 1)
using modem::ReplyHeader;
using modem::RequestHeader;

// The whole store-information request is its header.
struct StoreInfoRequest {
    RequestHeader header;
};

struct StoreInfoReply {
    ReplyHeader header;
    uint8_t ready;      // non-zero: the modem's message store is ready
    uint8_t usimSlots;  // message slots of the USIM
};

struct SetCentreRequest {
    RequestHeader header;
    char address[kCentreAddressSize];        // ASCII digits, zero-padded
    char typeOfAddress[kTypeOfAddressSize];  // "145" or "129", no terminator
};
#pragma pack(pop)

static_assert(sizeof(RequestHeader) == 3);
static_assert(sizeof(ReplyHeader) == 5);
static_assert(sizeof(StoreInfoRequest) == 3);
static_assert(offsetof(StoreInfoReply, ready) == 5);
static_assert(offsetof(StoreInfoReply, usimSlots) == 6);
static_assert(sizeof(StoreInfoReply) == 7);
static_assert(offsetof(SetCentreRequest, address) == 3);
static_assert(offsetof(SetCentreRequest, typeOfAddress) == 39);
static_assert(sizeof(SetCentreRequest) == 42);

inline RequestHeader MakeHeader(SubCommand sub) {
    RequestHeader header{};
    header.family = kFamily;
    StoreLe16(header.subCommand, sub);
    return header;
}

inline StoreInfoRequest MakeStoreInfoRequest() {
    return {MakeHeader(kSubStoreInfo)};
}

// Reads the store information from a reply of `length` bytes; the fields a
// short reply lacks read as 0 (not ready, no slots).
inline StoreInfoReply ReadStoreInfoReply(const uint8_t* reply, size_t length) {
    StoreInfoReply info{};
    std::copy_n(reply, std::min(length, sizeof info), reinterpret_cast<uint8_t*>(&info));
    return info;
}

// Both texts are cut to their fields.
inline SetCentreRequest MakeSetCentreRequest(const std::string& number,
                                             const std::string& typeOfAddress) {
    SetCentreRequest request{};
    request.header = MakeHeader(kSubSetCentre);
    std::copy_n(number.data(), std::min(number.size(), kCentreAddressSize), request.address);
    std::copy_n(typeOfAddress.data(), std::min(typeOfAddress.size(), kTypeOfAddressSize),
                request.typeOfAddress);
    return request;
}

template <typename Packet>
const uint8_t* PacketBytes(const Packet& packet) {
    return reinterpret_cast<const uint8_t*>(&packet);
}

}  // namespace modem::d0
