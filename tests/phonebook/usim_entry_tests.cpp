/*
 * Checks the conversion between a raw phonebook record and a Contact in both directions. Entry
 * builds records by hand, as a read reply would carry them. ContactFromEntry reads a record with a
 * tag that picks the group, the storage type and whether the number is cut. EntryForContact builds
 * a record from a name and a number. The round trip feeds a built record back through
 * ContactFromEntry.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "modem/le_bytes.h"
#include "phonebook/usim_entry.h"

namespace phonebook {
namespace {

using modem::d1::PbEntryRecord;

// Fills a zeroed record with the slot stored little-endian and each length in one byte. Both
// strings are copied without a bound, so each must fit the record's dial and name arrays.
PbEntryRecord Entry(const std::string& dial, const std::string& name, uint8_t numberType,
                    uint32_t slot = 1, uint8_t status = 0) {
    PbEntryRecord e{};
    e.statusOrSelector = status;
    modem::StoreLe32(e.index, slot);
    e.dialLength = static_cast<uint8_t>(dial.size());
    std::memcpy(e.dial, dial.data(), dial.size());
    e.nameLength = static_cast<uint8_t>(name.size());
    std::memcpy(e.name, name.data(), name.size());
    e.numberType = numberType;
    return e;
}

TEST(UsimEntry, EntryToContact) {
    struct Case {
        PbEntryRecord entry;
        uint16_t tag;
        std::string name;
        std::string number;
        int group;
        int storage;
    };
    // A name whose first byte is 0x80; the case below expects that byte dropped and the remaining
    // bytes kept as they are.
    const std::string marked = std::string("\x80") + "\xB1\xE8";
    // With tag 0xFF01 a contact gets group 1 and storage 2, and its number is cut to 20 digits.
    // numberType 0x91 then adds a leading '+' unless one is already there. Tag 0x0000 gives group
    // 0 and storage 1 and keeps all 25 digits. Letters in a number come back lowercase.
    const Case cases[] = {
        {Entry("821012345678", "kim", 0x91), 0xFF01, "kim", "+821012345678", 1, 2},
        {Entry("01012345678", "lee", 0xA1), 0xFF01, "lee", "01012345678", 1, 2},
        {Entry("+8210", "p", 0x91), 0xFF01, "p", "+8210", 1, 2},  // already signed
        {Entry(std::string(25, '1'), "long", 0x91), 0xFF01, "long", "+" + std::string(20, '1'), 1,
         2},  // cut to 20 digits, then signed
        {Entry(std::string(25, '2'), "m", 0xA1), 0x0000, "m", std::string(25, '2'), 0, 1},
        {Entry("*ABC#", marked, 0xA1), 0xFF01, "\xB1\xE8", "*abc#", 1, 2},
    };
    for (const Case& c : cases) {
        const auto contact = ContactFromEntry(c.entry, c.tag);
        ASSERT_TRUE(contact);
        EXPECT_EQ(contact->name, c.name);
        EXPECT_EQ(contact->number, c.number);
        EXPECT_EQ(contact->group, c.group);
        EXPECT_EQ(contact->storageType, c.storage);
        EXPECT_EQ(contact->slot, 1);
    }
    // A status byte of 3 yields no contact at all.
    EXPECT_FALSE(ContactFromEntry(Entry("1", "x", 0xA1, 1, 3), 0xFF01));
}

TEST(UsimEntry, ContactToEntry) {
    const std::string korean = "\xB1\xE8\xC3\xB6";
    // MarkedWhenKorean stores the four-byte name behind a 0x80 byte, so the length is 5, and byte
    // 5 after it reads 0xFF. The '+' number is stored with its sign counted, giving length 6 and
    // type 0x91, and the selector is set to 1.
    auto marked = EntryForContact(korean, "+82101", 5, NameForm::MarkedWhenKorean);
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->statusOrSelector, 1);
    EXPECT_EQ(modem::LoadLe32(marked->index), 5u);
    EXPECT_EQ(marked->numberType, 0x91);
    EXPECT_EQ(marked->dialLength, 6);
    EXPECT_EQ(marked->nameLength, 5);
    EXPECT_EQ(marked->name[0], 0x80);
    EXPECT_EQ(marked->name[5], 0xFF);

    // Plain keeps the name bytes as given, and a number without '+' gets type 0xA1.
    auto plain = EntryForContact(korean, "0101", 2, NameForm::Plain);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->numberType, 0xA1);
    EXPECT_EQ(plain->nameLength, 4);
    EXPECT_EQ(plain->name[0], 0xB1);

    // A name of plain ASCII letters gets no marker byte, even with MarkedWhenKorean.
    auto ascii = EntryForContact("kim", "0101", 2, NameForm::MarkedWhenKorean);
    EXPECT_EQ(ascii->name[0], 'k');
    EXPECT_FALSE(EntryForContact("x", std::string(33, '1'), 1, NameForm::Plain));
}

TEST(UsimEntry, RoundTrip) {
    auto e = EntryForContact("O'Neil", "+821099", 3, NameForm::Plain);
    ASSERT_TRUE(e);
    e->statusOrSelector = 0;  // as a read reply says "present"
    const auto c = ContactFromEntry(*e, 0xFF01);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->number, "+821099");
    EXPECT_EQ(c->slot, 3);
}

}  // namespace
}  // namespace phonebook
