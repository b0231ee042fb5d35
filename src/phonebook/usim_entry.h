// A USIM phone-book entry and a contact row, each way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "modem/d1_packets.h"
#include "phonebook/contact_store.h"

namespace phonebook {

// Digits kept of a number read from the USIM.
inline constexpr size_t kUsimNumberDigits = 20;

enum class NameForm { Plain, MarkedWhenKorean };  // "pbencoding" 0 / 1

// The contact of an entry that is present (read_status 0), none otherwise.
// For the USIM book (tag 0xFF01) the row is group 1 with the number cut to
// 20 characters; the cut comes first and a 0x91 number gains its "+"
// afterwards, so no digit is lost to the sign. The index is left 0.
std::optional<Contact> ContactFromEntry(const modem::d1::PbEntryRecord& entry, uint16_t tag);

// The entry written to `slot` of the USIM phone book for a contact.
// Numbers longer than the 32-byte field are refused (none), not cut.
std::optional<modem::d1::PbEntryRecord> EntryForContact(const std::string& name,
                                                        const std::string& number, uint32_t slot,
                                                        NameForm form);

}  // namespace phonebook
