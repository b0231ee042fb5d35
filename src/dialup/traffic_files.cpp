/*
 * Keeps the traffic record files in the program folder. While a connection runs, SaveProgress
 * rewrites the progress file with one record built from the counters and the clock. When the
 * connection ends, RecordConnection appends the same record to the total, month and last files.
 * RecoverProgress turns a progress file left over from an earlier run into such a record. The
 * read-side totals treat a missing or unreadable file as holding no records, so they return 0.
 */
#include "dialup/traffic_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "platform/atomic_file.h"

namespace dialup {

namespace {

constexpr unsigned kFileMode = 0644;

}  // namespace

TrafficFiles::TrafficFiles(std::filesystem::path programFolder, Clock clock)
    : folder_(std::move(programFolder)), clock_(std::move(clock)) {}

int64_t TrafficFiles::SystemClock() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<std::vector<TrafficRecord>> TrafficFiles::ReadRecords(const char* file) const {
    std::optional<std::string> bytes = platform::ReadWholeFile(PathOf(file));
    if (!bytes) return std::nullopt;
    return DecodeRecords(*bytes);
}

void TrafficFiles::Append(const char* file, const TrafficRecord& record) const {
    const std::filesystem::path path = PathOf(file);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kFileMode);
    if (fd < 0) return;
    // A record torn by a crash of an older writer would shift every record
    // after it; cut it off so the new one lands on a record boundary.
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        // Rounds the size down to whole records: with record size R, a file of 2R+3 bytes is cut
        // to 2R, and the new record then starts at offset 2R.
        off_t whole = st.st_size - st.st_size % static_cast<off_t>(kTrafficRecordSize);
        if (whole != st.st_size) (void)::ftruncate(fd, whole);
        // fsync runs only when both the seek and the full write succeeded; every failure here is
        // silent.
        if (::lseek(fd, whole, SEEK_SET) == whole && platform::WriteAll(fd, EncodeRecord(record)))
            (void)::fsync(fd);
    }
    ::close(fd);
}

void TrafficFiles::SaveProgress(const ConnectionCounters& counters) const {
    (void)platform::WriteFileAtomically(PathOf(kProgressFile),
                                        EncodeRecord(MakeRecord(counters, clock_())), kFileMode);
}

void TrafficFiles::RecordConnection(const ConnectionCounters& counters) const {
    // One record with one timestamp goes to all three files, so they stay consistent with each
    // other.
    const TrafficRecord record = MakeRecord(counters, clock_());
    Append(kTotalFile, record);
    Append(kMonthFile, record);
    Append(kLastFile, record);
}

void TrafficFiles::DeleteProgress() const {
    std::error_code ignored;
    std::filesystem::remove(PathOf(kProgressFile), ignored);
}

void TrafficFiles::RecoverProgress() const {
    // A missing file and a read error both leave nothing to recover.
    std::optional<std::vector<TrafficRecord>> records = ReadRecords(kProgressFile);
    // The file's last record is recorded only when the file is non-empty and its records' received
    // sum is not zero; the file is deleted in every case, so a second call records nothing.
    if (records && !records->empty() && SumReceived(*records) != 0) {
        const TrafficRecord& last = records->back();
        RecordConnection({last.bytesReceived, last.bytesSent, last.durationMs});
    }
    DeleteProgress();
}

uint32_t TrafficFiles::TotalReceived() const {
    return SumReceived(ReadRecords(kTotalFile).value_or(std::vector<TrafficRecord>{}));
}

uint32_t TrafficFiles::TotalSent() const {
    return SumSent(ReadRecords(kTotalFile).value_or(std::vector<TrafficRecord>{}));
}

uint32_t TrafficFiles::MonthReceived() const {
    return SumReceivedSince(ReadRecords(kMonthFile).value_or(std::vector<TrafficRecord>{}),
                            clock_());
}

uint32_t TrafficFiles::LastReceived() const {
    std::optional<std::vector<TrafficRecord>> records = ReadRecords(kLastFile);
    if (!records || records->empty()) return 0;
    // Only the last record counts; earlier connections in the file are ignored.
    return records->back().bytesReceived;
}

void TrafficFiles::ResetTotal() const {
    std::error_code ignored;
    std::filesystem::remove(PathOf(kTotalFile), ignored);
}

void TrafficFiles::ResetMonth() const {
    std::error_code ignored;
    std::filesystem::remove(PathOf(kMonthFile), ignored);
}

}  // namespace dialup
