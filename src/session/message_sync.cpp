/*
 * Implements MessageSync over the SMS table and the command worker. Listing goes through
 * ListedRows, which adds one listed-only row per modem entry; ReadInto then fills each such row
 * from DM_SMS_ONE_READ. GetMemDataToDB and GetSimDataToDB both follow this list-then-read pattern
 * under a single WorkerHold, while the single-row operations call SubDmFunction directly through
 * Run. The shared state lives in the worker's ModemState: the new-message count, the USIM-mirrored
 * flag and the card's slot count.
 */
#include "session/message_sync.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "log/debug_log.h"
#include "messaging/encoding.h"
#include "messaging/gsm_alphabet.h"
#include "messaging/outgoing_text.h"
#include "modem/le_bytes.h"
#include "modem/message_calls.h"
#include "modem/work_ids.h"
#include "session/modem_session.h"
#include "session/worker_hold.h"

namespace session {

using messaging::SmsRow;
using modem::FromWorker;

namespace {

constexpr const char* kBoxTitle = "Zanto";

// Each direct command is sent with FromWorker::No; callers treat a result equal to the work id as
// success.
uint16_t Run(modem::CommandWorker& worker, uint16_t work, uint32_t argument, uintptr_t data = 0) {
    return worker.SubDmFunction(work, argument, FromWorker::No, data);
}

// Passes an object's address as the command's data word, so the modem code reads or fills the
// caller's own object.
template <typename T>
uintptr_t Data(T& object) {
    return reinterpret_cast<uintptr_t>(&object);
}

// The list adds one listed-only row per entry.
class ListedRows : public modem::ListedMessageSink {
  public:
    explicit ListedRows(messaging::CDaoSmsDb& store) : store_(store) {}
    // True only when AddListEntry returns nonzero; slot, tag and storage are each narrowed to int.
    bool AddListed(uint32_t storage, const modem::ListedMessage& entry) override {
        return store_.AddListEntry(static_cast<int>(entry.slot), static_cast<int>(entry.tag),
                                   static_cast<int>(storage)) != 0;
    }

  private:
    messaging::CDaoSmsDb& store_;
};

// A number the modem takes as a destination: digits, "#", "*" and "+".
bool IsDialText(const std::string& number) {
    // An empty number passes, since all_of over an empty range is true; CopyToUsim then writes an
    // empty destination.
    return std::all_of(number.begin(), number.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '#' || c == '*' || c == '+';
    });
}

}  // namespace

MessageSync::MessageSync(modem::CommandWorker& worker, platform::MessageBoxService& boxes,
                         std::string databasePath, const messaging::TextCodec& codec)
    : worker_(worker), boxes_(boxes), store_(std::move(databasePath)), codec_(codec) {}

MessageSync::MessageSync(ModemSession& session, const messaging::TextCodec& codec)
    : MessageSync(session.Worker(), session.Boxes(), session.DatabasePath(), codec) {}

void MessageSync::Tell(const char* text) {
    boxes_.Show(text, kBoxTitle, platform::MessageIcon::Information);
}

bool MessageSync::ReadInto(WorkerHold& hold, uint32_t storage, SmsRow& row) {
    modem::OneReadCall call;
    // row.slot chooses the entry and storage chooses the box, so the same row type serves modem
    // and USIM reads.
    call.slot = static_cast<uint32_t>(row.slot);
    if (hold.Run(modem::DM_SMS_ONE_READ, storage, Data(call)) != modem::DM_SMS_ONE_READ)
        return false;
    const modem::d0::SmsReadRecord& r = call.record;
    row.time = modem::LoadLe32(r.time);
    // callbackLength is clamped to the array size, so a length larger than the field never reads
    // past it.
    row.number.assign(r.callback, std::min<size_t>(r.callbackLength, sizeof r.callback));
    // Only the user data the record says it holds: the zero bytes after it
    // would read as "@" in the GSM alphabet.
    const size_t length = std::min<size_t>(modem::LoadLe16(r.userDataLength), sizeof r.userData);
    const messaging::ReceivedText text = codec_.DecodeReceived(
        r.encoding, std::string_view(reinterpret_cast<const char*>(r.userData), length));
    row.encoding = text.encoding;
    // The stored text ends at the first NUL the decoder produced.
    row.message = text.text.substr(0, text.text.find('\0'));
    row.newFlag = 1;
    // Only the first byte of each page field is taken.
    row.pageIndex = r.pageIndex[0];
    row.maxPage = r.maxPage[0];
    row.pageCount = r.pageCount[0];
    row.infoFlag = messaging::kInfoRead;
    return true;
}

MemoryMove MessageSync::GetMemDataToDB() {
    DebugLog(LEVEL_DB, " GetMemDataToDB ");
    MemoryMove move;
    WorkerHold hold(worker_);
    // Listed-only rows of an earlier move stand for messages still on the
    // modem; the list below names them again.
    store_.DeleteRowsWithInfo(messaging::kStorageModem, messaging::kInfoListed);
    ListedRows sink(store_);
    modem::ListedMessageSink* listed = &sink;
    // The data word points at the sink through its ListedMessageSink base, the type the list
    // command calls AddListed on.
    move.listResult = hold.Run(modem::DM_SMS_GET_LIST, messaging::kStorageModem, Data(*listed));
    // A failed list returns with both counts at 0 and leaves the modem's new-message count
    // untouched.
    if (move.listResult != modem::DM_SMS_GET_LIST) return move;

    std::vector<SmsRow> stored;
    // Each row is taken by value, so ReadInto fills a copy, and stored keeps only the copies that
    // reached the table.
    for (SmsRow row : store_.RowsWithInfo(messaging::kStorageModem, messaging::kInfoListed)) {
        if (!ReadInto(hold, messaging::kStorageModem, row)) {
            ++move.keptOnModem;
            continue;
        }
        if (!store_.UpdateRow(row)) {
            DebugLog(LEVEL_ERR, "%s ", "GetMemDataToDB: the row was not stored");
            ++move.keptOnModem;
            // After a failed store the remaining listed rows are neither read nor counted; they
            // stay listed-only until the next move deletes and relists them.
            break;
        }
        stored.push_back(row);
    }
    // Only what the table now holds leaves the modem, one message at a time.
    for (SmsRow& row : stored) {
        if (hold.Run(modem::DM_SMS_REMOVEATNV, static_cast<uint32_t>(row.slot)) ==
            modem::DM_SMS_REMOVEATNV) {
            // The row stays in the table with the read-and-deleted mark.
            row.infoFlag = messaging::kInfoReadAndDeleted;
            store_.UpdateRow(row);
            ++move.moved;
        } else {
            // Still on the modem: it is moved again next time, so its row
            // goes rather than being doubled then.
            store_.DeleteRow(row.index);
            ++move.keptOnModem;
        }
    }
    // The count is zeroed even when some messages were kept, so SyncForPanel skips the next move
    // until the modem counts new ones again.
    worker_.State().newMessageCount.store(0);
    return move;
}

void MessageSync::GetSimDataToDB() {
    DebugLog(LEVEL_DB, "GetSimDataToDB Call");
    modem::ModemState& state = worker_.State();
    // Once mirrored, later calls return without touching the card until the flag is cleared, as
    // ModemSession's DropUsimMirrors does.
    if (state.usimMessagesMirrored.load()) return;
    // The mirror is rebuilt from the card, never edited in place.
    store_.DeleteUsimRows();
    ListedRows sink(store_);
    WorkerHold hold(worker_);
    modem::ListedMessageSink* listed = &sink;
    if (hold.Run(modem::DM_SMS_GET_LIST, messaging::kStorageUsim, Data(*listed)) ==
        modem::DM_SMS_GET_LIST) {
        for (SmsRow row : store_.RowsWithInfo(messaging::kStorageUsim, messaging::kInfoListed)) {
            // An entry that cannot be read is skipped and keeps its listed-only row.
            if (!ReadInto(hold, messaging::kStorageUsim, row)) continue;
            DebugLog(LEVEL_SMS, "GetSimDataToDB DM_SMS_ONE_READ result Msg = %s ",
                     row.message.c_str());
            if (!store_.UpdateRow(row)) {
                DebugLog(LEVEL_ERR, "%s ", "GetSimDataToDB: the row was not stored");
                break;
            }
        }
    }
    // The flag is set even when the list failed, so the card is not read again until the mirror is
    // dropped.
    state.usimMessagesMirrored.store(true);
}

void MessageSync::SyncForPanel() {
    DebugLog(LEVEL_DM, "Get Sim DataToDB Call");
    GetSimDataToDB();
    if (NewMessageCount() > 0) {
        DebugLog(LEVEL_DM, "Get Mem DataToDB Call");
        GetMemDataToDB();
    }
}

bool MessageSync::MarkRead(int64_t index) {
    std::optional<SmsRow> row = store_.ReadRow(index);
    // Only a row tagged unread changes; a missing or already read row gives false with nothing
    // written.
    if (!row || row->tag != messaging::kTagUnread) return false;
    row->tag = messaging::kTagRead;
    if (!store_.UpdateRow(*row)) return false;
    if (row->storageType == messaging::kStorageUsim) {
        // The slot comes from the store; a negative slot skips the modem command, yet the table
        // change stands and true is returned.
        const int slot = store_.SlotOfRow(index);
        if (slot >= 0) Run(worker_, modem::DM_SMS_SETTAG, static_cast<uint32_t>(slot));
    }
    return true;
}

CopyToUsimResult MessageSync::CopyToUsim(int64_t index) {
    DebugLog(LEVEL_SMS, "Copy To Sim ");
    const int maxSlots = worker_.State().smsMaxSlot.load();
    const int slot = store_.FirstFreeUsimSlot();
    // No free slot below the card's count is a full card too.
    if (store_.CountUsimRows() >= maxSlots || slot < 0 || slot >= maxSlots) {
        Tell(kUsimFullText);
        return CopyToUsimResult::UsimFull;
    }
    const std::optional<SmsRow> source = store_.ReadRow(index);
    if (!source) {
        Tell(kUsimCopyFailedText);
        return CopyToUsimResult::WriteFailed;
    }
    modem::d0::SmsWriteRecord record{};
    modem::StoreLe32(record.index, static_cast<uint32_t>(slot));
    modem::StoreLe32(record.tagType, static_cast<uint32_t>(source->tag));
    modem::StoreLe32(record.storageType, modem::d0::kStorageUsim);
    // The row keeps its number; the modem only gets one it can dial.
    std::string destination = IsDialText(source->number) ? source->number : std::string();
    // The destination is cut to the record's field, and destLength records the length actually
    // copied.
    destination.resize(std::min(destination.size(), sizeof record.destAddress));
    std::memcpy(record.destAddress, destination.data(), destination.size());
    record.destLength = static_cast<uint8_t>(destination.size());
    modem::StoreLe16(record.pageIndex, static_cast<uint16_t>(source->pageIndex));
    modem::StoreLe16(record.maxPageCount, static_cast<uint16_t>(source->maxPage));
    // Only received messages (read or unread tags) keep their time; others are written with time
    // 0.
    const bool received =
        source->tag == messaging::kTagRead || source->tag == messaging::kTagUnread;
    modem::StoreLe32(record.time, received ? source->time : 0);

    int encoding = source->encoding;
    std::string text = source->message;
    // An empty message is replaced by the placeholder text, which is written in the local
    // encoding.
    if (text.empty()) {
        text = std::string(messaging::kEmptyMessageText);
        encoding = static_cast<int>(messaging::Encoding::Local);
    }
    std::string userData;
    // UCS-2 goes through the codec and GSM 7-bit through the alphabet packer; any other encoding
    // is copied as raw bytes.
    if (encoding == static_cast<int>(messaging::Encoding::Ucs2)) {
        userData = codec_.EncodeUcs2(text);
    } else if (encoding == static_cast<int>(messaging::Encoding::Gsm7)) {
        messaging::EncodeGsm(text, userData);
    } else {
        userData = text;
    }
    // The user data is truncated to the record's capacity, and the stored length matches the bytes
    // copied.
    userData.resize(std::min(userData.size(), sizeof record.userData));
    record.encodingType = static_cast<uint8_t>(encoding);
    std::memcpy(record.userData, userData.data(), userData.size());
    modem::StoreLe16(record.userDataLength, static_cast<uint16_t>(userData.size()));

    // The argument is 0; the target slot travels inside the record.
    if (Run(worker_, modem::DM_SMS_WRITE, 0, Data(record)) != modem::DM_SMS_WRITE) {
        Tell(kUsimCopyFailedText);
        return CopyToUsimResult::WriteFailed;
    }
    // Copied is returned once the modem write succeeds; the result of AddRow for the mirror row
    // does not change it.
    SmsRow mirror = *source;
    mirror.slot = slot;
    mirror.storageType = messaging::kStorageUsim;
    mirror.infoFlag = messaging::kInfoRead;
    mirror.maxPage = 1;
    store_.AddRow(mirror);
    return CopyToUsimResult::Copied;
}

int64_t MessageSync::CopyToPc(int64_t index) {
    DebugLog(LEVEL_SMS, "Copy To PC ");
    std::optional<SmsRow> row = store_.ReadRow(index);
    if (!row) return 0;
    // The copy is a modem-storage row with slot 0 and a single page; AddRow's value, the new index
    // or 0, is returned as is.
    row->slot = 0;
    row->storageType = messaging::kStorageModem;
    row->infoFlag = messaging::kInfoRead;
    row->maxPage = 1;
    return store_.AddRow(*row);
}

DeleteResult MessageSync::DeleteMessage(int64_t index, AskFirst ask) {
    DebugLog(LEVEL_DB, "Delete DB Record");
    const std::optional<SmsRow> row = store_.ReadRow(index);
    if (!row) {
        DebugLog(LEVEL_DB, "Delete Record Find Fail Count=%d", 0);
        return DeleteResult::Missing;
    }
    // Only an unread row with AskFirst::Yes asks, and any answer other than Yes declines.
    if (row->tag == messaging::kTagUnread && ask == AskFirst::Yes &&
        boxes_.Show(kDeleteUnreadQuestion, kBoxTitle, platform::MessageIcon::Question,
                    platform::MessageButtons::YesNo) != platform::MessageAnswer::Yes) {
        return DeleteResult::Declined;
    }
    if (row->storageType == messaging::kStorageUsim) {
        DebugLog(LEVEL_SMS, "SIM Card Record Find! Sim Card Deleting sim Index=%d", row->slot);
        // The result of the USIM delete is not checked; the table row is deleted either way.
        Run(worker_, modem::DM_SMS_REMOVEATSIM, static_cast<uint32_t>(row->slot));
        DebugLog(LEVEL_SMS, "Sim Card Delete ");
    }
    return store_.DeleteRow(index) ? DeleteResult::Deleted : DeleteResult::StoreRefused;
}

int MessageSync::NewMessageCount() const {
    return worker_.State().newMessageCount.load();
}

}  // namespace session
