/*
 * Maps message rows onto the quillon_sms table. Each method gets a Connection for path_ through
 * ForThread, binds parameters, and reads rows through ReadColumns in kColumns order. Writes run
 * inside a Transaction and succeed only when the statement runs and the commit reports Committed.
 * New keys are MAX(index)+1, taken inside the write transaction, and nextIndex_ keeps the last key
 * added or predicted. Box counts and listings filter by storagetype and tag_type to form the
 * received, sent, USIM and draft boxes.
 */
#include "messaging/sms_store.h"

#include <bitset>

#include "log/debug_log.h"
#include "messaging/text_codec.h"
#include "store/database.h"

namespace messaging {
namespace {

using store::Connection;
using store::Statement;
using store::Transaction;

// ReadColumns reads positions 0-12 in this order, and the INSERT binds ?1-?13 to it, so the three
// must change together.
constexpr const char* kColumns =
    "\"index\", storagetype, idxstorage, tag_type, page_index, page_cnt, max_page, info_flag, "
    "time, cb_number, new_flag, encoding, message";

SmsRow ReadColumns(const Statement& s) {
    SmsRow row;
    row.index = s.Int(0);
    row.storageType = static_cast<int>(s.Int(1));
    row.slot = static_cast<int>(s.Int(2));
    // tag_type and time are read as reals and truncated, matching BindRow, which writes them as
    // doubles.
    row.tag = static_cast<int>(s.Real(3));
    row.pageIndex = static_cast<int>(s.Int(4));
    row.pageCount = static_cast<int>(s.Int(5));
    row.maxPage = static_cast<int>(s.Int(6));
    row.infoFlag = static_cast<int>(s.Int(7));
    row.time = static_cast<uint32_t>(s.Real(8));
    row.number = s.Text(9);
    row.newFlag = static_cast<int>(s.Int(10));
    row.encoding = static_cast<int>(s.Int(11));
    const std::string bytes = s.Blob(12);
    // The blob is cut at its first NUL, so any bytes stored after a NUL never reach the row.
    row.message = bytes.substr(0, bytes.find('\0'));
    return row;
}

std::vector<SmsRow> ReadAll(Statement& s) {
    std::vector<SmsRow> rows;
    while (s.Step()) rows.push_back(ReadColumns(s));
    return rows;
}

int64_t MaxIndex(Connection& c) {
    Statement s(c, "SELECT MAX(\"index\") FROM quillon_sms");
    // An empty table gives NULL for MAX, which is taken as 0, so the first key becomes 1.
    return s.Step() && !s.IsNull(0) ? s.Int(0) : 0;
}

// Binds the twelve non-key columns to consecutive parameters starting at first. AddRow starts at
// 2, after the key; UpdateRow starts at 1 and binds the key as ?13. The message is fitted to
// kStoredTextBytes before it is stored.
void BindRow(Statement& s, const SmsRow& row, int first) {
    s.Bind(first, static_cast<int64_t>(row.storageType))
        .Bind(first + 1, static_cast<int64_t>(row.slot))
        .Bind(first + 2, static_cast<double>(row.tag))
        .Bind(first + 3, static_cast<int64_t>(row.pageIndex))
        .Bind(first + 4, static_cast<int64_t>(row.pageCount))
        .Bind(first + 5, static_cast<int64_t>(row.maxPage))
        .Bind(first + 6, static_cast<int64_t>(row.infoFlag))
        .Bind(first + 7, static_cast<double>(row.time))
        .Bind(first + 8, std::string_view(row.number))
        .Bind(first + 9, static_cast<int64_t>(row.newFlag))
        .Bind(first + 10, static_cast<int64_t>(row.encoding))
        .BindBlob(first + 11, FitCp949(row.message, kStoredTextBytes));
}

}  // namespace

int64_t CDaoSmsDb::GetLastIndex() const {
    Connection* c = Connection::ForThread(path_);
    if (!c) {
        DebugLog(LEVEL_DB, "Exception CDaoSmsDb::GetLastIndex ");
        return 0;
    }
    return MaxIndex(*c);
}

int64_t CDaoSmsDb::GetNextIndex() {
    // Only predicts the next key from the current maximum and reserves nothing. AddRow takes its
    // own key under the lock, so a row added in between makes this prediction stale.
    nextIndex_ = GetLastIndex() + 1;
    return nextIndex_;
}

int64_t CDaoSmsDb::AddListEntry(int slot, int tag, int storage) {
    SmsRow row;
    row.slot = slot;
    row.tag = tag;
    row.storageType = storage;
    row.newFlag = 0;
    // A list entry sets only its slot, tag, storage and flags; the other fields stay as a default
    // SmsRow leaves them.
    row.infoFlag = kInfoListed;
    row.pageIndex = row.pageCount = row.maxPage = 0;
    return AddRow(row);
}

int64_t CDaoSmsDb::AddRow(const SmsRow& row) {
    Connection* c = Connection::ForThread(path_);
    if (!c) return 0;
    Transaction t(*c);
    if (!t.Began()) return 0;
    // The key is taken inside the write lock, so two writers never share it.
    const int64_t index = MaxIndex(*c) + 1;
    Statement s(*c, std::string("INSERT INTO quillon_sms (") + kColumns +
                        ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    s.Bind(1, index);
    BindRow(s, row, 2);
    // Returns 0 on any failure; nextIndex_ changes only after a successful commit.
    if (!s.Run() || t.Commit() != store::Outcome::Committed) return 0;
    nextIndex_ = index;
    return index;
}

bool CDaoSmsDb::UpdateRow(const SmsRow& row) {
    Connection* c = Connection::ForThread(path_);
    if (!c) return false;
    Transaction t(*c);
    if (!t.Began()) return false;
    Statement s(*c,
                "UPDATE quillon_sms SET storagetype = ?1, idxstorage = ?2, tag_type = ?3, "
                "page_index = ?4, page_cnt = ?5, max_page = ?6, info_flag = ?7, time = ?8, "
                "cb_number = ?9, new_flag = ?10, encoding = ?11, message = ?12 "
                "WHERE \"index\" = ?13");
    BindRow(s, row, 1);
    s.Bind(13, row.index);
    return s.Run() && t.Commit() == store::Outcome::Committed;
}

std::optional<SmsRow> CDaoSmsDb::ReadRow(int64_t index) const {
    Connection* c = Connection::ForThread(path_);
    if (!c) return std::nullopt;
    Statement s(*c, std::string("SELECT ") + kColumns + " FROM quillon_sms WHERE \"index\" = ?1");
    s.Bind(1, index);
    // Returns nullopt when no row matches, just as it does without a connection.
    if (!s.Step()) return std::nullopt;
    return ReadColumns(s);
}

bool CDaoSmsDb::DeleteRow(int64_t index) {
    Connection* c = Connection::ForThread(path_);
    if (!c) return false;
    Transaction t(*c);
    // The statement is prepared before Began is checked. The && chain stops at the first failed
    // step, so a failed begin never runs the delete.
    Statement s(*c, "DELETE FROM quillon_sms WHERE \"index\" = ?1");
    s.Bind(1, index);
    return t.Began() && s.Run() && t.Commit() == store::Outcome::Committed;
}

BoxCount CDaoSmsDb::CountBox(BoxKind kind) const {
    BoxCount result;
    Connection* c = Connection::ForThread(path_);
    if (!c) return result;
    Statement s(*c, "SELECT storagetype, tag_type FROM quillon_sms");
    // Every row is scanned once and classified here, so one pass gives both the box counts and the
    // table-wide unread count.
    while (s.Step()) {
        const int64_t storage = s.Int(0);
        const int tag = static_cast<int>(s.Real(1));
        // unreadInTable counts unread rows of every storage, whichever kind is asked for.
        const bool unread = tag == kTagUnread;
        if (unread) ++result.unreadInTable;
        switch (kind) {
            case BoxKind::Received:
                if (storage == kStorageModem && (tag == kTagRead || tag == kTagUnread)) {
                    ++result.count;
                    if (unread) ++result.unread;
                }
                break;
            case BoxKind::Sent:
                // Sent here means every modem row whose tag is neither read nor unread; ListBox's
                // Sent filters with tag_type >= kTagSent instead.
                if (storage == kStorageModem && tag != kTagRead && tag != kTagUnread) {
                    ++result.count;
                }
                break;
            case BoxKind::Usim:
                if (storage == kStorageUsim) {
                    ++result.count;
                    if (unread) ++result.unread;
                }
                break;
            case BoxKind::Drafts:
                if (storage == kStorageDraft) ++result.count;
                break;
        }
    }
    if (!s.Ok()) DebugLog(LEVEL_DB, "%s ", c->ErrorText());
    // On a step error the partial counts are thrown away and a zeroed BoxCount is returned, after
    // the connection's error text is logged.
    return s.Ok() ? result : BoxCount{};
}

int CDaoSmsDb::CountUsimRows() const {
    Connection* c = Connection::ForThread(path_);
    if (!c) return 0;
    Statement s(*c, "SELECT COUNT(*) FROM quillon_sms WHERE storagetype = ?1");
    s.Bind(1, static_cast<int64_t>(kStorageUsim));
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

int CDaoSmsDb::FirstFreeUsimSlot() const {
    Connection* c = Connection::ForThread(path_);
    if (!c) return -1;
    Statement s(*c, "SELECT idxstorage FROM quillon_sms WHERE storagetype = ?1");
    s.Bind(1, static_cast<int64_t>(kStorageUsim));
    // Tracks slots 0-254 and ignores stored slots outside that range. The lowest unused slot is
    // returned, or -1 when all 255 are taken or the query fails.
    std::bitset<255> used;
    while (s.Step()) {
        const int64_t slot = s.Int(0);
        if (slot >= 0 && slot < 255) used.set(static_cast<size_t>(slot));
    }
    if (!s.Ok()) return -1;
    for (int slot = 0; slot < 255; ++slot) {
        if (!used.test(static_cast<size_t>(slot))) return slot;
    }
    return -1;
}

int CDaoSmsDb::SlotOfRow(int64_t index) const {
    const auto row = ReadRow(index);
    // Returns -1 when the row or the connection is missing.
    return row ? row->slot : -1;
}

bool CDaoSmsDb::DeleteUsimRows() {
    Connection* c = Connection::ForThread(path_);
    if (!c) return false;
    Transaction t(*c);
    Statement s(*c, "DELETE FROM quillon_sms WHERE storagetype = ?1");
    s.Bind(1, static_cast<int64_t>(kStorageUsim));
    return t.Began() && s.Run() && t.Commit() == store::Outcome::Committed;
}

bool CDaoSmsDb::DeleteByTag(int storage, int tag) {
    Connection* c = Connection::ForThread(path_);
    if (!c) return false;
    Transaction t(*c);
    Statement s(*c, "DELETE FROM quillon_sms WHERE storagetype = ?1 AND tag_type = ?2");
    // tag_type is bound as a double, matching how BindRow stores it.
    s.Bind(1, static_cast<int64_t>(storage)).Bind(2, static_cast<double>(tag));
    return t.Began() && s.Run() && t.Commit() == store::Outcome::Committed;
}

bool CDaoSmsDb::DeleteRowsWithInfo(int storage, int infoFlag) {
    Connection* c = Connection::ForThread(path_);
    if (!c) return false;
    Transaction t(*c);
    Statement s(*c, "DELETE FROM quillon_sms WHERE storagetype = ?1 AND info_flag = ?2");
    s.Bind(1, static_cast<int64_t>(storage)).Bind(2, static_cast<int64_t>(infoFlag));
    return t.Began() && s.Run() && t.Commit() == store::Outcome::Committed;
}

bool CDaoSmsDb::DeleteDrafts() {
    Connection* c = Connection::ForThread(path_);
    if (!c) return false;
    Transaction t(*c);
    Statement s(*c, "DELETE FROM quillon_sms WHERE storagetype = ?1");
    s.Bind(1, static_cast<int64_t>(kStorageDraft));
    return t.Began() && s.Run() && t.Commit() == store::Outcome::Committed;
}

std::vector<SmsRow> CDaoSmsDb::ListBox(BoxKind kind) const {
    Connection* c = Connection::ForThread(path_);
    if (!c) return {};
    const std::string select = std::string("SELECT ") + kColumns + " FROM quillon_sms ";
    switch (kind) {
        case BoxKind::Received: {
            Statement s(*c, select +
                                "WHERE storagetype = ?1 AND (tag_type = ?2 OR tag_type = ?3) "
                                "ORDER BY time DESC");
            // Received, Sent and Drafts list newest first by time; Usim lists by descending key
            // instead.
            s.Bind(1, int64_t{kStorageModem}).Bind(2, double{kTagRead}).Bind(3, double{kTagUnread});
            return ReadAll(s);
        }
        case BoxKind::Sent: {
            Statement s(*c,
                        select + "WHERE storagetype = ?1 AND tag_type >= ?2 ORDER BY time DESC");
            s.Bind(1, int64_t{kStorageModem}).Bind(2, double{kTagSent});
            return ReadAll(s);
        }
        case BoxKind::Usim: {
            Statement s(*c, select + "WHERE storagetype = ?1 ORDER BY \"index\" DESC");
            s.Bind(1, int64_t{kStorageUsim});
            return ReadAll(s);
        }
        case BoxKind::Drafts: {
            Statement s(*c, select + "WHERE storagetype = ?1 ORDER BY time DESC");
            s.Bind(1, int64_t{kStorageDraft});
            return ReadAll(s);
        }
    }
    return {};
}

std::vector<SmsRow> CDaoSmsDb::RowsWithInfo(int storage, int infoFlag) const {
    Connection* c = Connection::ForThread(path_);
    if (!c) return {};
    Statement s(*c, std::string("SELECT ") + kColumns +
                        " FROM quillon_sms WHERE storagetype = ?1 AND info_flag = ?2 "
                        "ORDER BY \"index\"");
    s.Bind(1, static_cast<int64_t>(storage)).Bind(2, static_cast<int64_t>(infoFlag));
    return ReadAll(s);
}

}  // namespace messaging
