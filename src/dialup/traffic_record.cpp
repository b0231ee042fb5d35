/*
 * Builds, encodes, decodes and sums the 24-byte traffic records, copying each record byte for byte
 * between memory and its file image.
 */
#include "dialup/traffic_record.h"

#include <cstring>

namespace dialup {

TrafficRecord MakeRecord(const ConnectionCounters& counters, int64_t now) {
    TrafficRecord record;
    record.writtenAt = now;
    record.reserved = 0;
    record.durationMs = counters.durationMs;
    record.bytesSent = counters.bytesSent;
    record.bytesReceived = counters.bytesReceived;
    return record;
}

std::string EncodeRecord(const TrafficRecord& record) {
    std::string bytes(kTrafficRecordSize, '\0');
    std::memcpy(bytes.data(), &record, kTrafficRecordSize);
    return bytes;
}

std::vector<TrafficRecord> DecodeRecords(std::string_view bytes) {
    // Integer division drops a torn tail: 50 bytes give two records, and the last 2 bytes are
    // ignored.
    std::vector<TrafficRecord> records(bytes.size() / kTrafficRecordSize);
    if (!records.empty())
        std::memcpy(records.data(), bytes.data(), records.size() * kTrafficRecordSize);
    return records;
}

uint32_t SumReceived(const std::vector<TrafficRecord>& records) {
    uint32_t sum = 0;
    // The uint32_t sum wraps silently: 0xFFFFFFF0 plus 0x20 gives 0x10.
    for (const TrafficRecord& r : records) sum += r.bytesReceived;
    return sum;
}

uint32_t SumSent(const std::vector<TrafficRecord>& records) {
    uint32_t sum = 0;
    for (const TrafficRecord& r : records) sum += r.bytesSent;
    return sum;
}

uint32_t SumReceivedSince(const std::vector<TrafficRecord>& records, int64_t now) {
    uint32_t sum = 0;
    for (const TrafficRecord& r : records)
        if (r.writtenAt > now - kMonthWindowSeconds) sum += r.bytesReceived;
    return sum;
}

}  // namespace dialup
