// Network search and selection of the 0xCF family: start a search, poll
// it, read its result list, choose a network (by hand or automatically)
// and poll the registration that follows a manual choice.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "modem/command_packet.h"
#include "modem/le_bytes.h"
#include "modem/modem_state.h"

namespace modem::cf_network {

inline constexpr uint8_t kFamily = 0xCF;
inline constexpr uint16_t kSubSelect = 0x000D;
inline constexpr uint16_t kSubSearchStart = 0x000E;
inline constexpr uint16_t kSubSearchCheck = 0x000F;
inline constexpr uint16_t kSubSearchRead = 0x0010;
inline constexpr uint16_t kSubRegistrationCheck = 0x0019;

inline constexpr size_t kPlmnEntries = 5;
inline constexpr uint8_t kForbiddenNetwork = 3;  // PlmnEntry::status
inline constexpr uint8_t kNoDigit = 15;          // an empty digit slot
// The bytes framing the digits of a manual choice.
inline constexpr uint8_t kManualMarker = 2;

#pragma pack(push, 1)

// One network of a search result. Only status and digits are read; the
// other bytes travel unchanged.
struct PlmnEntry {
    uint8_t unread0[26];
    uint8_t status;      // kForbiddenNetwork: the network refuses this USIM
    uint8_t country[3];  // MCC digits, one per byte
    uint8_t network[3];  // MNC digits, one per byte, kNoDigit for an empty slot
    uint8_t unread33;
};

struct PlmnListRecord {
    uint8_t count[4];  // 32-bit; the modem's word, not limited to kPlmnEntries
    PlmnEntry entries[kPlmnEntries];

    uint32_t Count() const { return LoadLe32(count); }
};

// Request of kSubSelect (DM_SET_PLMN_SEL and DM_SET_PLMN_SEL_AUTO).
struct SelectionRequest {
    RequestHeader header;
    uint8_t mode;
    uint8_t lead;
    uint8_t country[3];
    uint8_t network[3];
    uint8_t trail;
};

// Reply of kSubSearchCheck.
struct SearchCheckReply {
    ReplyHeader header;
    uint8_t finished;  // non-zero: the search is done
};

// Reply of kSubSearchRead.
struct SearchReadReply {
    ReplyHeader header;
    PlmnListRecord list;
};

// Reply of kSubRegistrationCheck; a status other than 0 means "busy".
struct RegistrationCheckReply {
    ReplyHeader header;
    uint8_t plmnFound;
    uint8_t plmnReg[4];  // 32-bit: 0 not yet, 1 registered, other refused

    uint32_t PlmnReg() const { return LoadLe32(plmnReg); }
};

#pragma pack(pop)

static_assert(sizeof(PlmnEntry) == 34);
static_assert(offsetof(PlmnEntry, status) == 26);
static_assert(offsetof(PlmnEntry, country) == 27);
static_assert(offsetof(PlmnEntry, network) == 30);
static_assert(sizeof(PlmnListRecord) == kPlmnListRecordSize);
static_assert(offsetof(PlmnListRecord, entries) == 4);
static_assert(sizeof(SelectionRequest) == 12);
static_assert(offsetof(SelectionRequest, mode) == 3);
static_assert(offsetof(SelectionRequest, country) == 5);
static_assert(offsetof(SelectionRequest, network) == 8);
static_assert(offsetof(SelectionRequest, trail) == 11);
static_assert(offsetof(SearchCheckReply, finished) == 5);
static_assert(offsetof(SearchReadReply, list) == 5);
static_assert(sizeof(SearchReadReply) == 179);
static_assert(offsetof(RegistrationCheckReply, plmnFound) == 5);
static_assert(offsetof(RegistrationCheckReply, plmnReg) == 6);
static_assert(sizeof(RegistrationCheckReply) == 10);

inline RequestHeader MakeRequest(uint16_t sub) {
    return MakeRequestHeader(kFamily, sub);
}

// The list as kept in ModemRecords::plmnList.
PlmnListRecord ToListRecord(const std::array<uint8_t, kPlmnListRecordSize>& bytes);

// The entries a list holds: its count, but never more than kPlmnEntries.
std::vector<PlmnEntry> ListedEntries(const PlmnListRecord& list);

// The choice of entry `index` with `mode` (a byte, sent as it is); false
// when the index lies outside the record's five entries.
bool MakeManualSelection(uint8_t mode, const PlmnListRecord& list, uint8_t index,
                         SelectionRequest& request);

// Automatic selection: every field an ASCII digit, the mode as "0" + mode.
SelectionRequest MakeAutomaticSelection(uint8_t mode);

// The six digit slots as text: a digit's character, a space for an empty
// slot (and for any other value that is not a digit).
std::string DigitsText(const PlmnEntry& entry);

}  // namespace modem::cf_network
