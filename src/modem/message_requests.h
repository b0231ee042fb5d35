// Building the message and phone-book requests and reading their replies,
// apart from any I/O, so each rule is tested on its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modem/d0_message_packets.h"
#include "modem/d1_packets.h"

namespace modem {

struct ListedMessage {
    uint32_t slot;
    uint32_t tag;
};

struct ListReply {
    uint32_t count = 0;                  // as the modem said
    std::vector<ListedMessage> entries;  // what the reply really holds
};

// Entries past the reply's end are not read: a count larger than the reply
// holds yields only the entries that are there.
ListReply ReadListReply(const uint8_t* reply, size_t length);

d0::ListRequest MakeListRequest(uint32_t storage);
// The wire order is slot index, then storage.
d0::SlotStorageRequest MakeReadOneRequest(uint32_t storage, uint32_t slot);
d0::SlotStorageRequest MakeDeleteOneRequest(uint32_t storage, uint32_t slot);
// Marks a USIM message read (storage 2, tag 1).
d0::SetTagRequest MakeSetTagRequest(uint32_t slot);
d0::DeleteStoreRequest MakeDeleteStoreRequest(uint8_t selector);
RequestHeader MakeSubmissionResultRequest();

struct Submission {
    uint8_t encoding = 9;
    std::string destination;
    std::string userData;
    int userDataLength = 0;
    std::string callback;
};

enum class SendBuild { Ready, NumberTooLong, UserDataTooLong };

// Fills the submission: pages 1/1/1; the callback number only when it
// differs from `ownNumber`. A number that does not fit its 36-byte field is
// refused rather than cut, so nothing goes to a wrong number.
SendBuild MakeSendRequest(const Submission& submission, const std::string& ownNumber,
                          d0::SmsSendRequest& request);

// The phone-book information request of a selector (1 the USIM, 9 the
// modem's book); none for any other selector.
std::optional<d1::InfoRequest> MakePbInfoRequest(uint8_t selector);
d1::ReadRequest MakePbReadRequest(uint16_t tag, uint8_t count);
d1::DeleteRequest MakePbDeleteRequest(uint32_t slot);

// The chunk sizes that read `count` phone-book entries: 10 at a time, the
// rest last (23 -> 10, 10, 3; 7 -> 7; 0 -> none).
std::vector<int> PhoneBookChunks(int count);

// Entries of a phone-book read reply, as many as the reply holds (at most
// `expected`).
std::vector<d1::PbEntryRecord> ReadPbEntries(const uint8_t* reply, size_t length, int expected);

// Bound on repeats of a failed phone-book information request from the
// windows: the seventh failure in a row ends it, whatever the failure.
inline constexpr int kPbInfoAttempts = 7;

}  // namespace modem
