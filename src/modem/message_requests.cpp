/*
 * Builds the packed d0 (message) and d1 (phone-book) request structs and reads their replies, with
 * no I/O. Each builder zero-initialises its struct, writes the header and stores multi-byte fields
 * with StoreLe16/StoreLe32, so the wire bytes are little-endian on any host. The readers never go
 * past the given reply length, however large a count the reply claims. The command functions send
 * what these build through message_exchange.
 */
#include "modem/message_requests.h"

#include <algorithm>
#include <cstring>

#include "modem/d0_packets.h"

namespace modem {

// A reply shorter than the head gives count 0 and no entries. Otherwise each entry is read as slot
// at offset 0 and tag at offset 4. Example: count 5 with room for only 2.5 entries gives count 5
// and 2 entries.
ListReply ReadListReply(const uint8_t* reply, size_t length) {
    ListReply out;
    if (length < sizeof(d0::ListReplyHead)) return out;
    out.count = LoadLe32(reply + offsetof(d0::ListReplyHead, count));
    // The integer division drops a partial trailing entry.
    const size_t room = (length - sizeof(d0::ListReplyHead)) / sizeof(d0::SmsListEntry);
    const size_t n = std::min<size_t>(out.count, room);
    const uint8_t* p = reply + sizeof(d0::ListReplyHead);
    for (size_t i = 0; i < n; ++i, p += sizeof(d0::SmsListEntry)) {
        out.entries.push_back(ListedMessage{LoadLe32(p), LoadLe32(p + 4)});
    }
    return out;
}

d0::ListRequest MakeListRequest(uint32_t storage) {
    d0::ListRequest r{};
    r.header = d0::MakeHeader(d0::kSubList);
    StoreLe32(r.storage, storage);
    return r;
}

namespace {
// Shared by the read-one and delete-one builders; the two differ only in the sub-command.
d0::SlotStorageRequest SlotStorage(d0::SubCommand sub, uint32_t storage, uint32_t slot) {
    d0::SlotStorageRequest r{};
    r.header = d0::MakeHeader(sub);
    StoreLe32(r.slot, slot);
    StoreLe32(r.storage, storage);
    return r;
}
}  // namespace

d0::SlotStorageRequest MakeReadOneRequest(uint32_t storage, uint32_t slot) {
    return SlotStorage(d0::kSubReadOne, storage, slot);
}

d0::SlotStorageRequest MakeDeleteOneRequest(uint32_t storage, uint32_t slot) {
    return SlotStorage(d0::kSubDeleteOne, storage, slot);
}

d0::SetTagRequest MakeSetTagRequest(uint32_t slot) {
    d0::SetTagRequest r{};
    r.header = d0::MakeHeader(d0::kSubSetTag);
    StoreLe32(r.slot, slot);
    StoreLe32(r.storage, d0::kStorageUsim);
    StoreLe32(r.tag, 1);
    return r;
}

// The storage is always the modem's store; the selector byte comes from the caller
// (SmsRemoveNvAllSubFunction passes 1 and then 2).
d0::DeleteStoreRequest MakeDeleteStoreRequest(uint8_t selector) {
    d0::DeleteStoreRequest r{};
    r.header = d0::MakeHeader(d0::kSubDeleteStore);
    StoreLe32(r.storage, d0::kStorageModem);
    r.selector = selector;
    return r;
}

// The request is a header alone, with no payload.
RequestHeader MakeSubmissionResultRequest() {
    return d0::MakeHeader(d0::kSubSubmissionResult);
}

// `r` is reset first, so a refused build leaves a zeroed request. Every size check runs before any
// copy, so the copies below never overrun their fields. Example: a 37-character destination
// returns NumberTooLong. userDataLength is checked on its own: it fills the length field, while
// the copy uses userData.size().
SendBuild MakeSendRequest(const Submission& s, const std::string& ownNumber,
                          d0::SmsSendRequest& r) {
    r = d0::SmsSendRequest{};
    if (s.destination.size() > d0::kNumberFieldSize || s.callback.size() > d0::kNumberFieldSize) {
        return SendBuild::NumberTooLong;
    }
    if (s.userDataLength < 0 || static_cast<size_t>(s.userDataLength) > d0::kUserDataSize ||
        s.userData.size() > d0::kUserDataSize) {
        return SendBuild::UserDataTooLong;
    }
    r.header = d0::MakeHeader(d0::kSubSubmit);
    r.encoding = s.encoding;
    r.destLength = static_cast<uint8_t>(s.destination.size());
    StoreLe16(r.userDataLength, static_cast<uint16_t>(s.userDataLength));
    std::memcpy(r.destination, s.destination.data(), s.destination.size());
    std::memcpy(r.userData, s.userData.data(), s.userData.size());
    StoreLe16(r.pageIndex, 1);
    StoreLe16(r.maxPageCount, 1);
    StoreLe16(r.pageCount, 1);
    // The comparison is exact. When the callback equals the own number, callbackLength and the
    // callback field stay zero.
    if (s.callback != ownNumber) {
        r.callbackLength = static_cast<uint8_t>(s.callback.size());
        std::memcpy(r.callback, s.callback.data(), s.callback.size());
    }
    return SendBuild::Ready;
}

std::optional<d1::InfoRequest> MakePbInfoRequest(uint8_t selector) {
    if (selector != d1::kSelectorUsim && selector != d1::kSelectorModemBook) return std::nullopt;
    d1::InfoRequest r{};
    r.header = MakeRequestHeader(d1::kFamily, d1::kSubInfo);
    r.selector = selector;
    // The tag follows the selector, so each of the two accepted selectors always sends its
    // matching tag.
    StoreLe16(r.tag, selector == d1::kSelectorUsim ? d1::kTagUsim : d1::kTagModemBook);
    return r;
}

d1::ReadRequest MakePbReadRequest(uint16_t tag, uint8_t count) {
    d1::ReadRequest r{};
    r.header = MakeRequestHeader(d1::kFamily, d1::kSubRead);
    StoreLe16(r.tag, tag);
    r.count = count;
    return r;
}

// The selector defaults to the USIM; PbDeleteSubFunction overwrites it with the caller's selector.
d1::DeleteRequest MakePbDeleteRequest(uint32_t slot) {
    d1::DeleteRequest r{};
    r.header = MakeRequestHeader(d1::kFamily, d1::kSubDelete);
    r.payload.selector = d1::kSelectorUsim;
    StoreLe32(r.payload.index, slot);
    return r;
}

// Trace for 23: left 23 pushes 10, left 13 pushes 10, left 3 pushes 3, and the loop ends at 0. A
// negative count is clamped to 0 and gives no chunks.
std::vector<int> PhoneBookChunks(int count) {
    std::vector<int> chunks;
    for (int left = std::max(count, 0); left > 0; left -= std::min(left, 10)) {
        chunks.push_back(std::min(left, 10));
    }
    return chunks;
}

// Records start right after the ReplyHeader and are copied byte-wise, so the reply buffer need not
// be aligned. A negative `expected` reads none, and the count is the smaller of `expected` and the
// whole records that fit.
std::vector<d1::PbEntryRecord> ReadPbEntries(const uint8_t* reply, size_t length, int expected) {
    std::vector<d1::PbEntryRecord> out;
    const size_t head = sizeof(ReplyHeader);
    if (length < head) return out;
    const size_t room = (length - head) / sizeof(d1::PbEntryRecord);
    const size_t n = std::min(room, static_cast<size_t>(std::max(expected, 0)));
    for (size_t i = 0; i < n; ++i) {
        d1::PbEntryRecord e;
        std::memcpy(&e, reply + head + i * sizeof e, sizeof e);
        out.push_back(e);
    }
    return out;
}

}  // namespace modem
