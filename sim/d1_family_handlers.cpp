/*
 * Serves the phone-book family for two books, chosen by selector 1 or 9, or by tag 0xFF01 on
 * reads. Each book is a map from slot number to entry. Info resets a shared read cursor. Each Read
 * then hands out up to `count` entries with slots above the cursor and moves the cursor on, so a
 * full listing is Info followed by Reads until one comes back empty. Write and Delete change a
 * book inside ScenarioState::Modify and refuse bad selectors, slots, lengths or missing entries.
 */
#include "d1_family_handlers.h"

#include "reply_bytes.h"

namespace zsim {

namespace {

constexpr uint8_t kSelectorUsim = 1;
constexpr uint8_t kSelectorSecond = 9;
constexpr uint16_t kTagUsim = 0xFF01;
constexpr uint8_t kMarkedName = 0x80;
constexpr size_t kEntrySize = 105;

// Little-endian: bytes 01 00 00 00 give 1.
uint32_t ReadU32(std::span<const uint8_t> bytes, size_t offset) {
    return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

DiagReply Refused() {
    return DiagReply{kStatusRefused, {}};
}

// Any selector other than USIM maps to the second book. Callers reject unknown selectors before
// calling this.
std::map<uint32_t, PhoneBookEntry>& BookOf(ScenarioData& data, bool usim) {
    return usim ? data.stores.usimBook : data.stores.secondBook;
}

uint16_t SlotsOf(const ScenarioData& data, bool usim) {
    return usim ? data.phoneBook.usimSlots : data.phoneBook.secondSlots;
}

// The information starts a new read from the first slot.
std::optional<DiagReply> AnswerInfo(const DiagRequest& request, ScenarioState& state) {
    if (request.payload.size() < 3) return Refused();
    const uint8_t selector = request.payload[0];
    if (selector != kSelectorUsim && selector != kSelectorSecond) return Refused();
    const bool usim = selector == kSelectorUsim;
    ReplyBytes out;
    state.Modify([&](ScenarioData& data) {
        // A cursor of 0 makes the next Read start from the lowest slot, since slots start at 1 and
        // upper_bound(0) is strictly after it.
        data.stores.readCursor = 0;
        out.U16(SlotsOf(data, usim))
            .U16(static_cast<uint16_t>(BookOf(data, usim).size()))
            .U16(data.phoneBook.maxNameLength);
    });
    return DiagReply{kStatusAccepted, out.Take()};
}

// The next `count` entries after the cursor, in slot order.
std::optional<DiagReply> AnswerRead(const DiagRequest& request, ScenarioState& state) {
    if (request.payload.size() < 3) return Refused();
    // Any tag other than 0xFF01 reads the second book. The cursor itself is shared between the two
    // books.
    const bool usim = ReadU16(request.payload, 0) == kTagUsim;
    const uint8_t count = request.payload[2];
    ReplyBytes out;
    state.Modify([&](ScenarioData& data) {
        const auto& book = BookOf(data, usim);
        int given = 0;
        // For example, with slots {1, 4, 7}, cursor 0 and count 2, this sends slots 1 and 4 and
        // leaves the cursor at 4; the next Read gives 7. A count of 0 sends nothing.
        for (auto it = book.upper_bound(data.stores.readCursor); it != book.end() && given < count;
             ++it, ++given) {
            const PhoneBookEntry& e = it->second;
            out.U8(0);
            // The 32-bit slot goes out as its low 16 bits, then its high 16 bits.
            out.U16(static_cast<uint16_t>(it->first & 0xFFFF))
                .U16(static_cast<uint16_t>(it->first >> 16));
            out.U8(static_cast<uint8_t>(e.number.size())).Text(e.number, kPbDialField);
            std::vector<uint8_t> name = e.name;
            name.resize(kPbNameField, 0);
            // The length sent is the stored name's size, a marker byte included, while the name
            // bytes are zero-padded to kPbNameField.
            const size_t textLength = e.name.size();
            out.U8(static_cast<uint8_t>(textLength)).Raw(name).U8(e.numberType);
            data.stores.readCursor = it->first;
        }
    });
    return DiagReply{kStatusAccepted, out.Take()};
}

std::optional<DiagReply> AnswerWrite(const DiagRequest& request, ScenarioState& state) {
    // The fixed layout is: selector at 0, slot at 1–4, dial length at 5, number at 6–37, name
    // length at 38, name at 39–103 and number type at 104. That totals kEntrySize, 105.
    if (request.payload.size() < kEntrySize) return Refused();
    const auto p = request.payload;
    const uint8_t selector = p[0];
    const uint32_t slot = ReadU32(p, 1);
    const uint8_t dialLength = p[5];
    const uint8_t nameLength = p[38];
    if ((selector != kSelectorUsim && selector != kSelectorSecond) || dialLength > kPbDialField ||
        nameLength > kPbNameField)
        return Refused();
    PhoneBookEntry e;
    e.number.assign(reinterpret_cast<const char*>(p.data() + 6), dialLength);
    e.name.assign(p.begin() + 39, p.begin() + 39 + nameLength);
    e.numberType = p[104];
    const bool usim = selector == kSelectorUsim;
    bool done = false;
    state.Modify([&](ScenarioData& data) {
        // A leading kMarkedName byte does not count against maxNameLength. For example, a 0x80
        // byte plus 10 characters counts as 10.
        const size_t text = e.name.size() - (!e.name.empty() && e.name[0] == kMarkedName ? 1 : 0);
        if (slot < 1 || slot > SlotsOf(data, usim) || text > data.phoneBook.maxNameLength) return;
        // Writing to an occupied slot replaces its entry.
        BookOf(data, usim)[slot] = e;
        done = true;
    });
    return done ? DiagReply{} : Refused();
}

std::optional<DiagReply> AnswerDelete(const DiagRequest& request, ScenarioState& state) {
    if (request.payload.size() < 5) return Refused();
    const uint8_t selector = request.payload[0];
    const uint32_t slot = ReadU32(request.payload, 1);
    if (selector != kSelectorUsim && selector != kSelectorSecond) return Refused();
    bool done = false;
    state.Modify([&](ScenarioData& data) {
        // Deleting an empty slot is refused.
        done = BookOf(data, selector == kSelectorUsim).erase(slot) > 0;
    });
    return done ? DiagReply{} : Refused();
}

}  // namespace

void RegisterD1FamilyHandlers(DiagHandlerTable& table) {
    table.Register(kFamilyD1, kD1Info, AnswerInfo);
    table.Register(kFamilyD1, kD1Write, AnswerWrite);
    table.Register(kFamilyD1, kD1Read, AnswerRead);
    table.Register(kFamilyD1, kD1Delete, AnswerDelete);
}

}  // namespace zsim
