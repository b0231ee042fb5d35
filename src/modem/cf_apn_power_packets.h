// Requests of the 0xCF family that change the modem's set-up: the APN of the
// data connection (sub-command 0x0006) and the power state (0x0011). Neither
// reply carries data the program reads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "modem/le_bytes.h"

namespace modem::cf_device {

inline constexpr uint8_t kFamily = 0xCF;
inline constexpr uint16_t kSubSetApn = 0x0006;
inline constexpr uint16_t kSubSetPower = 0x0011;
inline constexpr size_t kApnFieldSize = 100;

enum class PowerAction : uint8_t { Off = 1, Reset = 2 };

#pragma pack(push, 1)
struct ApnRequest {
    uint8_t family;
    uint8_t subCommand[2];
    char apn[kApnFieldSize];  // zero-filled, not necessarily terminated
};

struct PowerRequest {
    uint8_t family;
    uint8_t subCommand[2];
    uint8_t action;
};
#pragma pack(pop)

static_assert(sizeof(ApnRequest) == 103);
static_assert(offsetof(ApnRequest, apn) == 3);
static_assert(sizeof(PowerRequest) == 4);
static_assert(offsetof(PowerRequest, action) == 3);

// A longer APN is cut to the field.
inline ApnRequest MakeApnRequest(const std::string& apn) {
    ApnRequest request{};
    request.family = kFamily;
    StoreLe16(request.subCommand, kSubSetApn);
    std::copy_n(apn.data(), std::min(apn.size(), kApnFieldSize), request.apn);
    return request;
}

inline PowerRequest MakePowerRequest(PowerAction action) {
    PowerRequest request{};
    request.family = kFamily;
    StoreLe16(request.subCommand, kSubSetPower);
    request.action = static_cast<uint8_t>(action);
    return request;
}

template <typename Packet>
const uint8_t* PacketBytes(const Packet& packet) {
    return reinterpret_cast<const uint8_t*>(&packet);
}

}  // namespace modem::cf_device
