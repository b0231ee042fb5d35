// The modem's message-list and phone-book read replies (families 0xD0 and
// 0xD1) and the contacts made of phone-book entries: a reader takes only
// what the reply holds (the reply is an exact-size buffer, so reading past
// it is a sanitizer error), and a contact's texts stay within their fields.
// An entry built for a contact reads back with the contact's number.
//
// Input: the number of phone-book entries asked for (one byte, signed), a
// number, a name (each one length byte and its bytes), then the reply.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "modem/le_bytes.h"
#include "modem/message_requests.h"
#include "phonebook/usim_entry.h"

namespace {

using modem::d1::PbEntryRecord;

void CheckContact(const PbEntryRecord& entry, uint16_t tag) {
    const std::optional<phonebook::Contact> contact = phonebook::ContactFromEntry(entry, tag);
    FUZZ_CHECK(contact.has_value() == (entry.statusOrSelector == 0));
    if (!contact) return;
    const bool usim = tag == modem::d1::kTagUsim;
    FUZZ_CHECK(contact->number.size() <=
               (usim ? phonebook::kUsimNumberDigits + 1 : modem::d1::kDialSize + 1));
    FUZZ_CHECK(contact->number.find('\0') == std::string::npos);
    FUZZ_CHECK(std::none_of(contact->number.begin(), contact->number.end(),
                            [](char c) { return c >= 'A' && c <= 'Z'; }));
    FUZZ_CHECK(contact->name.size() <= modem::d1::kNameSize);
    FUZZ_CHECK(contact->name.find('\0') == std::string::npos);
    FUZZ_CHECK(contact->group == (usim ? phonebook::kUsimGroup : phonebook::kNoGroup));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::InputReader input(data, size);
    const int expected = static_cast<int8_t>(input.Byte());
    const std::string number(input.ShortText());
    const std::string name(input.ShortText());
    const std::string_view rest = input.Rest();
    // The reply in a buffer of its own size.
    const std::vector<uint8_t> reply(rest.begin(), rest.end());
    const uint8_t* bytes = reply.data();
    const size_t length = reply.size();

    const modem::ListReply list = modem::ReadListReply(bytes, length);
    if (length < sizeof(modem::d0::ListReplyHead)) {
        FUZZ_CHECK(list.entries.empty());
    } else {
        const size_t room =
            (length - sizeof(modem::d0::ListReplyHead)) / sizeof(modem::d0::SmsListEntry);
        FUZZ_CHECK(list.entries.size() == std::min<size_t>(list.count, room));
        for (size_t i = 0; i < list.entries.size(); ++i) {
            const uint8_t* at = bytes + sizeof(modem::d0::ListReplyHead) + i * 8;
            FUZZ_CHECK(list.entries[i].slot == modem::LoadLe32(at));
            FUZZ_CHECK(list.entries[i].tag == modem::LoadLe32(at + 4));
        }
    }

    const std::vector<PbEntryRecord> entries = modem::ReadPbEntries(bytes, length, expected);
    FUZZ_CHECK(entries.size() <= static_cast<size_t>(std::max(expected, 0)));
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t at = sizeof(modem::ReplyHeader) + i * sizeof(PbEntryRecord);
        FUZZ_CHECK(at + sizeof(PbEntryRecord) <= length);
        FUZZ_CHECK(std::memcmp(&entries[i], bytes + at, sizeof(PbEntryRecord)) == 0);
        CheckContact(entries[i], modem::d1::kTagUsim);
        CheckContact(entries[i], modem::d1::kTagModemBook);
    }

    // A contact written to the USIM and read back keeps its number (up to
    // the USIM's 20 characters, in lower case).
    for (phonebook::NameForm form :
         {phonebook::NameForm::Plain, phonebook::NameForm::MarkedWhenKorean}) {
        std::optional<PbEntryRecord> built = phonebook::EntryForContact(name, number, 7, form);
        FUZZ_CHECK(built.has_value() == (number.size() <= modem::d1::kDialSize));
        if (!built) continue;
        FUZZ_CHECK(built->dialLength == number.size());
        FUZZ_CHECK(built->nameLength <= modem::d1::kNameSize);
        built->statusOrSelector = 0;  // as a read reply marks an entry present
        const std::optional<phonebook::Contact> back =
            phonebook::ContactFromEntry(*built, modem::d1::kTagUsim);
        FUZZ_CHECK(back.has_value() && back->slot == 7);
        std::string want = number.substr(0, number.find('\0'));
        for (char& c : want)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (want.size() > phonebook::kUsimNumberDigits) want.resize(phonebook::kUsimNumberDigits);
        FUZZ_CHECK(back->number == want);
        CheckContact(*built, modem::d1::kTagUsim);
    }
    return 0;
}
