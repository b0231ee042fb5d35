// The modem's status record: the data of the status reply (0xCF 0x0001),
// which follows the reply header at packet offset 5.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scenario_data.h"

namespace zsim {

// A little-endian 16-bit field as it lies in the record.
struct LittleEndian16 {
    uint8_t low;
    uint8_t high;

    void Set(uint16_t value) {
        low = static_cast<uint8_t>(value & 0xFF);
        high = static_cast<uint8_t>(value >> 8);
    }
};

#pragma pack(push, 1)
struct StatusRecord {
    uint8_t sysMode;
    uint8_t rfMode;
    uint8_t state;
    uint8_t callState;
    uint8_t unused9[3];
    LittleEndian16 newSmsCount;  // signed
    uint8_t roamState;
    uint8_t unused15;
    uint8_t srvStatus;
    uint8_t wcdmaRssi;
    uint8_t dataState;
    uint8_t onsRecord[6];
    uint8_t unused25;
    char prvName[19];  // zero-terminated
    uint8_t anyRegToSim;
    uint8_t anyInputFailToSim;
    uint8_t anyCauseErr;
    uint8_t unused48[2];
    uint8_t notRegToSim;
};
#pragma pack(pop)

// Packet offset = record offset + 5.
inline constexpr size_t kStatusRecordOffset = 5;
static_assert(sizeof(StatusRecord) == 46, "the status reply is 51 bytes long");
static_assert(offsetof(StatusRecord, newSmsCount) + kStatusRecordOffset == 12);
static_assert(offsetof(StatusRecord, srvStatus) + kStatusRecordOffset == 16);
static_assert(offsetof(StatusRecord, onsRecord) + kStatusRecordOffset == 19);
static_assert(offsetof(StatusRecord, prvName) + kStatusRecordOffset == 26);
static_assert(offsetof(StatusRecord, anyRegToSim) + kStatusRecordOffset == 45);
static_assert(offsetof(StatusRecord, notRegToSim) + kStatusRecordOffset == 50);

StatusRecord MakeStatusRecord(const StatusScenario& status);
std::vector<uint8_t> StatusRecordBytes(const StatusRecord& record);

}  // namespace zsim
