// The four traffic files in the program folder: every finished connection
// ("PacketF.dat" total, "PacketM.dat" month, "PacketL.dat" last) and the
// connection in progress ("PacketR.dat"), so that a crash still counts.
//
// Written so that a crash never leaves a torn record: a record is appended
// with one write and synced when a connection ends, a torn tail left by an
// older writer is cut off before the next append, and the progress file is
// replaced atomically on every tick. File errors while writing are not
// reported; a missing or unreadable file reads as empty.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "dialup/traffic_record.h"

namespace dialup {

inline constexpr const char* kTotalFile = "PacketF.dat";
inline constexpr const char* kMonthFile = "PacketM.dat";
inline constexpr const char* kLastFile = "PacketL.dat";
inline constexpr const char* kProgressFile = "PacketR.dat";

class TrafficFiles {
  public:
    // Seconds since 1970-01-01 00:00 UTC.
    using Clock = std::function<int64_t()>;

    explicit TrafficFiles(std::filesystem::path programFolder, Clock clock = SystemClock);

    // The connection in progress, stamped now; replaces "PacketR.dat".
    void SaveProgress(const ConnectionCounters& counters) const;
    // A finished connection, stamped now; appended to the total, month and
    // last files in that order and synced.
    void RecordConnection(const ConnectionCounters& counters) const;
    void DeleteProgress() const;
    // A connection interrupted by a crash: when the progress file received
    // anything, its last record becomes a finished connection stamped now.
    // The progress file is deleted either way.
    void RecoverProgress() const;

    uint32_t TotalReceived() const;
    uint32_t TotalSent() const;
    uint32_t MonthReceived() const;
    uint32_t LastReceived() const;
    void ResetTotal() const;
    void ResetMonth() const;

    std::filesystem::path PathOf(const char* file) const { return folder_ / file; }
    static int64_t SystemClock();

  private:
    // The whole records of a file; nothing when it cannot be read.
    std::optional<std::vector<TrafficRecord>> ReadRecords(const char* file) const;
    void Append(const char* file, const TrafficRecord& record) const;

    std::filesystem::path folder_;
    Clock clock_;
};

}  // namespace dialup
