// The message store: table quillon_sms of HSDPA.mdb. One object shared by
// the windows and the worker; each call takes its thread's connection, and
// every write is one transaction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace messaging {

// storagetype
inline constexpr int kStorageUsim = 2;
inline constexpr int kStorageModem = 3;
inline constexpr int kStorageDraft = 9999;

// tag_type
inline constexpr int kTagRead = 1;
inline constexpr int kTagUnread = 2;
inline constexpr int kTagSent = 3;
inline constexpr int kTagDraft = 9;

// info_flag
inline constexpr int kInfoListed = 0;
inline constexpr int kInfoRead = 2;
inline constexpr int kInfoReadAndDeleted = 3;
inline constexpr int kInfoComposed = 4;

struct SmsRow {
    int64_t index = 0;
    int storageType = 0;
    int slot = 0;  // idxstorage
    int tag = 0;
    int pageIndex = 1;
    int pageCount = 1;
    int maxPage = 1;
    int infoFlag = 0;
    uint32_t time = 0;
    std::string number;  // cb_number
    int newFlag = 0;
    int encoding = 0;
    std::string message;  // up to the first zero byte when read back
};

enum class BoxKind { Received = 0, Sent = 1, Usim = 2, Drafts = 3 };

struct BoxCount {
    int count = 0;
    int unread = 0;
    int unreadInTable = 0;  // tag-2 rows of the whole table
};

class CDaoSmsDb {
  public:
    explicit CDaoSmsDb(std::string databasePath) : path_(std::move(databasePath)) {}

    int64_t GetLastIndex() const;
    int64_t GetNextIndex();
    int64_t LastNextIndex() const { return nextIndex_; }

    // A row listed from the modem or USIM whose content is not read yet.
    // Returns its index, 0 on failure.
    int64_t AddListEntry(int slot, int tag, int storage);
    // A whole row; its index is assigned here (returned, 0 on failure). The
    // message is written as 255 zero-padded bytes.
    int64_t AddRow(const SmsRow& row);
    bool UpdateRow(const SmsRow& row);
    std::optional<SmsRow> ReadRow(int64_t index) const;
    bool DeleteRow(int64_t index);

    BoxCount CountBox(BoxKind kind) const;
    int CountUsimRows() const;
    int FirstFreeUsimSlot() const;
    int SlotOfRow(int64_t index) const;
    bool DeleteUsimRows();
    bool DeleteByTag(int storage, int tag);
    // Drops the rows of a storage with the given info_flag (listed-only
    // rows of messages that stay on the modem and are listed again).
    bool DeleteRowsWithInfo(int storage, int infoFlag);
    bool DeleteDrafts();

    // A box as the messaging window lists it (newest first; the USIM box by
    // index, highest first).
    std::vector<SmsRow> ListBox(BoxKind kind) const;
    // Rows of a storage with the given info_flag (what synchronisation
    // still has to read).
    std::vector<SmsRow> RowsWithInfo(int storage, int infoFlag) const;

    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    int64_t nextIndex_ = 0;
};

}  // namespace messaging
