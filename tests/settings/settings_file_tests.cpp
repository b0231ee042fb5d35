/*
 * Checks the settings catalogue and the settings file that is reached through the private-profile
 * functions. It covers the defaults read when no file exists, keys that several constants share,
 * and how strings and integers come back after Write. A StringKey or IntKey carries a section, a
 * key and a default, and a StringKey also carries a buffer size. Read and Write take such a key
 * and work on kFileName. Because different constants can name the same section and key, a Write
 * through one constant shows up in a Read through another, as text or as a number.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/machine_root.h"
#include "platform/private_profile.h"
#include "platform/profile_machine_root.h"
#include "settings/settings_file.h"

namespace {

using namespace settings;

// Each test gets its own root_, and the file checks below look under
// platform::CurrentMachineRoot().WindowsDir().
class SettingsFileTest : public ::testing::Test {
  protected:
    zanto_test::ProfileMachineRoot root_;
};

// The catalogue test walks only this list, so a string key missing here has its default unchecked.
const StringKey kAllStringKeys[] = {
    kUserName,
    kPassword,
    kPhoneNumberAtStartup,
    kPhoneNumberInSettingsWindow,
    kSmsCentreForSetting,
    kSmsCentreStored,
    kApnInSettingsWindow,
    kApnInWorker,
    kComPort,
    kBaudRate,
    kPinAttemptsText,
    kManualNetworkSelection,
    kProgramFolder,
    kSoftwareVersion,
    kBuildString,
    kOwnNumber,
    kUserFlag,
};

TEST(SettingsCatalogue, EveryStringDefaultFitsItsBuffer) {
    for (const StringKey& key : kAllStringKeys) {
        SCOPED_TRACE(std::string(key.section) + "/" + key.key);
        // The default must be strictly shorter than its buffer so that the terminating NUL fits;
        // the "115200" baud default, for example, needs a bufferSize of at least 7.
        EXPECT_LT(std::strlen(key.defaultValue), key.bufferSize);
    }
}

TEST_F(SettingsFileTest, FirstStartWithoutFileReadsTheDefaults) {
    const struct {
        StringKey key;
        const char* expected;
    } strings[] = {
        {kPhoneNumberAtStartup, "*98#"},
        {kPhoneNumberInSettingsWindow, ""},
        {kComPort, "1"},
        {kBaudRate, "115200"},
        {kUserName, ""},
        {kApnInWorker, kDefaultApn},
        {kApnInSettingsWindow, kDefaultApn},
        {kSmsCentreForSetting, kOperatorMessageCentre},
        {kSmsCentreStored, ""},
        {kManualNetworkSelection, "0"},
        {kProgramFolder, ""},
    };
    for (const auto& c : strings) {
        SCOPED_TRACE(std::string(c.key.section) + "/" + c.key.key);
        EXPECT_EQ(Read(c.key), c.expected);
    }
    const struct {
        IntKey key;
        int expected;
    } integers[] = {
        {kPinAttemptsInSettingsWindow, 3},
        {kUnblockAttempts, 10},
        {kPinEnabled, 0},
        {kBandPreference, 1},
        {kShowNetworkName, 0},
        {kPhoneBookEncoding, 0},
    };
    for (const auto& c : integers) {
        SCOPED_TRACE(std::string(c.key.section) + "/" + c.key.key);
        EXPECT_EQ(Read(c.key), c.expected);
    }
    // Reading defaults does not create the file, even after every key above has been read.
    EXPECT_FALSE(std::filesystem::exists(platform::CurrentMachineRoot().WindowsDir() / kFileName));
}

TEST_F(SettingsFileTest, WrittenValuesReachEveryReaderOfTheKey) {
    // kUnblockAttempts, kPinAttemptsInSettingsWindow and kPinAttemptsText read the same entry, so
    // the integer 2 comes back both as 2 and as the text "2".
    ASSERT_TRUE(Write(kUnblockAttempts, 2));
    EXPECT_EQ(Read(kPinAttemptsInSettingsWindow), 2);
    EXPECT_EQ(Read(kPinAttemptsText), "2");

    // A stored empty centre is a value, not a missing key.
    ASSERT_TRUE(Write(kSmsCentreStored, ""));
    // The key is present, so the window's reader gets "" rather than the operator's default
    // centre.
    EXPECT_EQ(Read(kSmsCentreForSetting), "");

    ASSERT_TRUE(Write(kSmsCentreStored, "+8210123456789012345678901234567890123"));
    // 38 characters are written, but only the first 35 come back.
    EXPECT_EQ(Read(kSmsCentreStored), "+8210123456789012345678901234567890");

    ASSERT_TRUE(Write(kApnInWorker, "internet.example"));
    EXPECT_EQ(Read(kApnInSettingsWindow), "internet.example");
}

TEST_F(SettingsFileTest, PortNumberStartingWithLettersReadsAsZero) {
    ASSERT_TRUE(Write(kComPort, "COM3"));
    // The entry exists but does not begin with a digit, so the result is 0 and not the default of
    // 1; "7" parses as 7.
    EXPECT_EQ(platform::profile::GetPrivateProfileInt(kComPort.section, kComPort.key, 1, kFileName),
              0);
    ASSERT_TRUE(Write(kComPort, "7"));
    EXPECT_EQ(platform::profile::GetPrivateProfileInt(kComPort.section, kComPort.key, 1, kFileName),
              7);
}

TEST_F(SettingsFileTest, SoftwareVersionWrittenAsHwReadsBackAsHw) {
    ASSERT_TRUE(Write(kSoftwareVersion, "1a.2f"));
    // kSoftwareVersion lives in section "hw" under key "ver", and a raw profile read finds it
    // there.
    EXPECT_EQ(platform::profile::GetPrivateProfileString("hw", "ver", "", 64, kFileName), "1a.2f");
}

TEST_F(SettingsFileTest, ProgramFolderKeepsItsFinalSeparator) {
    ASSERT_TRUE(Write(kProgramFolder, "/opt/zanto/"));
    // The trailing slash survives the round trip, so a file name can be appended directly.
    EXPECT_EQ(Read(kProgramFolder) + "HSDPA.mdb", "/opt/zanto/HSDPA.mdb");
}

TEST_F(SettingsFileTest, IntegersReadBackAsTheirLeadingDigits) {
    const struct {
        int written;
        int read;
    } cases[] = {
        {0, 0},
        {1, 1},
        {10, 10},
        {2147483647, 2147483647},
        // "-1" does not start with a digit: it reads 0, not the default.
        {-1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        ASSERT_TRUE(Write(kBandPreference, c.written));
        // Each value is stored as text and parsed from its leading digits, so 2147483647
        // round-trips unchanged.
        EXPECT_EQ(Read(kBandPreference), c.read);
    }
    // An emptied count is present: 0 attempts, not the default of 10.
    ASSERT_TRUE(Write(kPinAttemptsText, ""));
    // The text entry shares its key with kUnblockAttempts, so an empty string reads as 0.
    EXPECT_EQ(Read(kUnblockAttempts), 0);
}

}  // namespace
