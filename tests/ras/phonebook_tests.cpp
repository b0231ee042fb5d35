/*
 * Checks the phonebook: which entry names are accepted, how ParsePhonebook reads section-and-key
 * text while skipping what it cannot use, and that FormatPhonebook output parses back. The
 * Phonebook class is then driven on a temporary machine root through create, get, set and delete.
 * Names are matched without regard to case, and names or values that would break the file's layout
 * are refused.
 */
#include <gtest/gtest.h>

#include "ras/phonebook.h"
#include "ras/ras_errors.h"
#include "support/temp_machine_root.h"

namespace {

// Builds a valid entry; the device and number can be overridden to test values that must be
// refused.
ras::PhonebookEntry Entry(const char* name, const char* device = "Velmora HSDPA USB Modem",
                          const char* number = "*98#") {
    ras::PhonebookEntry e;
    e.name = name;
    e.deviceType = "modem";
    e.deviceName = device;
    e.phoneNumber = number;
    e.netProtocols = 4;
    e.framingProtocol = 1;
    return e;
}

// Empty names, names with leading or trailing spaces, brackets or line breaks are refused;
// non-ASCII text is accepted, and 256 characters is the longest name accepted.
TEST(PhonebookTest, EntryNames) {
    struct Case {
        std::string name;
        bool valid;
    } cases[] = {
        {"Ondrel NetWork", true},
        {"연결", true},
        {"", false},
        {" ", false},
        {" lead", false},
        {"trail ", false},
        {"a[b", false},
        {"a]b", false},
        {"line\nbreak", false},
        {std::string(256, 'x'), true},
        {std::string(257, 'x'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(ras::IsValidEntryName(c.name), c.valid) << c.name;
}

TEST(PhonebookTest, ParseReadsEntriesAndSkipsWhatItCannotRead) {
    const char* text =
        "; comment\r\n"
        "Stray=1\r\n"
        "[Ondrel NetWork]\r\n"
        "DeviceType=modem\r\n"
        "DeviceName=Velmora HSDPA USB Modem\r\n"
        "PhoneNumber=*98#\r\n"
        "NetProtocols=4\r\n"
        "FramingProtocol=1\r\n"
        "Options=792\r\n"
        "Unknown=x\r\n"
        "[broken\r\n"
        "PhoneNumber=lost\r\n"
        "[ONDREL NETWORK]\r\n"  // the same name again: the first one counts
        "PhoneNumber=123\r\n"
        "[Other]\n"
        "Options=notanumber\n";
    // Keys before any section, unknown keys, a header missing its closing bracket together with
    // the keys under it, and a repeat of an existing name in a different case together with its
    // keys are all dropped. Lines may end in either CRLF or LF.
    auto entries = ras::ParsePhonebook(text);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Ondrel NetWork");
    EXPECT_EQ(entries[0].deviceName, "Velmora HSDPA USB Modem");
    EXPECT_EQ(entries[0].phoneNumber, "*98#");
    EXPECT_EQ(entries[0].netProtocols, 4u);
    EXPECT_EQ(entries[0].framingProtocol, 1u);
    EXPECT_EQ(entries[0].options, 792u);
    EXPECT_EQ(entries[1].name, "Other");
    // An Options value that is not a number leaves the field at 0 while the entry itself is kept.
    EXPECT_EQ(entries[1].options, 0u);
    // Formatting and parsing again gives the same number of entries, so written text reads back.
    EXPECT_EQ(ras::ParsePhonebook(ras::FormatPhonebook(entries)).size(), 2u);
}

TEST(PhonebookTest, ValuesWithControlCharactersAreNotRead) {
    // What is read must be writable again: SetEntry refuses control
    // characters in values, so the parser leaves such keys out.
    const char* text =
        "[Ondrel NetWork]\r\n"
        "DeviceType=modem\r\n"
        "DeviceName=Velmora\x01Modem\r\n"
        "PhoneNumber=*98\r#\r\n"
        "Options=5\r\n";
    auto entries = ras::ParsePhonebook(text);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].deviceType, "modem");
    // A dropped key leaves its field empty, while the other keys of the same entry are still read.
    EXPECT_EQ(entries[0].deviceName, "");
    EXPECT_EQ(entries[0].phoneNumber, "");
    EXPECT_EQ(entries[0].options, 5u);
}

TEST(PhonebookTest, CreateGetSetDelete) {
    testsupport::TempMachineRoot root;
    ras::Phonebook book(root.Root());
    ras::PhonebookEntry got;
    EXPECT_EQ(book.GetEntry("Ondrel NetWork", got), ras::kCannotFindEntry);
    EXPECT_EQ(book.CreateEntry(Entry("Ondrel NetWork")), 0u);
    // An existing entry is left as it is.
    EXPECT_EQ(book.CreateEntry(Entry("ondrel network", "Other", "123")), ras::kAlreadyExists);
    ASSERT_EQ(book.GetEntry("ONDREL NETWORK", got), 0u);
    EXPECT_EQ(got.phoneNumber, "*98#");

    got.options |= 0x318;
    got.phoneNumber = "*99#";
    // SetEntry replaces the stored entry with the same name, keeping the changed options and
    // number.
    EXPECT_EQ(book.SetEntry(got), 0u);
    ras::PhonebookEntry again;
    ASSERT_EQ(book.GetEntry("Ondrel NetWork", again), 0u);
    EXPECT_EQ(again.options, 0x318u);
    EXPECT_EQ(again.phoneNumber, "*99#");

    EXPECT_EQ(book.SetEntry(Entry("Missing")), ras::kCannotFindEntry);
    EXPECT_EQ(book.DeleteEntry("Ondrel NetWork"), 0u);
    // A second delete finds nothing, so deletion cannot be repeated silently.
    EXPECT_EQ(book.DeleteEntry("Ondrel NetWork"), ras::kCannotFindEntry);
}

TEST(PhonebookTest, RefusesNamesAndValuesThatWouldBreakTheFile) {
    testsupport::TempMachineRoot root;
    ras::Phonebook book(root.Root());
    EXPECT_EQ(book.CreateEntry(Entry("a]b")), ras::kInvalidName);
    // A line break in a value is refused rather than written, so no section can be slipped into
    // the file.
    EXPECT_EQ(book.CreateEntry(Entry("ok", "dev\n[Injected]")), ras::kInvalidParameter);
    EXPECT_EQ(book.CreateEntry(Entry("ok", "dev", "*98#\r\nOptions=1")), ras::kInvalidParameter);
    ras::PhonebookEntry got;
    EXPECT_EQ(book.GetEntry("Injected", got), ras::kCannotFindEntry);
    // Neither refused create left an entry behind.
    EXPECT_EQ(book.GetEntry("ok", got), ras::kCannotFindEntry);
}

}  // namespace
