/*
 * Tests CDaoSmsDb over quillon_sms in a fresh database. They cover key numbering, the first free
 * USIM slot, box counts and listings, the fixed stored message length, numbers holding quotes, and
 * the delete helpers. The fixture's Add fills only storage, slot, tag and time, and returns
 * AddRow's key.
 */
#include <gtest/gtest.h>

#include "messaging/sms_store.h"
#include "store/store_fixture.h"

namespace messaging {
namespace {

class SmsStore : public ::testing::Test {
  protected:
    storetest::TempDatabase db_;
    CDaoSmsDb sms_{db_.Path()};

    int64_t Add(int storage, int slot, int tag, uint32_t time = 0) {
        SmsRow row;
        row.storageType = storage;
        row.slot = slot;
        row.tag = tag;
        row.time = time;
        return sms_.AddRow(row);
    }
};

// The last index is 0 when the table is empty. AddListEntry stores its first argument as the slot,
// marks the row kInfoListed and leaves newFlag at 0.
TEST_F(SmsStore, KeysStartAtOneAndFollowTheLargest) {
    EXPECT_EQ(sms_.GetLastIndex(), 0);
    EXPECT_EQ(sms_.AddListEntry(4, kTagUnread, kStorageModem), 1);
    EXPECT_EQ(sms_.AddListEntry(5, kTagUnread, kStorageModem), 2);
    ASSERT_TRUE(sms_.DeleteRow(1));
    EXPECT_EQ(sms_.GetNextIndex(), 3);  // a deleted key that was not the largest is not reused
    const auto row = sms_.ReadRow(2);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->slot, 5);
    EXPECT_EQ(row->infoFlag, kInfoListed);
    EXPECT_EQ(row->newFlag, 0);
}

TEST_F(SmsStore, FirstFreeUsimSlot) {
    // With USIM slots 0, 1 and 3 taken the answer is 2, even though a modem row sits at slot 2.
    for (int slot : {0, 1, 3}) Add(kStorageUsim, slot, kTagRead);
    Add(kStorageModem, 2, kTagRead);  // another storage takes no USIM slot
    EXPECT_EQ(sms_.FirstFreeUsimSlot(), 2);
    // Adds 255 rows with storagetype 2 at slots 0 through 254, under keys 100 to 354; after that
    // FirstFreeUsimSlot reports -1.
    db_.Exec(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 254) "
        "INSERT INTO quillon_sms (\"index\", storagetype, idxstorage, tag_type) "
        "SELECT 100 + i, 2, i, 1 FROM n");
    EXPECT_EQ(sms_.FirstFreeUsimSlot(), -1);
}

// Received counts the read and unread modem rows (2, one unread), not the sent one. unreadInTable
// is 2 because the unread USIM row counts there too.
TEST_F(SmsStore, CountBox) {
    Add(kStorageModem, 0, kTagRead);
    Add(kStorageModem, 1, kTagUnread);
    Add(kStorageUsim, 0, kTagUnread);
    Add(kStorageModem, 0, kTagSent);
    Add(kStorageDraft, 0, kTagDraft);
    const BoxCount received = sms_.CountBox(BoxKind::Received);
    EXPECT_EQ(received.count, 2);
    EXPECT_EQ(received.unread, 1);
    EXPECT_EQ(received.unreadInTable, 2);
    EXPECT_EQ(sms_.CountBox(BoxKind::Sent).count, 1);
    EXPECT_EQ(sms_.CountBox(BoxKind::Usim).count, 1);
    EXPECT_EQ(sms_.CountBox(BoxKind::Usim).unread, 1);
    EXPECT_EQ(sms_.CountBox(BoxKind::Drafts).count, 1);
    EXPECT_EQ(sms_.CountUsimRows(), 1);
}

// A 10-character message is stored padded to 255 bytes and read back without the padding.
TEST_F(SmsStore, MessageIsWrittenAs255Bytes) {
    SmsRow row;
    row.storageType = kStorageModem;
    row.message = "0123456789";
    const int64_t index = sms_.AddRow(row);
    EXPECT_EQ(db_.Scalar("SELECT length(message) FROM quillon_sms WHERE \"index\" = " +
                         std::to_string(index)),
              255);
    EXPECT_EQ(sms_.ReadRow(index)->message, "0123456789");
}

// The number holds a quote and SQL text; the row still gets a nonzero key and the number reads
// back exactly as typed.
TEST_F(SmsStore, NumbersWithQuotesAreStoredAsTyped) {
    SmsRow row;
    row.storageType = kStorageModem;
    row.tag = kTagSent;
    row.number = "010'); DROP TABLE quillon_sms; --";
    const int64_t index = sms_.AddRow(row);
    ASSERT_NE(index, 0);
    EXPECT_EQ(sms_.ReadRow(index)->number, row.number);
}

// DeleteByTag removes only the unread modem row. Then USIM rows and drafts go, which leaves just
// the read modem row. SlotOfRow on a missing key gives -1.
TEST_F(SmsStore, Deletes) {
    Add(kStorageUsim, 0, kTagRead);
    Add(kStorageUsim, 1, kTagUnread);
    Add(kStorageModem, 0, kTagRead);
    Add(kStorageModem, 1, kTagUnread);
    Add(kStorageDraft, 0, kTagDraft);
    ASSERT_TRUE(sms_.DeleteByTag(kStorageModem, kTagUnread));
    EXPECT_EQ(sms_.CountBox(BoxKind::Received).count, 1);
    ASSERT_TRUE(sms_.DeleteUsimRows());
    EXPECT_EQ(sms_.CountUsimRows(), 0);
    ASSERT_TRUE(sms_.DeleteDrafts());
    EXPECT_EQ(db_.Scalar("SELECT COUNT(*) FROM quillon_sms"), 1);
    EXPECT_EQ(sms_.SlotOfRow(999), -1);
}

// Received lists only the read and unread rows, newest time first (300 before 100). All three
// modem rows written through AddRow count as kInfoListed.
TEST_F(SmsStore, BoxesListNewestFirst) {
    Add(kStorageModem, 0, kTagRead, 100);
    Add(kStorageModem, 1, kTagUnread, 300);
    Add(kStorageModem, 2, kTagSent, 200);
    const auto received = sms_.ListBox(BoxKind::Received);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].time, 300u);
    EXPECT_EQ(sms_.ListBox(BoxKind::Sent).size(), 1u);
    EXPECT_EQ(sms_.RowsWithInfo(kStorageModem, kInfoListed).size(), 3u);
}

}  // namespace
}  // namespace messaging
