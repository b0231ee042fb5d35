/*
 * Builds the text the USIM file page shows from the kept file images. Each function copies the
 * image into its record struct and reads that copy. Every count taken from the card is clamped to
 * the record's array size before indexing. Digit slots go through DigitSlotText, and nothing here
 * writes an image.
 */
#include "modem/usim_file_views.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "modem/d2_packets.h"
#include "modem/le_bytes.h"
#include "modem/usim_service_names.h"

namespace modem::usim_files {

namespace {

constexpr uint8_t kNoDigit = 0x0F;
constexpr uint8_t kUnusedByte = 0xFF;

template <typename Record, size_t N>
Record RecordOf(const std::array<uint8_t, N>& image) {
    static_assert(sizeof(Record) == N);
    Record record;
    std::memcpy(&record, image.data(), N);
    return record;
}

// Example: slots 4, 5, 0, 0, 1, 0x0F give "45001 ".
std::string SlotsText(const uint8_t (&digits)[d2::kPlmnDigitSlots]) {
    std::string text;
    for (uint8_t slot : digits) text.push_back(DigitSlotText(slot));
    return text;
}

}  // namespace

const char* AccessTechnologyName(uint16_t technology) {
    switch (technology) {
        case kGsm:
            return kAccessTechnologyNames[0];
        case kGsmCompact:
            return kAccessTechnologyNames[1];
        case kUmts:
            return kAccessTechnologyNames[2];
        default:
            return "Unknown";
    }
}

uint16_t AccessTechnologyOfEntry(int entry) {
    constexpr std::array<uint16_t, 3> kValues = {kGsm, kGsmCompact, kUmts};
    // A negative or past-the-end entry gives 0.
    if (entry < 0 || entry >= static_cast<int>(kValues.size())) return 0;
    return kValues[static_cast<size_t>(entry)];
}

char DigitSlotText(uint8_t slot) {
    if (slot <= 9) return static_cast<char>('0' + slot);
    if (slot == kNoDigit || slot == kUnusedByte) return ' ';
    return '?';
}

std::vector<std::string> PlmnActLines(const PlmnActImage& image) {
    const auto record = RecordOf<d2::PlmnActRecord>(image);
    // The card's count may exceed the array, and the min keeps the loop inside the entries.
    const size_t count = std::min<size_t>(record.count, d2::kPlmnActEntries);
    std::vector<std::string> lines;
    for (size_t i = 0; i < count; ++i) {
        const d2::PlmnActEntry& entry = record.entries[i];
        const uint16_t technology = LoadLe16(entry.accessTechnology);
        // A skipped entry is left out but still counted, so the list can have fewer lines than
        // count, and a line's position can differ from its entry's index.
        if (technology == kSkippedAccessTechnology) continue;
        lines.push_back(std::string(AccessTechnologyName(technology)) + ":" +
                        SlotsText(entry.digits));
    }
    return lines;
}

std::string MessageCentreText(const SmspImage& image) {
    const auto record = RecordOf<d2::SmspRecord>(image);
    std::string text;
    // The '+' comes from the type byte, not from the address, matching StoreMessageCentre, which
    // strips it before storing.
    if (record.typeOfNumber == d2::kInternationalNumber) text = "+";
    for (uint8_t byte : record.address) {
        // The zero fill after the digits stops the loop; with no such byte, the whole address
        // field is read.
        if (byte < 0x20 || byte == kUnusedByte) break;
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

std::vector<ServiceLine> ServiceTableLines(const ServiceTableImage& image) {
    const auto record = RecordOf<d2::ServiceTableRecord>(image);
    const size_t count = std::min<size_t>(record.count, d2::kServiceTableBytes);
    std::vector<ServiceLine> lines;
    for (size_t i = 0; i < count; ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            // Services are numbered from 1, bit 0 first: byte 1, bit 2 is service 11.
            const int service = static_cast<int>(8 * i) + bit + 1;
            // The return ends both loops once the last listed service has been passed.
            if (service > kLastListedService) return lines;
            const bool enabled = (record.table[i] >> bit) & 1;
            lines.push_back({service, std::string(ServiceName(service)) + " : " +
                                          (enabled ? "Enable" : "Disable")});
        }
    }
    return lines;
}

std::vector<std::string> FplmnLines(const FplmnImage& image) {
    const auto record = RecordOf<d2::FplmnRecord>(image);
    // The forbidden list's count is a 32-bit little-endian field, clamped like the other counts.
    const uint32_t count = std::min<uint32_t>(LoadLe32(record.count), d2::kFplmnEntries);
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < count; ++i) {
        char head[32];
        // i + 1 numbers the lines from 1, and the 32-byte buffer holds the prefix plus any 32-bit
        // number.
        std::snprintf(head, sizeof head, "EF fplmn %u", i + 1);
        lines.push_back(std::string(head) + ", " + SlotsText(record.entries[i].digits));
    }
    return lines;
}

}  // namespace modem::usim_files
