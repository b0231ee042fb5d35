// The traffic files ("PacketF.dat" and the others), which a crash may have
// torn and anyone with the program folder may have written: only whole
// records are read, each encodes back to the bytes it came from, and the
// sums add up the records read (wrapping as the counters do).
//
// Input: the clock's time for the month window (four bytes, seconds since
// 1970), then the file bytes.
#include <string>
#include <string_view>
#include <vector>

#include "dialup/traffic_record.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::InputReader input(data, size);
    uint32_t seconds = input.Le16();
    seconds |= static_cast<uint32_t>(input.Le16()) << 16;
    const int64_t now = seconds;
    const std::string_view bytes = input.Rest();

    const std::vector<dialup::TrafficRecord> records = dialup::DecodeRecords(bytes);
    FUZZ_CHECK(records.size() == bytes.size() / dialup::kTrafficRecordSize);

    std::string encoded;
    uint32_t received = 0, sent = 0, month = 0;
    for (const dialup::TrafficRecord& r : records) {
        encoded += dialup::EncodeRecord(r);
        received += r.bytesReceived;
        sent += r.bytesSent;
    }
    FUZZ_CHECK(encoded == bytes.substr(0, encoded.size()));
    FUZZ_CHECK(dialup::SumReceived(records) == received);
    FUZZ_CHECK(dialup::SumSent(records) == sent);

    // The month window holds at most what the whole file holds, and a
    // record older than the window never counts.
    for (const dialup::TrafficRecord& r : records)
        if (r.writtenAt > now - dialup::kMonthWindowSeconds) month += r.bytesReceived;
    FUZZ_CHECK(dialup::SumReceivedSince(records, now) == month);
    return 0;
}
