// The traffic files' record: 24 bytes, little-endian, no header, records
// back to back. Encoding and decoding are kept apart from the file I/O.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dialup {

#pragma pack(push, 1)
struct TrafficRecord {
    int64_t writtenAt = 0;  // seconds since 1970-01-01 00:00 UTC
    uint32_t reserved = 0;  // always 0
    uint32_t durationMs = 0;
    uint32_t bytesSent = 0;
    uint32_t bytesReceived = 0;
};
#pragma pack(pop)
static_assert(sizeof(TrafficRecord) == 24, "the traffic record is 24 bytes on disk");
// The record is copied to and from the file as it lies in memory.
static_assert(std::endian::native == std::endian::little, "traffic files are little-endian");

inline constexpr size_t kTrafficRecordSize = sizeof(TrafficRecord);

// What a connection has counted so far (the statistics of one tick).
struct ConnectionCounters {
    uint32_t bytesReceived = 0;
    uint32_t bytesSent = 0;
    uint32_t durationMs = 0;
};

TrafficRecord MakeRecord(const ConnectionCounters& counters, int64_t now);
std::string EncodeRecord(const TrafficRecord& record);

// The whole records of `bytes`; a torn tail (fewer than 24 bytes) is left out.
std::vector<TrafficRecord> DecodeRecords(std::string_view bytes);

// Sums wrap at 2^32, as the counters they add up do.
uint32_t SumReceived(const std::vector<TrafficRecord>& records);
uint32_t SumSent(const std::vector<TrafficRecord>& records);

// The month window: records written later than `now` minus 30 days. A
// record exactly 30 days old is outside.
inline constexpr int64_t kMonthWindowSeconds = 2592000;
uint32_t SumReceivedSince(const std::vector<TrafficRecord>& records, int64_t now);

}  // namespace dialup
