// Wire layouts of the USIM command family 0xD2: requests start with the
// family byte and the sub-command, replies add the status after them. Each
// layout is declared once here; the items build, parse and log from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "modem/command_packet.h"
#include "modem/le_bytes.h"
#include "modem/modem_state.h"

namespace modem::d2 {

inline constexpr uint8_t kFamily = 0xD2;
inline constexpr size_t kCodeFieldSize = 8;
inline constexpr uint8_t kCodeFieldPad = 0xFF;
inline constexpr size_t kPlmnActEntries = 15;
inline constexpr size_t kPlmnActEntrySize = 8;
inline constexpr size_t kPlmnDigitSlots = 6;  // MCC 3, MNC 3
inline constexpr size_t kFplmnEntries = 10;
inline constexpr size_t kServiceTableBytes = 20;
inline constexpr size_t kMessageCentreDigits = 32;
// Type of number of a message-centre address: international, or unknown.
inline constexpr uint8_t kInternationalNumber = 0x91;
inline constexpr uint8_t kUnknownNumber = 0x80;

enum SubCommand : uint16_t {
    kCardState = 0x0000,
    kVerifyPin = 0x0001,
    kChangePin = 0x0002,
    kDisablePin = 0x0003,
    kEnablePin = 0x0004,
    kUnblockPin = 0x0005,
    kReadUsim = 0x0006,
    kReadPlmnAct = 0x0007,
    kWritePlmnAct = 0x0008,
    kReadSmsp = 0x0009,
    kWriteSmsp = 0x000A,
    kReadServiceTable = 0x000B,
    kReadEnabledServices = 0x000C,
    kReadFplmn = 0x000D,
};

#pragma pack(push, 1)

using modem::ReplyHeader;
using modem::RequestHeader;

// Sub-command 0x0000.
struct CardStateReply {
    ReplyHeader header;
    uint8_t unused;
    uint8_t uimstat;
    uint8_t lockState;
    uint8_t retryCount;
};

// Sub-commands 0x0001, 0x0003, 0x0004: one code.
struct OneCodeRequest {
    RequestHeader header;
    uint8_t code[kCodeFieldSize];
};

// Sub-commands 0x0002 (old, new PIN) and 0x0005 (PUK, new PIN).
struct TwoCodeRequest {
    RequestHeader header;
    uint8_t first[kCodeFieldSize];
    uint8_t second[kCodeFieldSize];
};

// Reply of every code sub-command.
struct CodeReply {
    ReplyHeader header;
    uint8_t sw1;
    uint8_t sw2;
    uint8_t attemptsLeft;
};

// Sub-command 0x0006.
struct UsimReadReply {
    ReplyHeader header;
    uint8_t readDone;
    uint8_t typeReported;
    uint8_t type;
};

// One preferred network: a digit per slot (0xF: no digit), then the access
// technology (16-bit: 1 GSM, 2 GSM COMPACT, 4 UMTS). An unused entry is all
// 0xFF.
struct PlmnActEntry {
    uint8_t digits[kPlmnDigitSlots];
    uint8_t accessTechnology[2];
};

// The USIM's preferred networks with access technology.
struct PlmnActRecord {
    uint8_t count;  // entries in use, from the first
    PlmnActEntry entries[kPlmnActEntries];
};

// Message service parameters.
struct SmspRecord {
    uint8_t length;                         // characters of the message-centre address
    uint8_t addressSet;                     // 1: the address is set here
    uint8_t typeOfNumber;                   // of the message-centre address
    uint8_t typeSet;                        // 1: the type is set here
    uint8_t address[kMessageCentreDigits];  // digits as text, no "+"
};

// The service table and the enabled-services table share this layout:
// service 8i + j + 1 is bit j (least significant first) of table byte i.
struct ServiceTableRecord {
    uint8_t count;  // table bytes in use
    uint8_t table[kServiceTableBytes];
};

struct FplmnEntry {
    uint8_t digits[kPlmnDigitSlots];
};

// The forbidden networks.
struct FplmnRecord {
    uint8_t count[4];  // 32-bit
    FplmnEntry entries[kFplmnEntries];
};

template <typename Record>
struct RecordReply {
    ReplyHeader header;
    Record record;
};

template <typename Record>
struct RecordRequest {
    RequestHeader header;
    Record record;
};

#pragma pack(pop)

static_assert(sizeof(RequestHeader) == 3);
static_assert(sizeof(ReplyHeader) == 5);
static_assert(offsetof(ReplyHeader, status) == 3);
static_assert(sizeof(CardStateReply) == 9);
static_assert(offsetof(CardStateReply, uimstat) == 6);
static_assert(offsetof(CardStateReply, lockState) == 7);
static_assert(offsetof(CardStateReply, retryCount) == 8);
static_assert(sizeof(OneCodeRequest) == 11);
static_assert(sizeof(TwoCodeRequest) == 19);
static_assert(offsetof(TwoCodeRequest, second) == 11);
static_assert(sizeof(CodeReply) == 8);
static_assert(offsetof(CodeReply, sw1) == 5);
static_assert(sizeof(UsimReadReply) == 8);
static_assert(sizeof(PlmnActEntry) == kPlmnActEntrySize);
static_assert(offsetof(PlmnActEntry, accessTechnology) == 6);
static_assert(sizeof(PlmnActRecord) == kPlmnActRecordSize);
static_assert(offsetof(PlmnActRecord, entries) == 1);
static_assert(sizeof(SmspRecord) == kSmspRecordSize);
static_assert(offsetof(SmspRecord, addressSet) == 1);
static_assert(offsetof(SmspRecord, typeOfNumber) == 2);
static_assert(offsetof(SmspRecord, typeSet) == 3);
static_assert(offsetof(SmspRecord, address) == 4);
static_assert(sizeof(ServiceTableRecord) == kServiceTableRecordSize);
static_assert(offsetof(ServiceTableRecord, table) == 1);
static_assert(sizeof(FplmnEntry) == kPlmnDigitSlots);
static_assert(sizeof(FplmnRecord) == kFplmnRecordSize);
static_assert(offsetof(FplmnRecord, entries) == 4);
static_assert(sizeof(RecordReply<PlmnActRecord>) == 126);
static_assert(sizeof(RecordRequest<PlmnActRecord>) == 124);
static_assert(sizeof(RecordReply<SmspRecord>) == 41);
static_assert(offsetof(RecordReply<SmspRecord>, record) + offsetof(SmspRecord, typeOfNumber) == 7);
static_assert(offsetof(RecordReply<SmspRecord>, record) + offsetof(SmspRecord, address) == 9);
static_assert(sizeof(RecordRequest<SmspRecord>) == 39);
static_assert(sizeof(RecordReply<ServiceTableRecord>) == 26);
static_assert(sizeof(RecordReply<FplmnRecord>) == 69);

inline RequestHeader MakeHeader(uint16_t subCommand) {
    RequestHeader header{kFamily, {}};
    StoreLe16(header.subCommand, subCommand);
    return header;
}

inline uint16_t StatusOf(const ReplyHeader& header) {
    return LoadLe16(header.status);
}

// A layout read out of a reply of `length` bytes. Fields past the reply's end
// read as zero: nothing behind the reply (an earlier, longer reply in the
// same buffer) is ever taken for it.
template <typename Layout>
Layout ReadLayout(const uint8_t* bytes, size_t length) {
    Layout layout{};
    if (bytes != nullptr && length > 0)
        std::memcpy(&layout, bytes, length < sizeof layout ? length : sizeof layout);
    return layout;
}

}  // namespace modem::d2
