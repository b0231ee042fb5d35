/*
 * Tests the dial-up device records. ParseDevice needs Type, Name and a Port of COM with a number,
 * takes LF or CRLF line ends, and refuses a stray carriage return or a tab inside a value.
 * RegisterDevice refuses the same bad values, EnumDevices lists what is registered, and
 * UnregisterDevice removes an entry by its port.
 */
#include <gtest/gtest.h>

#include "ras/devices.h"
#include "support/temp_machine_root.h"

namespace {

TEST(DialUpDevicesTest, ParseNeedsTypeNameAndComPort) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"Type=modem\nName=Velmora HSDPA USB Modem\nPort=COM4\n", true},
        {"Type=modem\r\nName=Velmora HSDPA USB Modem\r\nPort=COM12\r\n", true},
        {"Type=modem\nName=Velmora\n", false},
        {"Type=modem\nName=Velmora\nPort=../../etc\n", false},
        {"Type=modem\nName=Velmora\nPort=COM\n", false},
        {"Name=Velmora\nPort=COM4\n", false},
        {"Type=modem\r\nName=Velmora\r\r\nPort=COM4\r\n", false},  // would not read back
        {"Type=mo\tdem\nName=Velmora\nPort=COM4\n", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ras::ParseDevice(c.text).has_value(), c.ok) << c.text;
}

TEST(DialUpDevicesTest, RegisterEnumerateUnregister) {
    testsupport::TempMachineRoot root;
    EXPECT_TRUE(ras::EnumDevices(root.Root()).empty());
    ASSERT_TRUE(ras::RegisterDevice(root.Root(), {"modem", "Velmora HSDPA USB Modem", "COM4"}));
    ASSERT_TRUE(ras::RegisterDevice(root.Root(), {"isdn", "Other Adapter", "COM2"}));
    // A port with a path part, or a name whose line break would add a Port line, fails to
    // register.
    EXPECT_FALSE(ras::RegisterDevice(root.Root(), {"modem", "Bad", "../COM4"}));
    EXPECT_FALSE(ras::RegisterDevice(root.Root(), {"modem", "Bad\nPort=COM9", "COM9"}));
    auto devices = ras::EnumDevices(root.Root());
    ASSERT_EQ(devices.size(), 2u);
    // COM2 comes first although it was registered second.
    EXPECT_EQ(devices[0].port, "COM2");
    EXPECT_EQ(devices[1].name, "Velmora HSDPA USB Modem");
    EXPECT_EQ(devices[1].type, "modem");
    ras::UnregisterDevice(root.Root(), "COM4");
    devices = ras::EnumDevices(root.Root());
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].port, "COM2");
}

}  // namespace
