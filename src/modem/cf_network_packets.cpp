/*
 * Builds and reads the network search and selection packets. ToListRecord turns a stored byte copy
 * of a search result into its layout, ListedEntries bounds it to the entries it really holds, and
 * the entry chosen from it feeds MakeManualSelection. DigitsText turns an entry's digits into
 * display text.
 */
#include "modem/cf_network_packets.h"

#include <algorithm>
#include <cstring>

namespace modem::cf_network {

PlmnListRecord ToListRecord(const std::array<uint8_t, kPlmnListRecordSize>& bytes) {
    PlmnListRecord list{};
    // A plain byte copy works because the packed record's size equals kPlmnListRecordSize, as the
    // header asserts.
    std::memcpy(&list, bytes.data(), sizeof list);
    return list;
}

std::vector<PlmnEntry> ListedEntries(const PlmnListRecord& list) {
    // The modem's 32-bit count can exceed the array, so it is capped at five.
    const size_t count = std::min<size_t>(list.Count(), kPlmnEntries);
    return std::vector<PlmnEntry>(list.entries, list.entries + count);
}

bool MakeManualSelection(uint8_t mode, const PlmnListRecord& list, uint8_t index,
                         SelectionRequest& request) {
    // The index is checked against the five slots, not against the list's count, so an unlisted
    // but in-range slot can be chosen.
    if (index >= kPlmnEntries) return false;
    const PlmnEntry& entry = list.entries[index];
    request = SelectionRequest{};
    request.header = MakeRequest(kSubSelect);
    request.mode = mode;
    request.lead = kManualMarker;
    std::copy(std::begin(entry.country), std::end(entry.country), request.country);
    std::copy(std::begin(entry.network), std::end(entry.network), request.network);
    request.trail = kManualMarker;
    return true;
}

SelectionRequest MakeAutomaticSelection(uint8_t mode) {
    SelectionRequest request{};
    request.header = MakeRequest(kSubSelect);
    // Unlike a manual choice, every byte here is an ASCII digit; mode 1 is sent as '1'.
    request.mode = static_cast<uint8_t>('0' + mode);
    request.lead = '0';
    std::fill(std::begin(request.country), std::end(request.country), '0');
    std::fill(std::begin(request.network), std::end(request.network), '0');
    request.trail = '0';
    return request;
}

std::string DigitsText(const PlmnEntry& entry) {
    std::string text;
    for (const uint8_t* slots : {entry.country, entry.network})
        for (int i = 0; i < 3; ++i) text += slots[i] <= 9 ? static_cast<char>('0' + slots[i]) : ' ';
    return text;
}

}  // namespace modem::cf_network
