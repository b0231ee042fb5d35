// What the bridge reads from sysfs: the text forms it accepts, and the
// modems it finds in fixture trees.
#include <gtest/gtest.h>

#include "devbridge/bridge_record.h"
#include "devbridge/device_ids.h"
#include "devbridge/sysfs_fixture.h"
#include "devbridge/usb_modem.h"

namespace devbridge {
namespace {

using devbridgetest::FixtureInterface;
using devbridgetest::ModemInterfaces;
using devbridgetest::SysfsFixture;

// In these cases ParseUsbId accepts exactly four hex digits, in either case, with at most one
// trailing newline. Empty text, three or five digits, a second newline, a leading space, a 0x
// prefix or a non-hex digit all give nullopt.
TEST(SysfsTextTest, UsbIdsAndInterfaceNumbers) {
    struct Case {
        const char* text;
        std::optional<uint16_t> id;
    };
    for (const Case& c :
         {Case{"3f9c\n", 0x3f9c}, Case{"8832", 0x8832}, Case{"3F9C\n", 0x3f9c},
          Case{"", std::nullopt}, Case{"3f9\n", std::nullopt}, Case{"3f9c0\n", std::nullopt},
          Case{"3f9c\n\n", std::nullopt}, Case{" 3f9c", std::nullopt}, Case{"0x3f", std::nullopt},
          Case{"zz9c", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseUsbId(c.text), c.id);
    }
    struct NumberCase {
        const char* text;
        std::optional<int> number;
    };
    // Interface numbers must be exactly two hex digits followed by a newline: "0a" is 10, while
    // one or three digits, empty text and a sign are refused.
    for (const NumberCase& c :
         {NumberCase{"00\n", 0}, NumberCase{"02\n", 2}, NumberCase{"0a\n", 10},
          NumberCase{"2\n", std::nullopt}, NumberCase{"002\n", std::nullopt},
          NumberCase{"", std::nullopt}, NumberCase{"-1\n", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseInterfaceNumber(c.text), c.number);
    }
}

TEST(SysfsTextTest, NamesOfBusPathsTtysAndInterfaceFolders) {
    // A good bus path is a bus number, a dash and dot-separated port numbers. A trailing or
    // doubled dot, a colon, letters, a slash or a space makes it bad.
    for (const char* good : {"1-2", "3-1.4", "10-1.2.3.4"}) EXPECT_TRUE(IsBusPath(good)) << good;
    for (const char* bad :
         {"usb1", "1-", "-2", "1-2.", "1-2..3", "1-2:1.0", "1-a", "", "1-2/..", "1-2 "})
        EXPECT_FALSE(IsBusPath(bad)) << bad;

    // A tty name needs the lower-case "tty" prefix, a letter part and a number, and nothing else:
    // no path parts, no suffix, no space.
    for (const char* good : {"ttyUSB0", "ttyACM12", "ttyHS3"}) EXPECT_TRUE(IsTtyName(good)) << good;
    for (const char* bad : {"tty", "tty0", "ttyUSB", "ttyUSB0x", "../ttyUSB0", "ttyUSB0/..",
                            "usbtty0", "TTYUSB0", "tty USB0"})
        EXPECT_FALSE(IsTtyName(bad)) << bad;

    // The part before the colon must equal the bus path, not just start with it, so "1-23:1.0" and
    // "1-2.3:1.0" are refused for "1-2". Two dot-separated numbers must follow the colon.
    EXPECT_TRUE(IsInterfaceFolderOf("1-2:1.0", "1-2"));
    EXPECT_TRUE(IsInterfaceFolderOf("1-2.3:2.10", "1-2.3"));
    for (const char* bad :
         {"1-2", "1-2:", "1-2:1", "1-2:1.", "1-2:.0", "1-23:1.0", "1-2.3:1.0", "1-2:1.0x"})
        EXPECT_FALSE(IsInterfaceFolderOf(bad, "1-2")) << bad;
}

// Each of the four product ids gives one modem with its ttys in interface order 0, 1, 2. A fresh
// fixture per product keeps the runs apart.
TEST(UsbModemScanTest, EachSoldProductWithItsThreeTtys) {
    for (uint16_t product : {0x8831, 0x8832, 0x8833, 0x8841}) {
        SCOPED_TRACE(product);
        SysfsFixture tree;
        tree.Plug("1-2", 0x3f9c, product, ModemInterfaces(0));
        const std::vector<UsbModem> modems = ScanSysfs(tree.Sysfs());
        ASSERT_EQ(modems.size(), 1u);
        EXPECT_EQ(modems[0].busPath, "1-2");
        EXPECT_EQ(modems[0].product, product);
        EXPECT_EQ(modems[0].ttys, (std::array<std::string, 3>{"ttyUSB0", "ttyUSB1", "ttyUSB2"}));
    }
}

// Vendor and product must both match. Each device here has one of them right and the other wrong,
// and none is reported.
TEST(UsbModemScanTest, DevicesThatAreNotTheModemAreLeftOut) {
    SysfsFixture tree;
    tree.Plug("1-1", 0x3f9c, 0x8850, ModemInterfaces(0));  // the maker's, not sold as the modem
    tree.Plug("1-3", 0x12d1, 0x8832, ModemInterfaces(3));  // the product number, another maker
    tree.Plug("1-4", 0x3f9c, 0x8830, ModemInterfaces(6));  // the generic driver's product
    EXPECT_TRUE(ScanSysfs(tree.Sysfs()).empty());
}

// The ttys are placed by interface number 0 to 2, not by the order they appear. A missing
// interface leaves an empty slot: in "no modem port", ttyUSB1 lands in slot 2. The ACM layout
// reads like the USB-serial one, an interface without bInterfaceNumber is skipped even though its
// tty exists, and interfaces above 2 are ignored.
TEST(UsbModemScanTest, InterfacesAndTheirTtysAsTheyAre) {
    struct Case {
        const char* name;
        std::vector<FixtureInterface> interfaces;
        std::array<std::string, 3> ttys;
    };
    const Case cases[] = {
        {"no tty yet", {{0, ""}, {1, ""}, {2, ""}}, {"", "", ""}},
        {"only the AT port", {{0, "ttyUSB0"}}, {"ttyUSB0", "", ""}},
        {"no diagnostic port", {{0, "ttyUSB0"}, {1, "ttyUSB1"}}, {"ttyUSB0", "ttyUSB1", ""}},
        {"no modem port", {{0, "ttyUSB0"}, {2, "ttyUSB1"}}, {"ttyUSB0", "", "ttyUSB1"}},
        {"no AT port", {{1, "ttyUSB0"}, {2, "ttyUSB1"}}, {"", "ttyUSB0", "ttyUSB1"}},
        {"ACM ports",
         {{0, "ttyACM0", FixtureInterface::Acm}, {2, "ttyACM1", FixtureInterface::Acm}},
         {"ttyACM0", "", "ttyACM1"}},
        {"a tty without an interface number",
         {{0, "ttyUSB0"}, {1, "ttyUSB1"}, {2, "ttyUSB2", FixtureInterface::NoNumber}},
         {"ttyUSB0", "ttyUSB1", ""}},
        {"more interfaces than the three",
         {{0, "ttyUSB0"}, {1, "ttyUSB1"}, {2, "ttyUSB2"}, {3, "ttyUSB3"}, {4, "ttyUSB4"}},
         {"ttyUSB0", "ttyUSB1", "ttyUSB2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SysfsFixture tree;
        // A dotted bus path, to show that nested ports are scanned too.
        tree.Plug("2-1.4", 0x3f9c, 0x8832, c.interfaces);
        const std::vector<UsbModem> modems = ScanSysfs(tree.Sysfs());
        ASSERT_EQ(modems.size(), 1u);
        EXPECT_EQ(modems[0].ttys, c.ttys);
    }
}

// The second modem's interfaces start at ttyUSB3, so its slot 2 holds ttyUSB5. UnplugLeavingLink
// then leaves a dangling bus link: the scan must drop it without error and still report the other
// modem.
TEST(UsbModemScanTest, TwoModemsAndOneThatGoesWhileTheBusIsRead) {
    SysfsFixture tree;
    tree.Plug("1-2", 0x3f9c, 0x8832, ModemInterfaces(0));
    tree.Plug("1-3", 0x3f9c, 0x8841, ModemInterfaces(3));
    std::vector<UsbModem> modems = ScanSysfs(tree.Sysfs());
    ASSERT_EQ(modems.size(), 2u);
    EXPECT_EQ(modems[1].product, 0x8841);
    EXPECT_EQ(modems[1].ttys[2], "ttyUSB5");

    tree.UnplugLeavingLink("1-2");
    modems = ScanSysfs(tree.Sysfs());
    ASSERT_EQ(modems.size(), 1u);
    EXPECT_EQ(modems[0].busPath, "1-3");
    // Reading the device through the dangling link gives an empty result.
    EXPECT_FALSE(ReadUsbModem(tree.Sysfs() / "bus" / "usb" / "devices" / "1-2"));
}

// The same bus path and product always give equal instances. The device id starts with "6&" and
// ends with "&0&" plus the last port number ("1-2" gives 2, "3-1.4" gives 4), and the interface
// stem has a fixed length. "2-2" shares its last port with "1-2" yet gets different ids, so the
// bus number counts too, and so does the product.
TEST(DeviceIdsTest, ThePortNamesTheDeviceAndNoTwoPortsShareIds) {
    const devices::DeviceInstance first = InstanceForPort("1-2", 0x8832);
    EXPECT_EQ(first, InstanceForPort("1-2", 0x8832));
    EXPECT_EQ(first.deviceId.rfind("6&", 0), 0u);
    EXPECT_EQ(first.deviceId.substr(first.deviceId.size() - 4), "&0&2");
    EXPECT_EQ(first.interfaceStem.size(), std::string("7&1a2b3c4d&0&000").size());
    EXPECT_EQ(InstanceForPort("3-1.4", 0x8832).deviceId.back(), '4');
    for (const auto& [bus, product] :
         {std::pair{"1-3", 0x8832}, std::pair{"2-2", 0x8832}, std::pair{"1-2", 0x8841}}) {
        const devices::DeviceInstance other = InstanceForPort(bus, product);
        EXPECT_NE(other.deviceId, first.deviceId) << bus;
        EXPECT_NE(other.interfaceStem, first.interfaceStem) << bus;
    }
}

// FormatRecord output parses back to the same models and instances in the same order. Lines
// appended after it are skipped one by one without stopping the parse: a product that is not sold,
// a missing id, a malformed id, an extra field, or text that is no record at all.
TEST(BridgeRecordTest, ReadsBackWhatItWroteAndSkipsAnythingElse) {
    const std::vector<RecordedDevice> devices = {
        {*devices::SoldProduct(0x8832), InstanceForPort("1-2", 0x8832)},
        {*devices::SoldProduct(0x8841), InstanceForPort("1-3", 0x8841)}};
    const std::string text = FormatRecord(devices);
    const std::vector<RecordedDevice> read =
        ParseRecord(text +
                    "8850 6&00000000&0&1 7&00000000&0&000\n"       // not a sold product
                    "8832 6&00000000&0&1\n"                        // an id missing
                    "8832 6&0000\\..\\x&0&1 7&00000000&0&000\n"    // not an id
                    "8832 6&00000000&0&1 7&00000000&0&000 more\n"  // one field too many
                    "garbage\n");
    ASSERT_EQ(read.size(), 2u);
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].model.serviceName, devices[i].model.serviceName);
        EXPECT_EQ(read[i].instance, devices[i].instance);
    }
}

}  // namespace
}  // namespace devbridge
