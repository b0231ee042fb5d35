// Family 0xCF over the diagnostic port: identity, clock, APN and power.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sim/sim_test_support.h"

namespace zsim::test {
namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

// One row of the table below: scenario settings laid over the defaults, the exact request packet,
// the exact reply packet expected, and the settings checked afterwards. An empty `after` checks
// nothing.
struct CfCase {
    const char* name;
    Settings before;  // on top of the defaults
    Bytes request;
    Bytes reply;
    Settings after;  // what the command left in the scenario
};

// Low byte first. For example, 258 (0x0102) gives {0x02, 0x01}, which is how the version row
// expects its third number.
Bytes U16(uint16_t value) {
    return {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
}

// Builds the family byte 0xCF, then the sub-command as two little-endian bytes, then the payload
// as given. For example, Request(0x0013) starts {0xCF, 0x13, 0x00}.
Bytes Request(uint16_t subCommand, const Bytes& payload = {}) {
    return Concat(
        {{0xCF, static_cast<uint8_t>(subCommand & 0xFF), static_cast<uint8_t>(subCommand >> 8)},
         payload});
}

// Status defaults to 0 for an accepted command. Every refused row below expects status 2 with no
// data.
Bytes Reply(uint16_t subCommand, const Bytes& data = {}, uint16_t status = 0) {
    return ReplyPacket(0xCF, subCommand, status, data);
}

// Six 16-bit little-endian fields, twelve bytes in all, in year-to-second order. The set-time rows
// append one more U16 after them.
Bytes Time(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
           uint16_t second) {
    return Concat({U16(year), U16(month), U16(day), U16(hour), U16(minute), U16(second)});
}

using CfFamilyTest = DiagSimulatorTest;

TEST_F(CfFamilyTest, EachCommandAnswersFromTheScenario) {
    // Pins the clock, so get-time returns exactly this value. A refused set-time can then be
    // checked by finding this time unchanged.
    const Settings fixedClock = {{"modem.clock", "fixed"}, {"modem.time", "2008-05-01 12:30:00"}};
    // The home network reply follows a 37-byte number field. Country "450" and network "08" read
    // back as {4,5,0} and {0,8,15}. Rows that set only the number show {9,9,9} and {7,7,15}, so
    // those are what the defaults give. A 36-character number still leaves one zero byte in the
    // 37-byte field. Each refused row (impossible date, short payload, control byte, missing byte,
    // unknown power kind) expects status 2 and the old setting left in place.
    const CfCase cases[] = {
        {"service flags",
         {{"modem.service_flags", "0x04"}},
         Request(0x0000),
         Reply(0x0000, {4}),
         {}},
        {"version",
         {{"modem.version_major", "1"},
          {"modem.version_minor", "6"},
          {"modem.version_third", "258"}},
         Request(0x0005),
         Reply(0x0005, Concat({U16(1), U16(6), U16(258)})),
         {}},
        {"own number and home network",
         {{"usim.own_number", "01012345678"},
          {"usim.home_country", "450"},
          {"usim.home_network", "08"}},
         Request(0x0007),
         Reply(0x0007, Concat({TextField("01012345678", 37), {4, 5, 0}, {0, 8, 15}})),
         {}},
        {"own number of full length keeps its closing zero",
         {{"usim.own_number", std::string(36, '7')}},
         Request(0x0007),
         Reply(0x0007, Concat({TextField(std::string(36, '7'), 37), {9, 9, 9}, {7, 7, 15}})),
         {}},
        {"unactivated own number",
         {{"usim.own_number", ""}},
         Request(0x0007),
         Reply(0x0007, Concat({Bytes(37, 0), {9, 9, 9}, {7, 7, 15}})),
         {}},
        {"get time", fixedClock, Request(0x0014), Reply(0x0014, Time(2008, 5, 1, 12, 30, 0)), {}},
        {"set time",
         fixedClock,
         Request(0x0013, Concat({Time(2010, 12, 31, 23, 59, 58), U16(0)})),
         Reply(0x0013),
         {{"modem.time", "2010-12-31 23:59:58"}}},
        {"set time of a day that does not exist",
         fixedClock,
         Request(0x0013, Concat({Time(2010, 2, 30, 0, 0, 0), U16(0)})),
         Reply(0x0013, {}, 2),
         {{"modem.time", "2008-05-01 12:30:00"}}},
        {"set time cut short",
         fixedClock,
         Request(0x0013, U16(2010)),
         Reply(0x0013, {}, 2),
         {{"modem.time", "2008-05-01 12:30:00"}}},
        {"set APN",
         {},
         Request(0x0006, TextField("internet.ondrel", 100)),
         Reply(0x0006),
         {{"modem.apn", "internet.ondrel"}}},
        {"set APN of the full 100 bytes",
         {},
         Request(0x0006, TextField(std::string(100, 'a'), 100)),
         Reply(0x0006),
         {{"modem.apn", std::string(100, 'a')}}},
        {"set APN with a control byte",
         {{"modem.apn", "old"}},
         Request(0x0006, TextField("bad\napn", 100)),
         Reply(0x0006, {}, 2),
         {{"modem.apn", "old"}}},
        {"set APN without text",
         {{"modem.apn", "old"}},
         Request(0x0006),
         Reply(0x0006, {}, 2),
         {{"modem.apn", "old"}}},
        {"power off", {}, Request(0x0011, {1}), Reply(0x0011), {{"modem.radio", "off"}}},
        {"power command of another kind",
         {},
         Request(0x0011, {3}),
         Reply(0x0011, {}, 2),
         {{"modem.radio", "on"}}},
        {"power command without its byte",
         {},
         Request(0x0011),
         Reply(0x0011, {}, 2),
         {{"modem.radio", "on"}}},
        {"start-up check", {{"etc.flags", "1"}}, Request(0x0018), Reply(0x0018, {1}), {}},
    };
    // UseDefaults runs before every row, so a time, APN or radio state changed by one row does not
    // carry into the next.
    for (const CfCase& c : cases) {
        SCOPED_TRACE(c.name);
        UseDefaults();
        for (const auto& [key, value] : c.before) SetState(key, value);
        EXPECT_EQ(Ask(c.request), c.reply);
        // Streaming the key names which setting failed, because a row may check several.
        for (const auto& [key, value] : c.after) EXPECT_EQ(GetState(key), value) << key;
    }
}

TEST_F(CfFamilyTest, TheDebugStateFollowsItsSettingsAndAForcedChannel) {
    SetState("debug.freq", "10700");
    SetState("debug.rssi", "-100");
    SetState("debug.plmn", "450008");
    SetState("debug.imsi", "0450008123456789");
    SetState("debug.lac", "0x0102");
    // 4294967295 is 0xFFFFFFFF, which comes back as the four 0xFF bytes at the end of the expected
    // payload.
    SetState("debug.bler", "4294967295");
    // Negative settings travel as 16-bit two's complement; for example, -100 is sent as 0xFF9C.
    // The PLMN "450008" appears as the digits {4,5,0,0,0,8}. The LAC 0x0102 ends that ten-byte
    // group as {2,1}. The sixteen IMSI digits follow one byte each.
    const Bytes expected = Concat({U16(10700),
                                   U16(311),
                                   U16(static_cast<uint16_t>(-100)),
                                   U16(7),
                                   {4, 5, 0, 0, 0, 8, 4, 19, 2, 1},
                                   {0, 4, 5, 0, 0, 0, 8, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                                   U16(static_cast<uint16_t>(-12)),
                                   U16(static_cast<uint16_t>(-85)),
                                   U16(static_cast<uint16_t>(-6)),
                                   {1, 2, 7, 0, 0, 0, 0},
                                   {0xFF, 0xFF, 0xFF, 0xFF}});
    EXPECT_EQ(Ask(Request(0x0012)), Reply(0x0012, expected));

    // A forced channel, once stored, is where the modem camps.
    SetState("nv.items", "3525=01 3524=3C2A0000");
    const Bytes forced = Ask(Request(0x0012));
    // 56 bytes is the 5-byte header (family, two sub-command bytes, two status bytes) plus the
    // 51-byte payload built above. The frequency is therefore at bytes 5 and 6.
    ASSERT_EQ(forced.size(), 56u);
    EXPECT_EQ(forced[5] | forced[6] << 8, 10812);
    // With item 3525 at 00 the stored channel is ignored, and the frequency falls back to
    // debug.freq.
    SetState("nv.items", "3525=00 3524=3C2A0000");
    EXPECT_EQ(Ask(Request(0x0012))[5] | Ask(Request(0x0012))[6] << 8, 10700);

    // A non-zero debug.status turns the whole reply into status 2 with no data.
    SetState("debug.status", "2");
    EXPECT_EQ(Ask(Request(0x0012)), Reply(0x0012, {}, 2));
}

// No fixed clock here, so the clock keeps running from whatever set-time stored.
TEST_F(CfFamilyTest, ARunningClockRunsOnFromTheTimeItWasSetTo) {
    Ask(Request(0x0013, Concat({Time(2008, 5, 1, 12, 30, 0), U16(0)})));
    const Bytes reply = Ask(Request(0x0014));
    // 17 bytes is the 5-byte header plus the twelve bytes of a Time.
    ASSERT_EQ(reply.size(), 17u);
    // Year, month, day and hour sit at bytes 5 to 12. The minute is compared alone and the seconds
    // not at all, since they move while the test runs.
    EXPECT_EQ(Bytes(reply.begin() + 5, reply.begin() + 13),
              Concat({U16(2008), U16(5), U16(1), U16(12)}));
    // Generous: the test may be slow, but not by an hour.
    EXPECT_EQ(reply[13] | reply[14] << 8, 30);
}

// The status record is read from the scenario here, but the radio power state overrides two of its
// fields until the next power-on.
TEST_F(CfFamilyTest, APoweredOffRadioReportsLowPowerModeUntilPowerOn) {
    SetState("status.sys_mode", "5");
    SetState("status.srv_status", "2");
    EXPECT_EQ(Ask(Request(0x0011, {1})), Reply(0x0011));
    // Status sub-command 0x0001 answers 51 bytes: sys_mode is at byte 5 and srv_status at byte 16.
    Bytes status = Ask(Request(0x0001));
    ASSERT_EQ(status.size(), 51u);
    EXPECT_EQ(status[5], 0);                        // sys_mode: none
    EXPECT_EQ(status[16], 5);                       // srv_status: low-power mode
    EXPECT_EQ(GetState("status.srv_status"), "2");  // the scenario itself is kept

    // Unplug and Plug act as a power-on, which brings the radio back. A new PortClient is opened
    // on the diagnostic COM number after the plug, and the scenario's own 5 and 2 show through
    // again.
    simulator_.Unplug();
    ASSERT_TRUE(simulator_.Plug());
    PortClient port(ComNumber(UsbInterface::Diagnostic));
    // Exchange gives an empty optional when no reply frame arrives, so the ASSERT checks both that
    // a reply came and its size.
    const std::optional<Bytes> again = Exchange(port, Request(0x0001));
    ASSERT_TRUE(again && again->size() == 51u);
    EXPECT_EQ((*again)[5], 5);
    EXPECT_EQ((*again)[16], 2);
}

}  // namespace
}  // namespace zsim::test
