// Wire layouts of the phone-book family 0xD1.
#pragma once

#include <cstddef>
#include <cstdint>

#include "modem/command_packet.h"

namespace modem::d1 {

inline constexpr uint8_t kFamily = 0xD1;

enum SubCommand : uint16_t {
    kSubInfo = 0,
    kSubWrite = 1,
    kSubRead = 2,
    kSubDelete = 3,
};

// These are one-byte selectors and 16-bit tags, sized to fit the selector and tag fields below.
inline constexpr uint8_t kSelectorUsim = 1;
inline constexpr uint8_t kSelectorModemBook = 9;
inline constexpr uint16_t kTagUsim = 0xFF01;
inline constexpr uint16_t kTagModemBook = 0x0000;
// These are values for PbEntryRecord::numberType.
inline constexpr uint8_t kNumberInternational = 0x91;
inline constexpr uint8_t kNumberNational = 0xA1;
inline constexpr uint8_t kMarkedName = 0x80;
// The dial field holds up to 32 characters with no room left for a terminator. dialLength gives
// the count.
inline constexpr size_t kDialSize = 32;
inline constexpr size_t kNameSize = 65;
inline constexpr int kMaxDialLength = 32;

#pragma pack(push, 1)

// This record is 105 bytes. The 65-byte name is paired with nameLength, and numberType is the last
// byte, at offset 104.
struct PbEntryRecord {
    uint8_t statusOrSelector;  // read: 0 = entry present; write: the selector
    uint8_t index[4];
    uint8_t dialLength;
    char dial[kDialSize];
    uint8_t nameLength;
    uint8_t name[kNameSize];
    uint8_t numberType;
};

struct InfoRequest {
    RequestHeader header;
    uint8_t selector;
    uint8_t tag[2];
};

struct InfoReply {
    ReplyHeader header;
    uint8_t total[2];
    uint8_t used[2];
    uint8_t maxNameLength[2];
};

// The 2-byte tag and a 1-byte count follow the header, 6 bytes in all.
struct ReadRequest {
    RequestHeader header;
    uint8_t tag[2];
    uint8_t count;
};

struct WriteRequest {
    RequestHeader header;
    PbEntryRecord entry;
};

// The selector and the 4-byte index make 5 bytes, and the delete request adds the 3-byte header to
// reach 8.
struct DeletePayload {
    uint8_t selector;
    uint8_t index[4];
};

struct DeleteRequest {
    RequestHeader header;
    DeletePayload payload;
};

#pragma pack(pop)

// These checks fix the wire offsets, so a field change cannot silently move the bytes.
static_assert(offsetof(PbEntryRecord, index) == 1);
static_assert(offsetof(PbEntryRecord, dialLength) == 5);
static_assert(offsetof(PbEntryRecord, dial) == 6);
static_assert(offsetof(PbEntryRecord, nameLength) == 38);
static_assert(offsetof(PbEntryRecord, name) == 39);
static_assert(offsetof(PbEntryRecord, numberType) == 104);
static_assert(sizeof(PbEntryRecord) == 105);
static_assert(sizeof(InfoRequest) == 6);
static_assert(sizeof(InfoReply) == 11);
static_assert(sizeof(ReadRequest) == 6);
static_assert(sizeof(WriteRequest) == 108);
static_assert(sizeof(DeleteRequest) == 8);

}  // namespace modem::d1
