/*
 * Runs the sub functions that read from or write to the modem's message and phone-book stores.
 * Each one turns its `data` word into the pointer it expects and returns SUB_BAD_ARGUMENT when
 * that pointer is null. It then sends one or more requests through message_exchange::Send and
 * turns the Outcome into a uint16_t code. A nonzero Outcome::result is a link failure and a
 * nonzero status is a refusal by the modem. Reads hand what they get to the caller's sink or call
 * object. Phone-book reads size themselves from the used-slot counts already stored in the
 * worker's records.
 */
#include "modem/message_store_commands.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "log/debug_log.h"
#include "modem/command_worker.h"
#include "modem/d0_packets.h"
#include "modem/message_calls.h"
#include "modem/message_exchange.h"
#include "modem/message_requests.h"
#include "modem/work_ids.h"

namespace modem {
namespace {

using message_exchange::Outcome;
using message_exchange::ReplyBuffer;
using message_exchange::Result;
using message_exchange::Send;

// Timeouts of single exchanges in milliseconds; the phone-book read also pauses
// kPhoneBookChunkPauseMs after each attempt and tries one chunk at most kPhoneBookReadAttempts
// times.
constexpr uint32_t kListTimeoutMs = 5000;
constexpr uint32_t kSlowTimeoutMs = 10000;
constexpr uint32_t kPhoneBookTimeoutMs = 6000;
constexpr uint32_t kPhoneBookChunkPauseMs = 300;
constexpr int kPhoneBookReadAttempts = 3;

// Information boxes that SmsWriteSubFunction shows for the two full-store write statuses.
constexpr const char* kSentBoxFull = "보낸편지함이 가득찼습니다.";
constexpr const char* kUsimFull = "USIM이 가득찼습니다.";

// Turns the opaque `data` word back into the caller's object; a zero word gives nullptr, which
// every sub function here checks first.
template <typename T>
T* Pointer(uintptr_t data) {
    return reinterpret_cast<T*>(data);
}

// Stops at the first zero byte or after `size` bytes, so a field filled to its end without a
// terminator is still read within its bounds.
std::string FieldText(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

// Same rule as FieldText, for byte-typed fields.
std::string ZeroEnded(const uint8_t* field, size_t size) {
    const char* text = reinterpret_cast<const char*>(field);
    return std::string(text, strnlen(text, size));
}

}  // namespace

// Asks for the list of `storage` and stores the reply's count in lastListCount before it hands
// each entry to the sink. The first entry the sink rejects ends the call with SUB_DATABASE_ERROR,
// and entries added before it stay added. A list with no entries gives SUB_EMPTY.
uint16_t SmsGetListSubFunction(CommandWorker& worker, uint32_t storage, uintptr_t data) {
    auto* sink = Pointer<ListedMessageSink>(data);
    if (sink == nullptr) return SUB_BAD_ARGUMENT;
    ReplyBuffer reply{};
    const Outcome o = Send(worker, MakeListRequest(storage), kListTimeoutMs, reply);
    if (o.result != 0) {
        DebugLog(LEVEL_ERR, "sub DM SMS GET LIST Com Error");
        return SUB_COM_ERROR;
    }
    // On a refusal lastListCount keeps its previous value.
    if (o.status != 0) return SUB_REFUSED;
    const ListReply list = ReadListReply(reply.data(), o.length);
    worker.State().lastListCount.store(static_cast<int>(list.count));
    for (const ListedMessage& entry : list.entries) {
        if (!sink->AddListed(storage, entry)) return SUB_DATABASE_ERROR;
    }
    return list.entries.empty() ? uint16_t{SUB_EMPTY} : uint16_t{DM_SMS_GET_LIST};
}

// Reads the message at call->slot of `storage` into call->record. A link failure, a refusal and a
// reply shorter than d0::ReadReply all give SUB_REFUSED and leave the record untouched.
uint16_t SmsOneReadSubFunction(CommandWorker& worker, uint32_t storage, uintptr_t data) {
    auto* call = Pointer<OneReadCall>(data);
    if (call == nullptr) return SUB_BAD_ARGUMENT;
    ReplyBuffer reply{};
    const Outcome o =
        Send(worker, MakeReadOneRequest(storage, call->slot), kExchangeTimeoutMs, reply);
    // A reply too short to hold the record is no record.
    if (o.result != 0 || o.status != 0 || o.length < sizeof(d0::ReadReply)) return SUB_REFUSED;
    // The record is taken from just past the ReplyHeader, sizeof call->record bytes.
    std::memcpy(&call->record, reply.data() + sizeof(ReplyHeader), sizeof call->record);
    return DM_SMS_ONE_READ;
}

// Logs the caller's record, sends a copy of it as a d0 write request with the slow timeout, and
// lets Result map the status; the storage argument is not used.
uint16_t SmsWriteSubFunction(CommandWorker& worker, uint32_t, uintptr_t data) {
    const auto* record = Pointer<const d0::SmsWriteRecord>(data);
    if (record == nullptr) return SUB_BAD_ARGUMENT;
    const d0::SmsWriteRecord& r = *record;
    DebugLog(LEVEL_SMS,
             "index=%d, tag_type=%d, storage_type=%d, encoding_type=%d, dest_len=%d, "
             "userdata_len=%d",
             static_cast<int>(LoadLe32(r.index)), static_cast<int>(LoadLe32(r.tagType)),
             static_cast<int>(LoadLe32(r.storageType)), r.encodingType, r.destLength,
             LoadLe16(r.userDataLength));
    // The text fields go through FieldText and ZeroEnded, so an unterminated field cannot run the
    // log past its end.
    DebugLog(LEVEL_SMS,
             "destaddr=%s, user_data=%s, validity=%d, num_type=0x%02X, page_index=%d, "
             "max_page_cnt=%d, page_count=%d",
             FieldText(r.destAddress, sizeof r.destAddress).c_str(),
             ZeroEnded(r.userData, sizeof r.userData).c_str(), r.validity, r.numberType,
             LoadLe16(r.pageIndex), LoadLe16(r.maxPageCount), LoadLe16(r.pageCount));
    d0::WriteRequest request{};
    request.header = d0::MakeHeader(d0::kSubWrite);
    request.record = r;
    const Outcome o = Send(worker, request, kSlowTimeoutMs);
    if (o.result != 0) {
        DebugLog(LEVEL_ERR, "sub SMS WRITE Com Error ");
        return SUB_COM_ERROR;
    }
    DebugLog(LEVEL_SMS, "SMS Write Result(0x%02X)", o.status);
    // Either full-store status also raises a box; the status still goes through Result below.
    if (o.status == d0::kWriteStatusSentBoxFull)
        worker.Box(kSentBoxFull, platform::MessageIcon::Information);
    else if (o.status == d0::kWriteStatusUsimFull)
        worker.Box(kUsimFull, platform::MessageIcon::Information);
    return Result(o, DM_SMS_WRITE);
}

// Sends one delete request to USIM storage for each slot in the caller's list, in list order. It
// returns DM_SMS_REMOVEALL whatever the replies say, and an empty list sends nothing.
uint16_t SmsRemoveAllSubFunction(CommandWorker& worker, uint32_t, uintptr_t data) {
    const auto* slots = Pointer<const UsimSlotList>(data);
    if (slots == nullptr) return SUB_BAD_ARGUMENT;
    // Each reply is left unexamined: the rows are the caller's to drop.
    for (uint32_t slot : *slots)
        Send(worker, MakeDeleteOneRequest(d0::kStorageUsim, slot), kSlowTimeoutMs);
    return DM_SMS_REMOVEALL;
}

// Reads one phone book in the chunks PhoneBookChunks derives from its usedSlots. The tag
// d1::kTagUsim picks the USIM book and any other tag picks the second book.
uint16_t PbReadSubFunction(CommandWorker& worker, uint32_t tag, uintptr_t data) {
    auto* sink = Pointer<PhoneBookEntrySink>(data);
    // The request carries the tag in 16 bits, so larger values are rejected rather than cut.
    if (sink == nullptr || tag > 0xFFFF) return SUB_BAD_ARGUMENT;
    const uint16_t bookTag = static_cast<uint16_t>(tag);
    // Records() returns a copy taken under the state lock, so the count stays fixed for the whole
    // read.
    const ModemRecords records = worker.State().Records();
    const int count = bookTag == d1::kTagUsim ? records.usimPhoneBook.usedSlots
                                              : records.secondPhoneBook.usedSlots;
    ReplyBuffer reply{};
    for (int chunk : PhoneBookChunks(count)) {
        Outcome o;
        // The pause follows every attempt, good or failed. After the third link failure the whole
        // read ends with SUB_COM_ERROR, and entries from earlier chunks stay with the sink.
        for (int attempt = 1;; ++attempt) {
            o = Send(worker, MakePbReadRequest(bookTag, static_cast<uint8_t>(chunk)),
                     kPhoneBookTimeoutMs, reply);
            worker.Clock().Sleep(kPhoneBookChunkPauseMs);
            if (o.result == 0) break;
            DebugLog(LEVEL_ERR, "phonebook read error");
            if (attempt >= kPhoneBookReadAttempts) return SUB_COM_ERROR;
        }
        // Only the link result was checked, not the reply status; entries are parsed from the
        // reply's length.
        for (const d1::PbEntryRecord& e : ReadPbEntries(reply.data(), o.length, chunk)) {
            // Capping at kDialSize keeps a dialLength larger than the field from reading past it.
            const std::string dial =
                FieldText(e.dial, std::min<size_t>(e.dialLength, d1::kDialSize));
            const std::string name = ZeroEnded(e.name, sizeof e.name);
            DebugLog(LEVEL_PB,
                     "PB Read read_status=%d, index=%d, dial_len=%d, dial=%s, name_len=%d, "
                     "name=%s, num_type=0x%02X",
                     e.statusOrSelector, static_cast<int>(LoadLe32(e.index)), e.dialLength,
                     dial.c_str(), e.nameLength, name.c_str(), e.numberType);
            // Only entries with status 0 reach the sink, but every parsed entry advances the
            // progress.
            if (e.statusOrSelector == 0) {
                if (!sink->AddEntry(e, bookTag)) return SUB_DATABASE_ERROR;
            } else {
                DebugLog(LEVEL_PB, "read_status = %d", e.statusOrSelector);
            }
            worker.AppendInfoProgress();
        }
    }
    return DM_PBOOK_READ;
}

// Sends a copy of the caller's entry as a d1 write request; a link failure gives SUB_COM_ERROR,
// otherwise Result maps the status.
uint16_t PbWriteSubFunction(CommandWorker& worker, uint32_t, uintptr_t data) {
    const auto* entry = Pointer<const d1::PbEntryRecord>(data);
    if (entry == nullptr) return SUB_BAD_ARGUMENT;
    d1::WriteRequest request{};
    request.header = MakeRequestHeader(d1::kFamily, d1::kSubWrite);
    request.entry = *entry;
    const Outcome o = Send(worker, request, kPhoneBookTimeoutMs);
    if (o.result != 0) {
        DebugLog(LEVEL_ERR, "phonebook write error");
        return SUB_COM_ERROR;
    }
    // A refused write has not put the entry on the USIM: the caller must
    // not add a row for it.
    return Result(o, DM_PBOOK_WRITE);
}

}  // namespace modem
