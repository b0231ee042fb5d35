/*
 * Checks the rules that pick the dial-up modem among devices and recognise the program's own
 * connection, and the text and flags for each connection state. A device is the modem when its
 * type is "modem" in any case and its name begins with the maker name in exact case and is longer
 * than it. A connection is ours when its entry equals the configured entry ignoring case, or when
 * its device name contains the maker name in exact case.
 */
#include <gtest/gtest.h>

#include "dialup/device_rule.h"
#include "dialup/status_text.h"

namespace {

// The name must be longer than the seven-character maker name, so the bare name fails while one
// extra character passes.
TEST(DeviceRuleTest, ModemDeviceMatchesTypeAndCaseExactMakerPrefix) {
    struct Case {
        const char* type;
        const char* name;
        bool matches;
    } cases[] = {
        {"modem", "Velmora HSDPA USB Modem", true},
        {"MODEM", "Velmora HSDPA USB Modem", true},
        {"Modem", "Velmora8", true},                  // eight characters
        {"modem", "Velmora", false},                  // exactly the maker name
        {"modem", "VELMORA HSDPA USB Modem", false},  // first seven differ in case
        {"modem", "velmora HSDPA USB Modem", false},
        {"isdn", "Velmora HSDPA USB Modem", false},     // another type
        {"modem", "Other Velmora HSDPA Modem", false},  // maker not first
        {"modem", "", false},
        {"", "Velmora HSDPA USB Modem", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialup::IsModemDevice(c.type, c.name), c.matches) << c.type << " / " << c.name;
}

// FindModemDevice returns how many devices match and writes only the first match's name. The
// upper-case name is skipped, so COM4's name is written. With no match the output string keeps its
// old value.
TEST(DeviceRuleTest, FindModemDeviceCountsMatchesAndNamesTheFirst) {
    std::vector<ras::DialUpDevice> devices = {
        {"isdn", "Velmora ISDN Adapter", "COM2"},
        {"modem", "VELMORA HSDPA USB Modem", "COM3"},
        {"modem", "Velmora HSDPA USB Modem", "COM4"},
        {"modem", "Velmora HSDPA USB Modem #2", "COM5"},
    };
    std::string name = "unchanged";
    EXPECT_EQ(dialup::FindModemDevice({}, name), 0);
    EXPECT_EQ(name, "unchanged");
    EXPECT_EQ(dialup::FindModemDevice(devices, name), 2);
    EXPECT_EQ(name, "Velmora HSDPA USB Modem");
}

// The entry must match whole ("...2" fails) but ignores case, while the device test is a
// case-sensitive search anywhere in the name.
TEST(DeviceRuleTest, ConnectionIsOursByEntryOrByModem) {
    struct Case {
        const char* entry;
        const char* device;
        bool ours;
    } cases[] = {
        {"Ondrel NetWork", "Some Other Modem", true},
        {"ONDREL NETWORK", "Some Other Modem", true},  // entry without case
        {"Other Entry", "Velmora HSDPA USB Modem", true},
        {"Other Entry", "USB Velmora Modem", true},         // contains, anywhere
        {"Other Entry", "VELMORA HSDPA USB Modem", false},  // the modem test keeps case
        {"Other Entry", "Some Other Modem", false},
        {"Ondrel NetWork2", "Some Other Modem", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialup::IsOurConnection(c.entry, c.device, "Ondrel NetWork"), c.ours)
            << c.entry << " / " << c.device;
}

// Among these cases, 22 and 0x1000 are unknown and give empty text, while 6 and 21 are known but
// show no text. Only 0x2000 and 0x2001 are final, and only 0x2000 counts as connected.
TEST(StatusTextTest, TextsAndFinalStates) {
    struct Case {
        uint32_t state;
        bool known;
        const char* text;
        bool final;
        bool connected;
    } cases[] = {
        {0, true, "\n\n포트를 열고있습니다.", false, false},
        {5, true, "\n\n사용자 인증 중...", false, false},
        {6, true, "", false, false},
        {10, true, "\n\n컴퓨터를 네트워크에\n등록하는 중...", false, false},
        {21, true, "", false, false},
        {22, false, "", false, false},
        {0x2000, true, "\n\n연결되었습니다.\n잠시 기다려주세요.", true, true},
        {0x2001, true, "\n\n연결이 끊겼습니다.", true, false},
        {0x1000, false, "", false, false},
    };
    for (const Case& c : cases) {
        dialup::StatusText s = dialup::StatusTextFor(c.state);
        EXPECT_EQ(s.known, c.known) << c.state;
        EXPECT_EQ(s.text, c.text) << c.state;
        EXPECT_EQ(s.final, c.final) << c.state;
        EXPECT_EQ(s.connected, c.connected) << c.state;
    }
}

}  // namespace
