// Wire layouts of the 0xD0 family's message commands: list, read one,
// write, submit, set tag, delete one, delete a store, submission result.
// The store information and message-centre packets are in d0_packets.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "modem/command_packet.h"

namespace modem::d0 {

// These are storage codes sized to fit the 4-byte storage fields of the requests below.
inline constexpr uint32_t kStorageUsim = 2;
inline constexpr uint32_t kStorageModem = 3;
// Number fields have a fixed width. How many bytes are actually used is carried in separate length
// bytes: destLength and callbackLength.
inline constexpr size_t kNumberFieldSize = 36;
// The user-data arrays have a fixed size. The 2-byte userDataLength tells how much of the array is
// filled.
inline constexpr size_t kUserDataSize = 255;

// Reply statuses of a write that the user is told about.
inline constexpr uint16_t kWriteStatusSentBoxFull = 0xD0;
// Write-reply statuses are 16-bit values, like the reply header's 2-byte status.
inline constexpr uint16_t kWriteStatusUsimFull = 0xD2;

#pragma pack(push, 1)

// Each entry is 8 bytes. Entry n of a list reply starts at 9 + 8n, so entry 2 starts at byte 25.
struct SmsListEntry {
    uint8_t slot[4];
    uint8_t tag[4];
};

// The request is the header followed by the 4-byte storage code, 7 bytes in all.
struct ListRequest {
    RequestHeader header;
    uint8_t storage[4];
};

// The list reply: a count, then that many SmsListEntry.
struct ListReplyHead {
    ReplyHeader header;
    uint8_t count[4];
};

// Read one: the wire order is the slot index, then the storage.
struct SlotStorageRequest {
    RequestHeader header;
    uint8_t slot[4];
    uint8_t storage[4];
};

struct SetTagRequest {
    RequestHeader header;
    uint8_t slot[4];
    uint8_t storage[4];
    uint8_t tag[4];
};

// The storage code is followed by a single selector byte, 8 bytes in all.
struct DeleteStoreRequest {
    RequestHeader header;
    uint8_t storage[4];
    uint8_t selector;
};

// All multi-byte fields are byte arrays, so the packed layout needs no alignment. The reserved
// bytes at offsets 0 to 3, 9 and 10 keep the other fields at the offsets asserted below. For
// example, userData starts at 86 and pageIndex at 86 + 255 = 341.
struct SmsReadRecord {
    uint8_t unused0[4];
    uint8_t time[4];
    uint8_t encoding;
    uint8_t unused9;
    uint8_t unused10;
    uint8_t callbackLength;
    uint8_t userDataLength[2];
    char address[kNumberFieldSize];
    char callback[kNumberFieldSize];
    uint8_t userData[kUserDataSize];
    uint8_t pageIndex[2];
    uint8_t maxPage[2];
    uint8_t pageCount[2];
};

// The 5-byte reply header plus the 347-byte record give 352 bytes.
struct ReadReply {
    ReplyHeader header;
    SmsReadRecord record;
};

// The index, tag and storage fields take the first 12 bytes. The address starts at 16 and the user
// data at 52. The validity byte follows at 52 + 255 = 307, and the time field is last, at 315.
struct SmsWriteRecord {
    uint8_t index[4];
    uint8_t tagType[4];
    uint8_t storageType[4];
    uint8_t encodingType;
    uint8_t destLength;
    uint8_t userDataLength[2];
    char destAddress[kNumberFieldSize];
    uint8_t userData[kUserDataSize];
    uint8_t validity;
    uint8_t numberType;
    uint8_t pageIndex[2];
    uint8_t maxPageCount[2];
    uint8_t pageCount[2];
    uint8_t time[4];
};

// The 3-byte header plus the 319-byte record give 322 bytes.
struct WriteRequest {
    RequestHeader header;
    SmsWriteRecord record;
};

// The fields follow the write record's order from encoding to pageCount, without index, tag,
// storage or time. The callback length and the callback are added at the end, giving 343 bytes.
struct SmsSendRequest {
    RequestHeader header;
    uint8_t encoding;
    uint8_t destLength;
    uint8_t userDataLength[2];
    char destination[kNumberFieldSize];
    uint8_t userData[kUserDataSize];
    uint8_t validity;
    uint8_t numberType;
    uint8_t pageIndex[2];
    uint8_t maxPageCount[2];
    uint8_t pageCount[2];
    uint8_t callbackLength;
    char callback[kNumberFieldSize];
};

// An availability byte, then the report status and the cause, each 2 bytes, at offsets 6 and 10.
struct SubmissionResultReply {
    ReplyHeader header;
    uint8_t available;
    uint8_t reportStatus[2];
    uint8_t unused[2];
    uint8_t cause[2];
};

#pragma pack(pop)

// Any change in a field's size or order fails the build here, instead of shifting bytes on the
// wire.
static_assert(sizeof(SmsListEntry) == 8);
static_assert(sizeof(ListRequest) == 7);
static_assert(sizeof(ListReplyHead) == 9);
static_assert(sizeof(SlotStorageRequest) == 11);
static_assert(sizeof(SetTagRequest) == 15);
static_assert(sizeof(DeleteStoreRequest) == 8);
static_assert(offsetof(SmsReadRecord, time) == 4);
static_assert(offsetof(SmsReadRecord, encoding) == 8);
static_assert(offsetof(SmsReadRecord, callbackLength) == 11);
static_assert(offsetof(SmsReadRecord, userDataLength) == 12);
static_assert(offsetof(SmsReadRecord, callback) == 50);
static_assert(offsetof(SmsReadRecord, userData) == 86);
static_assert(offsetof(SmsReadRecord, pageIndex) == 341);
static_assert(offsetof(SmsReadRecord, maxPage) == 343);
static_assert(offsetof(SmsReadRecord, pageCount) == 345);
static_assert(sizeof(SmsReadRecord) == 347);
static_assert(sizeof(ReadReply) == 352);
static_assert(offsetof(SmsWriteRecord, encodingType) == 12);
static_assert(offsetof(SmsWriteRecord, destAddress) == 16);
static_assert(offsetof(SmsWriteRecord, userData) == 52);
static_assert(offsetof(SmsWriteRecord, validity) == 307);
static_assert(offsetof(SmsWriteRecord, pageIndex) == 309);
static_assert(offsetof(SmsWriteRecord, time) == 315);
static_assert(sizeof(SmsWriteRecord) == 319);
static_assert(sizeof(WriteRequest) == 322);
static_assert(offsetof(SmsSendRequest, encoding) == 3);
static_assert(offsetof(SmsSendRequest, destination) == 7);
static_assert(offsetof(SmsSendRequest, userData) == 43);
static_assert(offsetof(SmsSendRequest, validity) == 298);
static_assert(offsetof(SmsSendRequest, pageIndex) == 300);
static_assert(offsetof(SmsSendRequest, callbackLength) == 306);
static_assert(offsetof(SmsSendRequest, callback) == 307);
static_assert(sizeof(SmsSendRequest) == 343);
static_assert(offsetof(SubmissionResultReply, available) == 5);
static_assert(offsetof(SubmissionResultReply, reportStatus) == 6);
static_assert(offsetof(SubmissionResultReply, cause) == 10);
static_assert(sizeof(SubmissionResultReply) == 12);

}  // namespace modem::d0
