/*
 * Checks the modem port searches against a temporary machine registry. RegisterInterface adds a
 * device instance with a path tag and a COM port name under a numbered service. FindDiagPort,
 * FindAtPort and FindPortByTag are expected to return the port number and set the service index,
 * and the first two also store the number in the comport setting. Each case starts from a fresh
 * TempMachineRoot and RecordingMessageBoxes, so registrations, settings and boxes never carry over
 * between cases. A search that meets an inconsistent device list is expected to give 0 and show
 * one error box, which differs from the -1 it gives when nothing matches.
 */
#include <gtest/gtest.h>

#include <vector>

#include "modem/port_search.h"
#include "platform/registry.h"
#include "settings/settings_file.h"
#include "support/recording_message_boxes.h"
#include "support/temp_machine_root.h"

namespace {

namespace reg = platform::reg;
using testsupport::RegisterInterface;

// Each test gets its own machine root and box recorder. serviceIndex starts at -7 so a test can
// tell whether a search wrote to it.
class PortDiscoveryTest : public ::testing::Test {
  protected:
    testsupport::TempMachineRoot root;
    testsupport::RecordingMessageBoxes boxes;
    int serviceIndex = -7;
};

// A tag matches only a whole token of the instance path. Tokens are split at '\\' and '&' and
// compared without case, so 'mi_02' hits, 'XMI_02' and 'MI_02X' miss, and an empty path matches
// nothing.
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

// The diagnostic port search over device lists as drivers leave them: the
// port found, the service it was found under, and "comport" afterwards.
TEST(PortDiscoveryTable, FindsTheDiagnosticPortInTheDeviceLists) {
    struct Registration {
        int service;
        int instance;
        const char* tag;
        const char* portName;
    };
    struct Case {
        const char* name;
        std::vector<Registration> registered;
        bool dropFirstPortName;  // instance 0's "Device Parameters" deleted
        int port;
        int serviceIndex;
        const char* comPort;  // "1": the default, nothing written
    } cases[] = {
        {"second service, instance one",
         {{1, 0, "MI_00", "COM6"}, {1, 1, "MI_02", "COM7"}},
         false,
         7,
         1,
         "7"},
        {"two-digit port number", {{2, 0, "MI_02", "COM12"}}, false, 12, 2, "12"},
        {"lower-case tag in the path", {{4, 0, "mi_02", "COM9"}}, false, 9, 4, "9"},
        {"tag inside a longer token", {{0, 0, "XMI_02", "COM4"}}, false, -1, 5, "1"},
        {"no modem", {}, false, -1, 5, "1"},
        {"an instance without a port name is skipped",
         {{2, 0, "MI_02", "COM5"}, {2, 1, "MI_02", "COM11"}},
         true,
         11,
         2,
         "11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The root and boxes are built inside the loop, so each case starts without the previous
        // case's registrations or comport value.
        testsupport::TempMachineRoot root;
        testsupport::RecordingMessageBoxes boxes;
        for (const Registration& r : c.registered)
            RegisterInterface(r.service, r.instance, r.tag, r.portName);
        // Deleting instance 0's Device Parameters key leaves an instance whose port name cannot be
        // read. The search must skip it and take instance 1, so COM11 gives 11.
        if (c.dropFirstPortName)
            reg::DeleteKey(nullptr,
                           "SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_3f9c&Pid_8832&MI_02\\7&"
                           "1a2b3c4d&0&0000\\Device Parameters");
        int serviceIndex = -7;
        // When nothing is found, the search is expected to return -1 and set serviceIndex to 5,
        // while comport keeps its default "1". No case here shows a box.
        EXPECT_EQ(zlink::FindDiagPort(boxes, serviceIndex), c.port);
        EXPECT_EQ(serviceIndex, c.serviceIndex);
        EXPECT_EQ(settings::Read(settings::kComPort), c.comPort);
        EXPECT_TRUE(boxes.Shown().empty());
    }
}

TEST_F(PortDiscoveryTest, UnreadableInstanceShowsBoxAndGivesZero) {
    RegisterInterface(2, 0, "MI_00", "COM3");
    reg::Key service;
    ASSERT_EQ(reg::OpenKey(nullptr, "SYSTEM\\CurrentControlSet\\Services\\vmusbser8832\\Enum",
                           reg::kAllAccess, service),
              reg::kSuccess);
    reg::SetDword(service, "Count", 3);  // instance "1" is missing: the list is changing
    RegisterInterface(3, 0, "MI_02", "COM8");

    // With Count 3 and instance 1 absent, the search gives 0 rather than going on to service 3's
    // MI_02 entry (COM8). It leaves serviceIndex at -7 and shows exactly one error box.
    EXPECT_EQ(zlink::FindDiagPort(boxes, serviceIndex), 0);
    EXPECT_EQ(serviceIndex, -7);  // left as it was
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "모뎀이 연결되지 않았습니다.");
    EXPECT_EQ(boxes.Shown()[0].title, "Zanto");
    EXPECT_EQ(boxes.Shown()[0].icon, platform::MessageIcon::Error);
}

// Both searches store the port they find in the comport setting, so the later call's 5 replaces
// the earlier 3.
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
    // The terminal flavour finds the port like the others but leaves the comport setting at its
    // default "1".
    auto found = zlink::FindPortByTag("MI_00", boxes, zlink::SearchFlavour::AtTerminal);
    EXPECT_EQ(found.port, 3);
    EXPECT_EQ(settings::Read(settings::kComPort), "1");

    reg::Key service;
    reg::OpenKey(nullptr, "SYSTEM\\CurrentControlSet\\Services\\vmusbser\\Enum", reg::kAllAccess,
                 service);
    reg::CreateKey(nullptr, "SYSTEM\\CurrentControlSet\\Services\\vmusbser\\Enum", reg::kAllAccess,
                   service);
    // With Count 1 and no instance "0" key, the terminal search gives port 0. The box it shows
    // carries a title different from the diagnostic search's box.
    reg::SetDword(service, "Count", 1);  // instance "0" missing
    found = zlink::FindPortByTag("MI_00", boxes, zlink::SearchFlavour::AtTerminal);
    EXPECT_EQ(found.port, 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "모뎀이 없습니다.");
    EXPECT_EQ(boxes.Shown()[0].title, "HSDPA AT V0.00.01");
}

}  // namespace
