/*
 * Checks the request builders and reply readers of message_requests.h byte by byte, without a
 * worker or a link. Requests are compared as their raw in-memory bytes, so any change to field
 * order, width or packing in a request struct shows up here. The readers get hand-built replies,
 * including truncated ones, to show they stop at the end of the buffer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "modem/message_requests.h"

namespace modem {
namespace {

// Copies the object's raw representation. Any padding in a packet struct would therefore appear in
// the compared bytes.
template <typename Packet>
std::vector<uint8_t> Bytes(const Packet& p) {
    const auto* b = reinterpret_cast<const uint8_t*>(&p);
    return std::vector<uint8_t>(b, b + sizeof p);
}

// Each request starts with a family byte and an LE16 sub-command, followed by LE32 fields.
// Read-one and delete-one write their second argument first, so (2, 7) becomes 7 then 2.
TEST(MessageRequests, RequestLayouts) {
    EXPECT_EQ(Bytes(MakeListRequest(3)), (std::vector<uint8_t>{0xD0, 4, 0, 3, 0, 0, 0}));
    EXPECT_EQ(Bytes(MakeReadOneRequest(2, 7)),
              (std::vector<uint8_t>{0xD0, 6, 0, 7, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(Bytes(MakeDeleteOneRequest(3, 1)),
              (std::vector<uint8_t>{0xD0, 2, 0, 1, 0, 0, 0, 3, 0, 0, 0}));
    EXPECT_EQ(Bytes(MakeSetTagRequest(9)),
              (std::vector<uint8_t>{0xD0, 5, 0, 9, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0}));
    // The delete-store request ends with a single selector byte after the LE32 value 3, which
    // makes it 8 bytes in all.
    EXPECT_EQ(Bytes(MakeDeleteStoreRequest(2)), (std::vector<uint8_t>{0xD0, 3, 0, 3, 0, 0, 0, 2}));
    EXPECT_EQ(Bytes(MakeSubmissionResultRequest()), (std::vector<uint8_t>{0xD0, 7, 0}));
    // MakePbInfoRequest returns something that must be dereferenced. Selector 1 appends 0x01 0xFF,
    // the same two bytes that USIM phone-book reads send, while selector 9 appends zeros.
    EXPECT_EQ(Bytes(*MakePbInfoRequest(1)), (std::vector<uint8_t>{0xD1, 0, 0, 1, 0x01, 0xFF}));
    EXPECT_EQ(Bytes(*MakePbInfoRequest(9)), (std::vector<uint8_t>{0xD1, 0, 0, 9, 0, 0}));
    // The tag goes out as LE16 (0xFF01 becomes 0x01 0xFF), followed by a one-byte count.
    EXPECT_EQ(Bytes(MakePbReadRequest(0xFF01, 10)),
              (std::vector<uint8_t>{0xD1, 2, 0, 0x01, 0xFF, 10}));
    EXPECT_EQ(Bytes(MakePbDeleteRequest(4)), (std::vector<uint8_t>{0xD1, 3, 0, 1, 4, 0, 0, 0}));
}

// Any selector other than 1 and 9 yields an empty result.
TEST(MessageRequests, PbInfoRefusesOtherSelectors) {
    for (uint8_t selector : {0, 2, 5, 255}) EXPECT_FALSE(MakePbInfoRequest(selector));
}

// Splits a count into chunks of at most 10, with the remainder last: 23 becomes 10, 10, 3. A zero
// or negative count gives no chunks.
TEST(MessageRequests, PhoneBookChunks) {
    EXPECT_EQ(PhoneBookChunks(23), (std::vector<int>{10, 10, 3}));
    EXPECT_EQ(PhoneBookChunks(7), (std::vector<int>{7}));
    EXPECT_EQ(PhoneBookChunks(20), (std::vector<int>{10, 10}));
    EXPECT_TRUE(PhoneBookChunks(0).empty());
    EXPECT_TRUE(PhoneBookChunks(-3).empty());
}

// The reply is a 5-byte header, an LE32 count at offset 5, then LE32 slot and tag pairs. That
// makes 5 + 4 + 2 × 8 = 25 bytes here.
TEST(MessageRequests, ListReply) {
    std::vector<uint8_t> reply{0xD0, 4, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0,
                               2,    0, 0, 0, 6, 0, 0, 0, 1, 0, 0, 0};
    ListReply r = ReadListReply(reply.data(), reply.size());
    EXPECT_EQ(r.count, 2u);
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[1].slot, 6u);
    EXPECT_EQ(r.entries[1].tag, 1u);
    // A count larger than the reply holds reads only what is there.
    reply[5] = 200;
    // 22 bytes hold the header, the count and one 8-byte pair, which ends at byte 17; the second
    // pair would need byte 25. The count is still reported as read (200).
    r = ReadListReply(reply.data(), reply.size() - 3);
    EXPECT_EQ(r.count, 200u);
    EXPECT_EQ(r.entries.size(), 1u);
    const std::vector<uint8_t> empty{0xD0, 4, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(ReadListReply(empty.data(), empty.size()).entries.empty());
    // A 4-byte buffer is shorter than the header and yields no entries.
    EXPECT_TRUE(ReadListReply(empty.data(), 4).entries.empty());
}

// Lengths are taken from the strings, and a single-part message gets page index, maximum page
// count and page count all set to 1.
TEST(MessageRequests, SendRequest) {
    Submission s;
    s.encoding = 9;
    s.destination = "01012345678";
    s.userData = "hi";
    s.userDataLength = 2;
    s.callback = "01099998888";
    d0::SmsSendRequest r;
    ASSERT_EQ(MakeSendRequest(s, "01011112222", r), SendBuild::Ready);
    EXPECT_EQ(r.destLength, 11);
    EXPECT_EQ(r.callbackLength, 11);
    EXPECT_EQ(LoadLe16(r.pageIndex), 1);
    EXPECT_EQ(LoadLe16(r.maxPageCount), 1);
    EXPECT_EQ(LoadLe16(r.pageCount), 1);
    EXPECT_EQ(std::string(r.destination), "01012345678");

    // A callback equal to the own number is not sent.
    ASSERT_EQ(MakeSendRequest(s, "01099998888", r), SendBuild::Ready);
    // The callback's first byte is cleared as well as its length.
    EXPECT_EQ(r.callbackLength, 0);
    EXPECT_EQ(r.callback[0], 0);

    // A 37-digit destination is refused and a 36-digit one fits. The empty own number never equals
    // the callback, so the callback is still sent.
    s.destination = std::string(37, '1');
    EXPECT_EQ(MakeSendRequest(s, "", r), SendBuild::NumberTooLong);
    s.destination = std::string(36, '1');
    EXPECT_EQ(MakeSendRequest(s, "", r), SendBuild::Ready);
    // A user-data length of 256 is refused.
    s.userDataLength = 256;
    EXPECT_EQ(MakeSendRequest(s, "", r), SendBuild::UserDataTooLong);
}

// The reply is a 5-byte header followed by records. The 10 spare bytes are too few for a third
// record, so the result is capped by whichever is smaller, the records present or the number asked
// for.
TEST(MessageRequests, PbEntriesOfAReply) {
    std::vector<uint8_t> reply(5 + 2 * sizeof(d1::PbEntryRecord) + 10, 0);
    reply[0] = 0xD1;
    // This sets the low byte of the first record's LE32 index, which starts at byte 1 of the
    // record.
    reply[5 + 1] = 7;  // first entry's slot
    EXPECT_EQ(ReadPbEntries(reply.data(), reply.size(), 3).size(), 2u);
    EXPECT_EQ(ReadPbEntries(reply.data(), reply.size(), 1).size(), 1u);
    EXPECT_EQ(LoadLe32(ReadPbEntries(reply.data(), reply.size(), 1)[0].index), 7u);
}

}  // namespace
}  // namespace modem
