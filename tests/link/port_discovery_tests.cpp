#include <gtest/gtest.h>

#include "modem/port_search.h"
#include "platform/registry.h"
#include "settings/settings_file.h"
#include "support/recording_message_boxes.h"
#include "support/temp_machine_root.h"

namespace {

namespace reg = platform::reg;
using testsupport::RegisterInterface;

class PortDiscoveryTest : public ::testing::Test {
  protected:
    testsupport::TempMachineRoot root;
    testsupport::RecordingMessageBoxes boxes;
    int serviceIndex = -7;
};

TEST(InstanceTagTest, TokensSplitAtBackslashAndAmpersandCompareWithoutCase) {
    struct Case {
        const char* path;
        const char* tag;
        bool matches;
    } cases[] = {
        {"USB\\Vid_3f9c&Pid_8832&MI_02\\7&1a2b&0&0002", "MI_02", true},
        {"USB\\Vid_3f9c&Pid_8832&mi_02\\7&1a2b&0&0002", "MI_02", true},
        {"USB\\Vid_3f9c&Pid_8832&MI_00\\7&1a2b&0&0000", "MI_02", false},
        {"USB\\Vid_3f9c&Pid_8832&XMI_02\\7&1a2b&0&0002", "MI_02", false},
        {"USB\\Vid_3f9c&Pid_8832&MI_02X\\7", "MI_02", false},
        {"MI_02", "MI_02", true},
        {"", "MI_02", false},
        {"USB\\Vid_3f9c&Pid_8832&MI_00", "mi_00", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zlink::InstanceHasTag(c.path, c.tag), c.matches) << c.path << " / " << c.tag;
}

TEST_F(PortDiscoveryTest, FindsPortUnderSecondServiceAsInstanceOne) {
    RegisterInterface(1, 0, "MI_00", "COM6");
    RegisterInterface(1, 1, "MI_02", "COM7");
    EXPECT_EQ(zlink::FindDiagPort(boxes, serviceIndex), 7);
    EXPECT_EQ(serviceIndex, 1);
    EXPECT_EQ(settings::Read(settings::kComPort), "7");
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(PortDiscoveryTest, TwoDigitPortNumber) {
    RegisterInterface(2, 0, "MI_02", "COM12");
    EXPECT_EQ(zlink::FindDiagPort(boxes, serviceIndex), 12);
    EXPECT_EQ(settings::Read(settings::kComPort), "12");
    EXPECT_EQ(serviceIndex, 2);
}

TEST_F(PortDiscoveryTest, LowerCaseTagInPathMatches) {
    RegisterInterface(4, 0, "mi_02", "COM9");
    EXPECT_EQ(zlink::FindDiagPort(boxes, serviceIndex), 9);
    EXPECT_EQ(serviceIndex, 4);
}

TEST_F(PortDiscoveryTest, TagInsideLongerTokenDoesNotMatch) {
    RegisterInterface(0, 0, "XMI_02", "COM4");
    EXPECT_EQ(zlink::FindDiagPort(boxes, serviceIndex), -1);
    EXPECT_EQ(serviceIndex, 5);
}

TEST_F(PortDiscoveryTest, NoModemGivesMinusOneAndIndexFiveWithoutWritingSettings) {
    EXPECT_EQ(zlink::FindDiagPort(boxes, serviceIndex), -1);
    EXPECT_EQ(serviceIndex, 5);
    EXPECT_EQ(settings::Read(settings::kComPort), "1");  // the default: nothing written
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(PortDiscoveryTest, UnreadableInstanceShowsBoxAndGivesZero) {
    RegisterInterface(2, 0, "MI_00", "COM3");
    reg::Key service;
    ASSERT_EQ(reg::OpenKey(nullptr, "SYSTEM\\CurrentControlSet\\Services\\vmusbser8832\\Enum",
                           reg::kAllAccess, service),
              reg::kSuccess);
    reg::SetDword(service, "Count", 3);  // instance "1" is missing: the list is changing
    RegisterInterface(3, 0, "MI_02", "COM8");

    EXPECT_EQ(zlink::FindDiagPort(boxes, serviceIndex), 0);
    EXPECT_EQ(serviceIndex, -7);  // left as it was
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "모뎀이 연결되지 않았습니다.");
    EXPECT_EQ(boxes.Shown()[0].title, "Zanto");
    EXPECT_EQ(boxes.Shown()[0].icon, platform::MessageIcon::Error);
}

TEST_F(PortDiscoveryTest, InstanceWithoutPortNameIsSkipped) {
    RegisterInterface(2, 0, "MI_02", "COM5");
    reg::DeleteKey(nullptr,
                   "SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_3f9c&Pid_8832&MI_02\\7&1a2b3c4d&0&"
                   "0000\\Device Parameters");
    RegisterInterface(2, 1, "MI_02", "COM11");
    EXPECT_EQ(zlink::FindDiagPort(boxes, serviceIndex), 11);
}

TEST_F(PortDiscoveryTest, BothSearchesWriteComPortLastOneWins) {
    RegisterInterface(2, 0, "MI_00", "COM3");
    RegisterInterface(2, 1, "MI_02", "COM5");
    EXPECT_EQ(zlink::FindAtPort(boxes, serviceIndex), 3);
    EXPECT_EQ(settings::Read(settings::kComPort), "3");
    EXPECT_EQ(zlink::FindDiagPort(boxes, serviceIndex), 5);
    EXPECT_EQ(settings::Read(settings::kComPort), "5");
}

TEST_F(PortDiscoveryTest, TerminalCopyWritesNoSettingsAndUsesItsOwnBox) {
    RegisterInterface(2, 0, "MI_00", "COM3");
    auto found = zlink::FindPortByTag("MI_00", boxes, zlink::SearchFlavour::AtTerminal);
    EXPECT_EQ(found.port, 3);
    EXPECT_EQ(settings::Read(settings::kComPort), "1");

    reg::Key service;
    reg::OpenKey(nullptr, "SYSTEM\\CurrentControlSet\\Services\\vmusbser\\Enum", reg::kAllAccess,
                 service);
    reg::CreateKey(nullptr, "SYSTEM\\CurrentControlSet\\Services\\vmusbser\\Enum", reg::kAllAccess,
                   service);
    reg::SetDword(service, "Count", 1);  // instance "0" missing
    found = zlink::FindPortByTag("MI_00", boxes, zlink::SearchFlavour::AtTerminal);
    EXPECT_EQ(found.port, 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "모뎀이 없습니다.");
    EXPECT_EQ(boxes.Shown()[0].title, "HSDPA AT V0.00.01");
}

}  // namespace
