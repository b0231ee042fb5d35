/*
 * Tests the credentials store. FormatCredentials and ParseCredentials must round-trip entry names,
 * user names and passwords of any bytes, writing one line per entry. On a temporary machine root
 * the store keeps its file at mode 0600, keeps the password out of the phonebook file, finds an
 * entry by name whatever its case, resets a file left at 0644 back to 0600 when it writes again,
 * and forgets an entry on Remove.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/atomic_file.h"
#include "ras/credentials.h"
#include "ras/phonebook.h"
#include "support/temp_machine_root.h"

namespace {

// Only the permission bits are kept so 0600 can be compared; a failed stat leaves the zeroed mode.
unsigned ModeOf(const std::filesystem::path& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(CredentialsTest, ValuesRoundTripByteForByte) {
    std::vector<ras::DialParams> all = {
        {"Ondrel NetWork", "guest", "p@ss=word%20"},
        {"Two", "", "line\nbreak\r\x01"},
        {"한글 항목", "사용자", ""},
    };
    auto back = ras::ParseCredentials(ras::FormatCredentials(all));
    ASSERT_EQ(back.size(), all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(back[i].entryName, all[i].entryName);
        EXPECT_EQ(back[i].userName, all[i].userName);
        EXPECT_EQ(back[i].password, all[i].password);
    }
    // One line per entry whatever the values hold.
    const std::string text = ras::FormatCredentials(all);
    // Three entries give exactly three newlines, so line breaks inside values are not written raw.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

TEST(CredentialsTest, OwnerOnlyAndNeverInThePhonebook) {
    testsupport::TempMachineRoot root;
    ras::Credentials credentials(root.Root());
    ras::Phonebook book(root.Root());
    ras::PhonebookEntry entry;
    entry.name = "Ondrel NetWork";
    entry.deviceType = "modem";
    ASSERT_EQ(book.CreateEntry(entry), 0u);
    ASSERT_TRUE(credentials.Set({"Ondrel NetWork", "guest", "s3cret-pass"}));

    const auto file = root.Root().DialUpDir() / "credentials";
    EXPECT_EQ(ModeOf(file), 0600u);
    auto phonebook = platform::ReadWholeFile(root.Root().DialUpDir() / "phonebook.pbk");
    ASSERT_TRUE(phonebook.has_value());
    EXPECT_EQ(phonebook->find("s3cret-pass"), std::string::npos);

    // Looked up in upper case: the match ignores case.
    auto got = credentials.Get("ONDREL NETWORK");
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->userName, "guest");
    EXPECT_EQ(got->password, "s3cret-pass");

    // A file someone opened up is closed again before new secrets go in.
    ::chmod(file.c_str(), 0644);
    ASSERT_TRUE(credentials.Set({"Ondrel NetWork", "guest", "other"}));
    EXPECT_EQ(ModeOf(file), 0600u);

    credentials.Remove("Ondrel NetWork");
    EXPECT_FALSE(credentials.Get("Ondrel NetWork").has_value());
}

}  // namespace
