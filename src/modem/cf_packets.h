// Wire layouts of the modem's 0xCF command family: status, identity and
// clock. Each layout is declared once here; requests are built, replies read
// and the status dump written from these definitions. Multi-byte fields are
// little-endian byte pairs read through le_bytes.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "modem/command_packet.h"
#include "modem/le_bytes.h"
#include "modem/modem_state.h"

namespace modem::cf {

inline constexpr uint8_t kFamily = 0xCF;

enum SubCommand : uint16_t {
    kGetService = 0x0000,
    kStatus = 0x0001,
    kInfoVersion = 0x0005,
    kOwnerNumber = 0x0007,
    kSetTime = 0x0013,
    kGetTime = 0x0014,
    kEtc = 0x0018,
};

#pragma pack(push, 1)

using modem::ReplyHeader;
using modem::RequestHeader;

// Reply to kStatus: the periodic status poll.
struct StatusReply {
    ReplyHeader header;
    uint8_t sysMode;
    uint8_t rfMode;
    uint8_t state;
    uint8_t callState;
    uint8_t unused9[3];
    uint8_t newSmsCount[2];  // signed
    uint8_t roamState;
    uint8_t unused15;
    uint8_t srvStatus;
    uint8_t wcdmaRssi;
    uint8_t dataState;
    uint8_t onsRecord[6];  // serving network's digits, one per byte, 15 = none
    uint8_t unused25;
    uint8_t prvName[19];  // provider name, zero-terminated when shorter
    uint8_t anyRegToSim;
    uint8_t anyInputFailToSim;
    uint8_t anyCauseErr;
    uint8_t unused48[2];
    uint8_t notRegToSim;

    int16_t NewSmsCount() const { return static_cast<int16_t>(LoadLe16(newSmsCount)); }
    // The provider name as kept by the main window: at most 17 bytes, up to
    // the first zero byte.
    std::string ProviderName() const {
        const char* text = reinterpret_cast<const char*>(prvName);
        return std::string(text, strnlen(text, kProviderNameSize));
    }
};

// The part of the owner-number reply the main window keeps (its
// OwnerNumberRecord).
struct OwnerNumberRecord {
    uint8_t ownNumber[37];   // ASCII digits, zero-terminated when shorter
    uint8_t countryCode[3];  // home network's country code, one digit per byte, 15 = none
    uint8_t networkCode[3];  // home network's network code, one digit per byte, 15 = none

    std::string OwnNumber() const {
        const char* text = reinterpret_cast<const char*>(ownNumber);
        return std::string(text, strnlen(text, sizeof ownNumber));
    }
};

struct OwnerNumberReply {
    ReplyHeader header;
    OwnerNumberRecord record;
};

struct VersionReply {
    ReplyHeader header;
    uint8_t major[2];
    uint8_t minor[2];
    uint8_t third[2];
};

// Date and time as the modem's clock commands carry it.
struct ClockFields {
    uint8_t year[2];
    uint8_t month[2];
    uint8_t day[2];
    uint8_t hour[2];
    uint8_t minute[2];
    uint8_t second[2];
};

struct TimeReply {
    ReplyHeader header;
    ClockFields clock;
};

struct SetTimeRequest {
    RequestHeader header;
    ClockFields clock;
    uint8_t trailer[2];  // always 0
};

// Replies of kGetService and kEtc: one byte of flags.
struct FlagsReply {
    ReplyHeader header;
    uint8_t flags;
};

#pragma pack(pop)

static_assert(sizeof(RequestHeader) == 3);
static_assert(sizeof(ReplyHeader) == 5);

static_assert(offsetof(StatusReply, sysMode) == 5);
static_assert(offsetof(StatusReply, rfMode) == 6);
static_assert(offsetof(StatusReply, state) == 7);
static_assert(offsetof(StatusReply, callState) == 8);
static_assert(offsetof(StatusReply, newSmsCount) == 12);
static_assert(offsetof(StatusReply, roamState) == 14);
static_assert(offsetof(StatusReply, srvStatus) == 16);
static_assert(offsetof(StatusReply, wcdmaRssi) == 17);
static_assert(offsetof(StatusReply, dataState) == 18);
static_assert(offsetof(StatusReply, onsRecord) == 19);
static_assert(offsetof(StatusReply, prvName) == 26);
static_assert(offsetof(StatusReply, anyRegToSim) == 45);
static_assert(offsetof(StatusReply, anyInputFailToSim) == 46);
static_assert(offsetof(StatusReply, anyCauseErr) == 47);
static_assert(offsetof(StatusReply, notRegToSim) == 50);
static_assert(sizeof(StatusReply) == 51);

static_assert(sizeof(OwnerNumberRecord) == kOwnerNumberRecordSize);
static_assert(offsetof(OwnerNumberReply, record) == 5);
static_assert(offsetof(OwnerNumberReply, record) + offsetof(OwnerNumberRecord, countryCode) == 42);
static_assert(offsetof(OwnerNumberReply, record) + offsetof(OwnerNumberRecord, networkCode) == 45);
static_assert(sizeof(OwnerNumberReply) == 48);

static_assert(offsetof(VersionReply, major) == 5);
static_assert(offsetof(VersionReply, minor) == 7);
static_assert(offsetof(VersionReply, third) == 9);
static_assert(sizeof(VersionReply) == 11);

static_assert(sizeof(ClockFields) == 12);
static_assert(offsetof(TimeReply, clock) == 5);
static_assert(sizeof(TimeReply) == 17);
static_assert(offsetof(SetTimeRequest, clock) == 3);
static_assert(offsetof(SetTimeRequest, trailer) == 15);
static_assert(sizeof(SetTimeRequest) == 17);

static_assert(offsetof(FlagsReply, flags) == 5);

inline RequestHeader MakeRequest(SubCommand sub) {
    RequestHeader request{};
    request.family = kFamily;
    StoreLe16(request.subCommand, sub);
    return request;
}

// Reads a reply into its layout. A reply shorter than the layout leaves the
// missing fields zero, as the worker's cleared reply buffer would.
template <typename Packet>
Packet ParseReply(const uint8_t* data, size_t length) {
    Packet packet{};
    if (data != nullptr && length > 0)
        std::memcpy(&packet, data, length < sizeof packet ? length : sizeof packet);
    return packet;
}

}  // namespace modem::cf
