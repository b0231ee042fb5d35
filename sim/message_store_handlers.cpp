// Family 0xD0, the message stores: list, read one, write, set tag, delete
// one, delete a store, submit and the submission result.
#include <chrono>

#include "d0_family_handlers.h"
#include "reply_bytes.h"

namespace zsim {

namespace {

// Storage codes carried in requests. Any other value makes StoreOf return null, and the request is
// refused.
constexpr uint32_t kStorageUsim = 2;
constexpr uint32_t kStorageModem = 3;
constexpr size_t kNumberField = 36;
constexpr size_t kUserDataField = 255;
// Statuses of a write the program tells the user about.
constexpr uint16_t kStatusSentBoxFull = 0xD0;
constexpr uint16_t kStatusUsimFull = 0xD2;
// The report of a refused submission.
constexpr uint16_t kReportRefused = 1;
constexpr uint16_t kCauseRefused = 38;

// Little-endian: bytes 01 02 00 00 give 0x0201. Callers check the payload length first.
uint32_t ReadU32(std::span<const uint8_t> bytes, size_t offset) {
    return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

// Writes the low half, then the high half, each through U16, and returns `out` so calls can be
// chained.
ReplyBytes& U32(ReplyBytes& out, uint32_t value) {
    return out.U16(static_cast<uint16_t>(value & 0xFFFF)).U16(static_cast<uint16_t>(value >> 16));
}

// Monotonic milliseconds, so changing the wall clock does not move the submission result's due
// time.
uint64_t SteadyMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

std::map<uint32_t, StoredMessage>* StoreOf(ScenarioData& data, uint32_t storage) {
    if (storage == kStorageUsim) return &data.stores.usim;
    if (storage == kStorageModem) return &data.stores.modem;
    return nullptr;
}

// Any storage other than USIM gives the modem's limit. Callers have already rejected unknown
// storage through StoreOf.
uint32_t SlotsOf(const ScenarioData& data, uint32_t storage) {
    return storage == kStorageUsim ? data.sms.usimSlots : data.sms.modemSlots;
}

DiagReply Refused() {
    return DiagReply{kStatusRefused, {}};
}

// The payload is a u32 storage code. The reply is a u32 count followed by (slot, tag) pairs in
// ascending slot order.
std::optional<DiagReply> AnswerList(const DiagRequest& request, ScenarioState& state) {
    if (request.payload.size() < 4) return Refused();
    const uint32_t storage = ReadU32(request.payload, 0);
    std::optional<DiagReply> reply;
    state.Modify([&](ScenarioData& data) {
        const auto* store = StoreOf(data, storage);
        if (!store) return;
        ReplyBytes out;
        U32(out, static_cast<uint32_t>(store->size()));
        // The inner U32 returns `out`, so each entry is written as slot then tag.
        for (const auto& [slot, message] : *store) U32(U32(out, slot), message.tag);
        reply = DiagReply{kStatusAccepted, out.Take()};
    });
    // An unknown storage code leaves `reply` empty and gives a refusal.
    return reply ? reply : Refused();
}

// The payload is a u32 slot and a u32 storage code. A missing slot is refused, and so is the modem
// slot named by unreadableSlot. That comparison is made in int64, so a negative unreadableSlot
// matches no slot.
std::optional<DiagReply> AnswerReadOne(const DiagRequest& request, ScenarioState& state) {
    if (request.payload.size() < 8) return Refused();
    const uint32_t slot = ReadU32(request.payload, 0);
    const uint32_t storage = ReadU32(request.payload, 4);
    std::optional<DiagReply> reply;
    state.Modify([&](ScenarioData& data) {
        const auto* store = StoreOf(data, storage);
        if (!store || !store->contains(slot)) return;
        if (storage == kStorageModem && static_cast<int64_t>(slot) == data.sms.unreadableSlot)
            return;
        const StoredMessage& m = store->at(slot);
        ReplyBytes out;
        // Reply layout: u32 0, u32 time, the encoding, two zero bytes, the callback length, a u16
        // user data length, an empty 36-wide text field, the callback in a 36-wide field, the user
        // data zero-padded to 255 bytes, then the page index, max page and page count.
        U32(out, 0);
        U32(out, m.time);
        out.U8(m.encoding).U8(0).U8(0).U8(static_cast<uint8_t>(m.callback.size()));
        out.U16(static_cast<uint16_t>(m.userData.size()));
        out.Text("", kNumberField);
        out.Text(m.callback, kNumberField);
        std::vector<uint8_t> userData = m.userData;
        userData.resize(kUserDataField, 0);
        out.Raw(userData);
        out.U16(m.pageIndex).U16(m.maxPage).U16(m.pageCount);
        reply = DiagReply{kStatusAccepted, out.Take()};
    });
    return reply ? reply : Refused();
}

// The count the status reply gives: the unread messages of the modem's
// own memory.
void RecountNew(ScenarioData& data) {
    int16_t unread = 0;
    // Only tag 2 counts as unread.
    for (const auto& [slot, message] : data.stores.modem)
        if (message.tag == 2) ++unread;
    data.status.newSmsCount = unread;
}

// Record offsets: slot at 0, tag at 4, storage at 8, encoding at 12, number length at 13, u16 user
// data length at 14, number text at 16, user data at 52, page index, max page and page count at
// 309, 311 and 313, and time at 315.
std::optional<DiagReply> AnswerWrite(const DiagRequest& request, ScenarioState& state) {
    constexpr size_t kRecord = 319;
    if (request.payload.size() < kRecord) return Refused();
    const auto p = request.payload;
    const uint32_t slot = ReadU32(p, 0);
    const uint8_t destLength = p[13];
    const uint16_t userDataLength = ReadU16(p, 14);
    // Both lengths are checked before copying, so neither copy runs past its field in the record.
    if (destLength > kNumberField || userDataLength > kUserDataField) return Refused();
    StoredMessage m;
    m.tag = ReadU32(p, 4);
    const uint32_t storage = ReadU32(p, 8);
    m.encoding = p[12];
    m.callback.assign(reinterpret_cast<const char*>(p.data() + 16), destLength);
    m.userData.assign(p.begin() + 52, p.begin() + 52 + userDataLength);
    m.pageIndex = ReadU16(p, 309);
    m.maxPage = ReadU16(p, 311);
    m.pageCount = ReadU16(p, 313);
    m.time = ReadU32(p, 315);
    uint16_t status = kStatusAccepted;
    state.Modify([&](ScenarioData& data) {
        auto* store = StoreOf(data, storage);
        if (!store) {
            status = kStatusRefused;
            return;
        }
        // A slot at or past the limit is always refused. Below the limit, a used slot can always
        // be overwritten, but a new slot is refused once the store holds as many messages as it
        // has slots. With 10 slots, slot 10 is refused, and slot 3 is accepted if it already
        // exists even when 10 are stored.
        const bool full = store->size() >= SlotsOf(data, storage) && !store->contains(slot);
        if (full || slot >= SlotsOf(data, storage)) {
            // The status tells which store is full: the USIM, or the sent box for the modem store.
            status = storage == kStorageUsim ? kStatusUsimFull : kStatusSentBoxFull;
            return;
        }
        (*store)[slot] = m;
        if (storage == kStorageModem) RecountNew(data);
    });
    return DiagReply{status, {}};
}

// The payload is slot, storage and tag. Only an existing slot gets the new tag; otherwise the
// request is refused.
std::optional<DiagReply> AnswerSetTag(const DiagRequest& request, ScenarioState& state) {
    if (request.payload.size() < 12) return Refused();
    const uint32_t slot = ReadU32(request.payload, 0);
    const uint32_t storage = ReadU32(request.payload, 4);
    const uint32_t tag = ReadU32(request.payload, 8);
    bool done = false;
    state.Modify([&](ScenarioData& data) {
        auto* store = StoreOf(data, storage);
        if (!store || !store->contains(slot)) return;
        (*store)[slot].tag = tag;
        if (storage == kStorageModem) RecountNew(data);
        done = true;
    });
    return done ? DiagReply{} : Refused();
}

std::optional<DiagReply> AnswerDeleteOne(const DiagRequest& request, ScenarioState& state) {
    if (request.payload.size() < 8) return Refused();
    const uint32_t slot = ReadU32(request.payload, 0);
    const uint32_t storage = ReadU32(request.payload, 4);
    bool done = false;
    state.Modify([&](ScenarioData& data) {
        auto* store = StoreOf(data, storage);
        // erase returning 0 means the slot was empty, which is refused.
        if (!store || store->erase(slot) == 0) return;
        if (storage == kStorageModem) RecountNew(data);
        done = true;
    });
    return done ? DiagReply{} : Refused();
}

// Selector 1 empties the received messages of the modem's memory, 2 the
// others.
std::optional<DiagReply> AnswerDeleteStore(const DiagRequest& request, ScenarioState& state) {
    if (request.payload.size() < 5) return Refused();
    const uint32_t storage = ReadU32(request.payload, 0);
    const uint8_t selector = request.payload[4];
    // Only the modem store can be emptied this way.
    if (storage != kStorageModem || (selector != 1 && selector != 2)) return Refused();
    state.Modify([&](ScenarioData& data) {
        std::erase_if(data.stores.modem, [&](const auto& entry) {
            // Tags 1 and 2 are what counts as received.
            const bool received = entry.second.tag == 1 || entry.second.tag == 2;
            return received == (selector == 1);
        });
        // Recounted because the removed messages may have been unread; after selector 1 no tag-2
        // message is left, so the count becomes 0.
        RecountNew(data);
    });
    return DiagReply{};
}

// Payload offsets: encoding at 0, destination length at 1, u16 user data length at 2, destination
// at 4, user data at 40, callback length at 303, callback at 304. An empty destination is refused.
std::optional<DiagReply> AnswerSubmit(const DiagRequest& request, ScenarioState& state) {
    constexpr size_t kPayload = 340;
    if (request.payload.size() < kPayload) return Refused();
    const auto p = request.payload;
    const uint8_t destLength = p[1];
    const uint16_t userDataLength = ReadU16(p, 2);
    const uint8_t callbackLength = p[303];
    if (destLength == 0 || destLength > kNumberField || userDataLength > kUserDataField ||
        callbackLength > kNumberField)
        return Refused();
    Submission s;
    s.encoding = p[0];
    s.destination.assign(reinterpret_cast<const char*>(p.data() + 4), destLength);
    s.userData.assign(p.begin() + 40, p.begin() + 40 + userDataLength);
    s.callback.assign(reinterpret_cast<const char*>(p.data() + 304), callbackLength);
    state.Modify([&](ScenarioData& data) {
        // Each submission is recorded. A second submission before the result is read moves the due
        // time, and only one result is then given for both.
        data.stores.submitted.push_back(s);
        data.stores.resultDueMs = SteadyMs() + static_cast<uint64_t>(data.sms.submitDelayMs);
    });
    return DiagReply{};
}

// Available once the delay has passed; the result is given once.
std::optional<DiagReply> AnswerSubmissionResult(const DiagRequest&, ScenarioState& state) {
    uint8_t available = 0;
    uint16_t report = 0;
    uint16_t cause = 0;
    state.Modify([&](ScenarioData& data) {
        // With no due time, or before it, `available` stays 0 and report and cause stay 0. A
        // result that is read clears the due time.
        if (!data.stores.resultDueMs || SteadyMs() < *data.stores.resultDueMs) return;
        data.stores.resultDueMs.reset();
        available = 1;
        // The submission is refused when the scenario's outcome says so, or when the latest
        // destination equals refusedDestination; an empty refusedDestination matches none.
        const bool refusedHere =
            !data.sms.refusedDestination.empty() && !data.stores.submitted.empty() &&
            data.stores.submitted.back().destination == data.sms.refusedDestination;
        if (data.sms.submitOutcome == SubmitOutcome::Refused || refusedHere) {
            report = kReportRefused;
            cause = kCauseRefused;
        }
    });
    ReplyBytes out;
    // Reply: the availability byte, the report, a u16 0, then the cause.
    out.U8(available).U16(report).U16(0).U16(cause);
    return DiagReply{kStatusAccepted, out.Take()};
}

}  // namespace

// Binds each D0 sub-command to the handler that answers it.
void RegisterMessageStoreHandlers(DiagHandlerTable& table) {
    table.Register(kFamilyD0, kD0Submit, AnswerSubmit);
    table.Register(kFamilyD0, kD0Write, AnswerWrite);
    table.Register(kFamilyD0, kD0DeleteOne, AnswerDeleteOne);
    table.Register(kFamilyD0, kD0DeleteStore, AnswerDeleteStore);
    table.Register(kFamilyD0, kD0List, AnswerList);
    table.Register(kFamilyD0, kD0SetTag, AnswerSetTag);
    table.Register(kFamilyD0, kD0ReadOne, AnswerReadOne);
    table.Register(kFamilyD0, kD0SubmissionResult, AnswerSubmissionResult);
}

}  // namespace zsim
