// The bookkeeping of a send: which rows go, which row is refused, the
// failed list after a failure and after a stop, and the draft's recipient
// text both ways.
#include <gtest/gtest.h>

#include "messaging/local_text.h"
#include "messaging/send_book.h"

namespace messaging {
namespace {

// Builds rows with only the given indices filled; every other row stays empty.
RecipientRows Rows(std::initializer_list<std::pair<int, std::string>> filled) {
    RecipientRows rows;
    for (const auto& [row, text] : filled) rows[static_cast<size_t>(row)] = text;
    return rows;
}

TEST(SendBookTest, RecipientRowsQueueInOrderAndTheFirstTooLongRowIsNamed) {
    const std::string korean21 = Utf8ToCp949("가나다라마바사아자차카타파하가나다라마바사");
    const std::string korean20 = Utf8ToCp949("가나다라마바사아자차카타파하가나다라마바");
    // tooLongRow is one-based, with 0 meaning none, and any too-long row empties the whole queue.
    // The limit counts characters, not bytes: 20 Korean characters (40 bytes) pass and 21 fail,
    // just as 20 digits pass and 21 fail.
    struct Case {
        const char* name;
        RecipientRows rows;
        std::vector<std::string> queue;
        int tooLongRow;
    } cases[] = {
        {"empty rows skipped", Rows({{1, "0101"}, {4, "0102"}}), {"0101", "0102"}, 0},
        {"none", Rows({}), {}, 0},
        {"20 digits pass", Rows({{0, std::string(20, '1')}}), {std::string(20, '1')}, 0},
        {"21 digits in row 3", Rows({{0, "01"}, {2, std::string(21, '9')}, {3, "02"}}), {}, 3},
        {"20 Korean characters pass", Rows({{0, korean20}}), {korean20}, 0},
        {"21 Korean characters", Rows({{5, korean21}}), {}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecipientQueue q = CollectRecipients(c.rows);
        EXPECT_EQ(q.queue, c.queue);
        EXPECT_EQ(q.tooLongRow, c.tooLongRow);
    }
    EXPECT_EQ(RecipientTooLongText(3), "3번째 번호 :  최대 자리수는 20자 입니다.");
}

TEST(SendBookTest, ResultsFailOnAnyFailedSubmissionOrRefusedReport) {
    struct Case {
        uint64_t wParam;
        int64_t lParam;
        bool failure;
    } cases[] = {{0, 0, false}, {0, 1, true}, {31, 1, true}, {0x7001, 1, true}};
    // In this table only wParam 0 with lParam 0 is a success; lParam 1 is a failure whatever
    // wParam holds.
    for (const Case& c : cases)
        EXPECT_EQ(IsSendFailure(c.wParam, c.lParam), c.failure) << c.wParam << "/" << c.lParam;
}

TEST(SendBookTest, ThreeRecipientsWithTheSecondFailingLeaveOneFailed) {
    // Succeeded is Total minus the failed rows, 3 - 1 = 2. AdvanceToNext returns false once the
    // last recipient has been taken.
    SendBook book;
    book.Begin({"a", "b", "c"});
    EXPECT_EQ(book.TakeNext(), "a");
    // a succeeds.
    ASSERT_TRUE(book.AdvanceToNext());
    EXPECT_EQ(book.TakeNext(), "b");
    book.RecordFailure("b");
    ASSERT_TRUE(book.AdvanceToNext());
    EXPECT_EQ(book.TakeNext(), "c");
    EXPECT_FALSE(book.AdvanceToNext());
    EXPECT_EQ(book.Total(), 3);
    EXPECT_EQ(book.Succeeded(), 2);
    EXPECT_EQ(book.Failed(), std::vector<std::string>{"b"});
    EXPECT_EQ(SendSummaryText(book.Succeeded(), book.Total()), "SMS 발신 하였습니다. (2/3)");
}

TEST(SendBookTest, StopAfterTheFirstOfFourFailsTheCurrentAndTheWaiting) {
    SendBook book;
    book.Begin({"a", "Kim", "c", "d"});
    book.TakeNext();
    ASSERT_TRUE(book.AdvanceToNext());
    const std::string current = book.TakeNext();  // "Kim" goes out as its number
    // Stop records the given number for the current row first, then maps each waiting name through
    // the callback, then empties the queue.
    book.Stop("0109", [](const std::string& name) { return name == "c" ? "0103" : name; });
    EXPECT_EQ(book.Failed(), (std::vector<std::string>{"0109", "0103", "d"}));
    // Four recipients stopped at Index 1 leave 4 - 1 = 3 failed.
    EXPECT_EQ(book.FailedCount(), book.Total() - book.Index());
    EXPECT_TRUE(book.Queue().empty());
    EXPECT_EQ(current, "Kim");
}

TEST(SendBookTest, DraftRecipientsKeepTheirRowsBothWays) {
    // Join writes each row followed by '/' and drops empty leading rows. Twenty rows give 20
    // slashes, and a first filled row at index 2 gives 18.
    struct Case {
        const char* name;
        RecipientRows rows;
        std::string text;
    } cases[] = {
        {"none", Rows({}), ""},
        {"one", Rows({{0, "0101"}}), "0101/" + std::string(19, '/')},
        {"leading empty rows dropped", Rows({{2, "a"}}), "a/" + std::string(17, '/')},
        {"a gap kept", Rows({{0, "a"}, {2, "b"}}), "a//b/" + std::string(17, '/')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JoinDraftRecipients(c.rows), c.text);
    }
    // Split puts each piece back at its row index, and empty pieces stay empty rows. There are 20
    // rows, so piece 30 has no row.
    EXPECT_EQ(SplitDraftRecipients("a//b/"), Rows({{0, "a"}, {2, "b"}}));
    EXPECT_EQ(SplitDraftRecipients("x"), Rows({{0, "x"}}));
    EXPECT_EQ(SplitDraftRecipients(""), Rows({}));
    // More pieces than rows: the rest is dropped.
    EXPECT_EQ(SplitDraftRecipients(std::string(30, '/') + "z")[19], "");
}

TEST(SendBookTest, LocalTextRoundTripsAndSkipsWhatItCannotRead) {
    EXPECT_EQ(Cp949ToUtf8(Utf8ToCp949("받은편지함 abc")), "받은편지함 abc");
    EXPECT_EQ(Utf8ToCp949("가"), "\xB0\xA1");
    // 0xFF is not a CP949 character and is skipped. The counter shows the length against 90.
    EXPECT_EQ(Cp949ToUtf8("a\xFF"
                          "b"),
              "ab");
    EXPECT_EQ(CounterText(12), "12/90");
}

}  // namespace
}  // namespace messaging
