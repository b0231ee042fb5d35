/*
 * Copies the status scenario's fields into the packed StatusRecord layout and returns the record's
 * raw bytes, which form the data of the status reply.
 */
#include "status_record.h"

#include <algorithm>
#include <cstring>

namespace zsim {

StatusRecord MakeStatusRecord(const StatusScenario& status) {
    // Value-initialised, so the unused fields and the tail of prvName start as zeros.
    StatusRecord record{};
    record.sysMode = status.sysMode;
    record.rfMode = status.rfMode;
    record.state = status.state;
    record.callState = status.callState;
    // Cast to 16 bits and stored low byte first; a count of 300 gives 0x2C, 0x01.
    record.newSmsCount.Set(static_cast<uint16_t>(status.newSmsCount));
    record.roamState = status.roamState;
    record.srvStatus = status.srvStatus;
    record.wcdmaRssi = status.rssi;
    record.dataState = status.dataState;
    std::copy(status.onsRecord.begin(), status.onsRecord.end(), record.onsRecord);
    // Always leaves at least the last byte zero.
    std::memcpy(record.prvName, status.prvName.data(),
                std::min(status.prvName.size(), sizeof record.prvName - 1));
    record.anyRegToSim = status.anyRegToSim;
    record.anyInputFailToSim = status.anyInputFailToSim;
    record.anyCauseErr = status.anyCauseErr;
    record.notRegToSim = status.notRegToSim;
    return record;
}

std::vector<uint8_t> StatusRecordBytes(const StatusRecord& record) {
    // The record is packed and holds only bytes, so its memory is the reply layout itself, all 46
    // bytes.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(bytes, bytes + sizeof record);
}

}  // namespace zsim
