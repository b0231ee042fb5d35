/*
 * Answers the non-volatile item family of diagnostic requests. A read or a write names an item by
 * its two-byte little-endian number, and the fixed table gives that item's size. Values are kept
 * in the scenario state's nvItems map, so a write is seen by later reads. RegisterNvFamilyHandlers
 * must run on the handler table before requests arrive.
 */
#include "nv_family_handlers.h"

#include <algorithm>

#include "reply_bytes.h"

namespace zsim {

namespace {

struct NvItemRow {
    uint16_t item;
    uint8_t size;
};

// The items the modem has, with their sizes.
constexpr NvItemRow kNvItems[] = {
    {723, 93}, {737, 93}, {738, 62}, {739, 62}, {850, 3},  {880, 1},   {881, 1},
    {882, 1},  {3524, 4}, {3525, 1}, {3649, 1}, {4118, 1}, {16581, 1},
};

constexpr size_t kItemField = 2;  // the item number before the value

// Payload: item number, then (in a write) the value. An item the modem
// does not have is refused.
std::optional<DiagReply> AnswerRead(const DiagRequest& request, ScenarioState& state) {
    // Fewer than two payload bytes leave no item number, so this refusal carries no data; once the
    // number is read, every reply echoes it.
    if (request.payload.size() < kItemField) return DiagReply{kStatusRefused, {}};
    const uint16_t item = ReadU16(request.payload, 0);
    const std::optional<size_t> size = NvItemSize(item);
    if (!size) return DiagReply{kStatusRefused, ReplyBytes().U16(item).Take()};
    // Starting from zeros means an item never written reads as its full size of zeros; a stored
    // value shorter than the size is padded with zeros, and a longer one is cut.
    std::vector<uint8_t> value(*size, 0);
    const NvItems items = state.Snapshot().nvItems;
    if (const auto stored = items.find(item); stored != items.end())
        std::copy_n(stored->second.begin(), std::min(stored->second.size(), value.size()),
                    value.begin());
    return DiagReply{kStatusAccepted, ReplyBytes().U16(item).Raw(value).Take()};
}

std::optional<DiagReply> AnswerWrite(const DiagRequest& request, ScenarioState& state) {
    if (request.payload.size() < kItemField) return DiagReply{kStatusRefused, {}};
    const uint16_t item = ReadU16(request.payload, 0);
    const std::optional<size_t> size = NvItemSize(item);
    // Example: item 850 has size 3, so the payload needs at least 5 bytes. Bytes past that are
    // ignored and only 3 are stored.
    if (!size || request.payload.size() < kItemField + *size)
        return DiagReply{kStatusRefused, ReplyBytes().U16(item).Take()};
    const auto value = request.payload.subspan(kItemField, *size);
    state.Modify([&](ScenarioData& data) {
        data.nvItems[item] = std::vector<uint8_t>(value.begin(), value.end());
    });
    return DiagReply{kStatusAccepted, ReplyBytes().U16(item).Take()};
}

}  // namespace

std::optional<size_t> NvItemSize(uint16_t item) {
    for (const NvItemRow& row : kNvItems)
        if (row.item == item) return row.size;
    return std::nullopt;
}

void RegisterNvFamilyHandlers(DiagHandlerTable& table) {
    table.Register(kFamilyNv, kNvRead, AnswerRead);
    table.Register(kFamilyNv, kNvWrite, AnswerWrite);
}

}  // namespace zsim
