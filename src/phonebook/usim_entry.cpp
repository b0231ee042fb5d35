/*
 * Converts between the modem's phone-book entry record and a Contact row. ContactFromEntry reads
 * only a present entry: the dial bytes, up to the stated length or the first NUL, become a
 * lowercased number, and the name loses a leading marker byte. EntryForContact builds the record
 * the other way, refusing numbers longer than the dial field and writing the marker before names
 * with a byte at or above 0x80 when the form asks for it.
 */
#include "phonebook/usim_entry.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "modem/le_bytes.h"

namespace phonebook {

using modem::d1::PbEntryRecord;

std::optional<Contact> ContactFromEntry(const PbEntryRecord& entry, uint16_t tag) {
    if (entry.statusOrSelector != 0) return std::nullopt;
    Contact c;
    // The length byte is clamped to the field size, so a length larger than the field never reads
    // past dial.
    const size_t dialLength = std::min<size_t>(entry.dialLength, modem::d1::kDialSize);
    std::string number(entry.dial, dialLength);
    number = number.substr(0, number.find('\0'));
    for (char& ch : number) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const bool usim = tag == modem::d1::kTagUsim;
    // The cut comes before the sign: a 22-digit international USIM number keeps 20 digits, then
    // becomes 21 characters with its "+".
    if (usim && number.size() > kUsimNumberDigits) number.resize(kUsimNumberDigits);
    if (entry.numberType == modem::d1::kNumberInternational && !number.starts_with("+")) {
        number.insert(0, "+");
    }
    const uint8_t* name = entry.name;
    size_t nameSize = modem::d1::kNameSize;
    if (name[0] == modem::d1::kMarkedName) {
        ++name;
        --nameSize;
    }
    const auto* end = std::find(name, name + nameSize, uint8_t{0});
    c.name.assign(reinterpret_cast<const char*>(name), static_cast<size_t>(end - name));
    c.number = number;
    // The slot number is stored little-endian in the record's index bytes.
    c.slot = static_cast<int>(modem::LoadLe32(entry.index));
    c.storageType = usim ? kFromUsim : kFromModemBook;
    c.group = usim ? kUsimGroup : kNoGroup;
    return c;
}

std::optional<PbEntryRecord> EntryForContact(const std::string& name, const std::string& number,
                                             uint32_t slot, NameForm form) {
    if (number.size() > modem::d1::kDialSize) return std::nullopt;
    PbEntryRecord e{};
    // Name bytes past the copied text stay 0xFF, not zero.
    std::memset(e.name, 0xFF, sizeof e.name);
    e.statusOrSelector = modem::d1::kSelectorUsim;
    modem::StoreLe32(e.index, slot);
    e.dialLength = static_cast<uint8_t>(number.size());
    std::memcpy(e.dial, number.data(), number.size());
    e.numberType =
        number.starts_with("+") ? modem::d1::kNumberInternational : modem::d1::kNumberNational;
    const bool korean = std::any_of(name.begin(), name.end(),
                                    [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; });
    size_t at = 0;
    // The marker takes the first byte, so one byte less of the name fits, and nameLength counts
    // the marker too.
    if (form == NameForm::MarkedWhenKorean && korean) e.name[at++] = modem::d1::kMarkedName;
    const size_t n = std::min(name.size(), sizeof e.name - at);
    std::memcpy(e.name + at, name.data(), n);
    e.nameLength = static_cast<uint8_t>(n + at);
    return e;
}

}  // namespace phonebook
