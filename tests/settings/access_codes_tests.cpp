// The access codes: the shipped codes as defaults, the owner's file in their
// place, and the file that is not trusted.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/private_profile.h"
#include "settings/access_codes.h"
#include "support/log_capture.h"
#include "support/temp_machine_root.h"

namespace settings {
namespace {

class AccessCodesTest : public ::testing::Test {
  protected:
    testsupport::TempMachineRoot root_;
    // Configure stores the code under the key "mode" followed by the enum's integer value, so a
    // mode whose value is 2 goes to "mode2" in kAccessCodeSection; the ASSERT inside this void
    // helper ends only the helper, not the calling test.
    void Configure(AccessMode mode, const std::string& code) {
        ASSERT_TRUE(platform::profile::WritePrivateProfileString(
            kAccessCodeSection, "mode" + std::to_string(static_cast<int>(mode)), code,
            kAccessCodeFile));
    }
    // FilePath resolves the same profile name that Configure writes, so the stat and chmod calls
    // below act on the file the profile functions produced.
    std::string FilePath() const {
        return platform::profile::ResolveProfilePath(kAccessCodeFile).string();
    }
};

// Every case has to match exactly: an extra trailing digit, a missing digit, a leading space and
// the empty string are all rejected, and one mode's code opens no other mode.
TEST_F(AccessCodesTest, EachModeAcceptsItsOwnCodeExactly) {
    const struct {
        AccessMode mode;
        const char* typed;
        bool accepted;
    } cases[] = {
        {AccessMode::EngineeringPages, "604827", true},
        {AccessMode::EngineeringPages, "27061439", false},  // the time label's code
        {AccessMode::EngineeringPages, "6048270", false},
        {AccessMode::EngineeringPages, "60482", false},
        {AccessMode::EngineeringPages, " 604827", false},
        {AccessMode::EngineeringPages, "", false},
        {AccessMode::Unused1, "*260814*397*", true},
        {AccessMode::Unused1, "260814397", false},
        {AccessMode::TimeLabel, "27061439", true},
        {AccessMode::TimeLabel, "604827", false},
        {AccessMode::Unused3, "80516", true},
    };
    // The failure message prints the mode's number and the typed text in quotes, so a leading
    // space stays visible.
    for (const auto& c : cases)
        EXPECT_EQ(AccessCodeAccepted(c.mode, c.typed), c.accepted)
            << static_cast<int>(c.mode) << " '" << c.typed << "'";
}

TEST_F(AccessCodesTest, TheOwnersFileReplacesTheShippedCodes) {
    Configure(AccessMode::EngineeringPages, "13579");
    EXPECT_TRUE(AccessCodeAccepted(AccessMode::EngineeringPages, "13579"));
    EXPECT_FALSE(AccessCodeAccepted(AccessMode::EngineeringPages, "604827"));
    // Modes the file does not name keep their codes.
    EXPECT_TRUE(AccessCodeAccepted(AccessMode::TimeLabel, "27061439"));
    struct stat st {};
    ASSERT_EQ(::stat(FilePath().c_str(), &st), 0);
    // Writing the profile leaves group and others with no permission bits at all, which the mask
    // 077 checks.
    EXPECT_EQ(st.st_mode & 077, 0u);

    // An empty code opens nothing, not even an empty entry.
    Configure(AccessMode::EngineeringPages, "");
    // An empty entry in the file still replaces the shipped code, so neither the empty string nor
    // the default is accepted afterwards.
    EXPECT_FALSE(AccessCodeAccepted(AccessMode::EngineeringPages, ""));
    EXPECT_FALSE(AccessCodeAccepted(AccessMode::EngineeringPages, "604827"));
}

TEST_F(AccessCodesTest, AFileOthersMayWriteIsNotTrusted) {
    testsupport::LogCapture log;
    Configure(AccessMode::EngineeringPages, "13579");
    // Mode 0622 grants write permission to group and others; the stored code is then ignored, the
    // shipped default works again, and a log line records the fallback.
    ASSERT_EQ(::chmod(FilePath().c_str(), 0622), 0);
    EXPECT_FALSE(AccessCodeAccepted(AccessMode::EngineeringPages, "13579"));
    EXPECT_TRUE(AccessCodeAccepted(AccessMode::EngineeringPages, "604827"));
    EXPECT_TRUE(log.Has("built-in access codes apply"));
}

}  // namespace
}  // namespace settings
