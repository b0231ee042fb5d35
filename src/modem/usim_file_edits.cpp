/*
 * Edits the kept byte images of USIM files in place. Each edit copies the image into its record
 * struct, changes the record, then copies the record back, so the early returns leave the image
 * untouched. Digit codes are stored one character per slot, and the message centre's digits are
 * stored as characters.
 */
#include "modem/usim_file_edits.h"

#include <algorithm>
#include <cstring>

#include "modem/d2_packets.h"

namespace modem::usim_files {

namespace {

constexpr uint8_t kNoDigit = 0x0F;
constexpr uint8_t kUnusedByte = 0xFF;
constexpr size_t kCodeDigits = 3;

template <typename Record, size_t N>
Record RecordOf(const std::array<uint8_t, N>& image) {
    // The assert ties the image size to the record layout at compile time, so the memcpy of N
    // bytes fits both sides.
    static_assert(sizeof(Record) == N);
    Record record;
    std::memcpy(&record, image.data(), N);
    return record;
}

template <typename Record, size_t N>
void StoreRecord(const Record& record, std::array<uint8_t, N>& image) {
    static_assert(sizeof(Record) == N);
    std::memcpy(image.data(), &record, N);
}

void FillSlots(uint8_t* slots, std::string_view code) {
    for (size_t k = 0; k < kCodeDigits; ++k)
        slots[k] = code.size() > k ? static_cast<uint8_t>(code[k] - '0') : kNoDigit;
}

}  // namespace

AddOutcome AddPlmnActEntry(PlmnActImage& image, size_t listedLines, std::string_view mcc,
                           std::string_view mnc, uint16_t accessTechnology) {
    if (listedLines >= kMaxPlmnActLines) return AddOutcome::ListFull;
    if (mcc.empty() || mnc.empty()) return AddOutcome::CodeMissing;
    auto record = RecordOf<d2::PlmnActRecord>(image);
    // The caller's line count picks the slot: with 3 lines listed, the entry goes to index 3 and
    // the count becomes 4.
    d2::PlmnActEntry& entry = record.entries[listedLines];
    FillSlots(entry.digits, mcc);
    FillSlots(entry.digits + kCodeDigits, mnc);
    // The access technology is written low byte first.
    StoreLe16(entry.accessTechnology, accessTechnology);
    record.count = static_cast<uint8_t>(listedLines + 1);
    StoreRecord(record, image);
    return AddOutcome::Added;
}

bool DeletePlmnActEntry(PlmnActImage& image, size_t line) {
    if (line >= d2::kPlmnActEntries) return false;
    auto record = RecordOf<d2::PlmnActRecord>(image);
    // The deleted entry is set to 0xFF first, so the compaction loop drops it along with any other
    // unused entry.
    std::memset(&record.entries[line], kUnusedByte, sizeof record.entries[line]);
    d2::PlmnActRecord compacted;
    // Starting from all 0xFF leaves every slot after the kept entries looking unused.
    std::memset(&compacted, kUnusedByte, sizeof compacted);
    uint8_t kept = 0;
    for (const d2::PlmnActEntry& entry : record.entries)
        if (entry.digits[0] != kUnusedByte) compacted.entries[kept++] = entry;
    compacted.count = kept;
    StoreRecord(compacted, image);
    return true;
}

CentreOutcome StoreMessageCentre(SmspImage& image, std::string_view text) {
    const bool international = !text.empty() && text.front() == '+';
    // The '+' is removed before the length check, so the limit applies to the digits alone.
    if (international) text.remove_prefix(1);
    if (text.size() > d2::kMessageCentreDigits) return CentreOutcome::TooLong;
    auto record = RecordOf<d2::SmspRecord>(image);
    record.typeOfNumber = international ? d2::kInternationalNumber : d2::kUnknownNumber;
    record.addressSet = 1;
    record.typeSet = 1;
    record.length = static_cast<uint8_t>(text.size());
    std::memset(record.address, 0, sizeof record.address);
    std::copy(text.begin(), text.end(), record.address);
    StoreRecord(record, image);
    return CentreOutcome::Stored;
}

}  // namespace modem::usim_files
