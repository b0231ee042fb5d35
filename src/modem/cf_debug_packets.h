// The radio debug state of the 0xCF family (sub-command 0x0012): what the
// engineering view shows in the main window's status text. The request has
// no payload. Offsets count from the first byte of the reply packet, so the
// status is byte 3 and the fields start at 5; bytes 48 to 51 carry nothing
// the view shows. Multi-byte fields are little-endian except the location
// area code, which the modem sends high byte first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "modem/command_packet.h"
#include "modem/le_bytes.h"

namespace modem::cf_debug {

inline constexpr uint8_t kFamily = 0xCF;
inline constexpr uint16_t kSubDebugState = 0x0012;
inline constexpr uint8_t kNoDigit = 0x0F;  // an empty PLMN digit slot
inline constexpr size_t kImsiDigits = 15;

#pragma pack(push, 1)
struct DebugStateReply {
    ReplyHeader header;
    uint8_t frequency[2];
    uint8_t primaryScramblingCode[2];
    uint8_t rssi[2];  // signed
    uint8_t drxCycle[2];
    uint8_t plmn[6];  // MCC 3, MNC 3, one digit per byte, kNoDigit when empty
    uint8_t cnid;
    uint8_t mmState;
    uint8_t rrcState;
    uint8_t networkOperationMode;  // shown plus 1
    uint8_t imsi[16];              // one digit per byte
    uint8_t txPower[2];            // signed
    uint8_t rscp[2];               // signed
    uint8_t ecio[2];               // signed
    uint8_t lacHigh;
    uint8_t lacLow;
    uint8_t rac;
    uint8_t unused48[4];
    uint8_t bler[4];

    int16_t Rssi() const { return static_cast<int16_t>(LoadLe16(rssi)); }
    int16_t TxPower() const { return static_cast<int16_t>(LoadLe16(txPower)); }
    int16_t Rscp() const { return static_cast<int16_t>(LoadLe16(rscp)); }
    int16_t EcIo() const { return static_cast<int16_t>(LoadLe16(ecio)); }
};
#pragma pack(pop)

static_assert(offsetof(DebugStateReply, header) + offsetof(ReplyHeader, status) == 3);
static_assert(offsetof(DebugStateReply, frequency) == 5);
static_assert(offsetof(DebugStateReply, primaryScramblingCode) == 7);
static_assert(offsetof(DebugStateReply, rssi) == 9);
static_assert(offsetof(DebugStateReply, drxCycle) == 11);
static_assert(offsetof(DebugStateReply, plmn) == 13);
static_assert(offsetof(DebugStateReply, cnid) == 19);
static_assert(offsetof(DebugStateReply, mmState) == 20);
static_assert(offsetof(DebugStateReply, rrcState) == 21);
static_assert(offsetof(DebugStateReply, networkOperationMode) == 22);
static_assert(offsetof(DebugStateReply, imsi) == 23);
static_assert(offsetof(DebugStateReply, txPower) == 39);
static_assert(offsetof(DebugStateReply, rscp) == 41);
static_assert(offsetof(DebugStateReply, ecio) == 43);
static_assert(offsetof(DebugStateReply, lacHigh) == 45);
static_assert(offsetof(DebugStateReply, lacLow) == 46);
static_assert(offsetof(DebugStateReply, rac) == 47);
static_assert(offsetof(DebugStateReply, bler) == 52);
static_assert(sizeof(DebugStateReply) == 56);

}  // namespace modem::cf_debug
