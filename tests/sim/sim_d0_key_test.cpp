// Family 0xD0 (message store information, message-centre address), the end
// key over the diagnostic port, and the handset keys a dial pad presses.
#include <gtest/gtest.h>

#include <string>

#include "link/comm_port.h"
#include "sim/sim_test_support.h"

namespace zsim::test {
namespace {

// Family 0xD0, sub-command 0x0008 little-endian, with no payload.
const Bytes kStoreInfo = {0xD0, 0x08, 0x00};

// The header is followed by a 36-byte number field and a 3-byte type field, 39 bytes in all.
Bytes SetCentre(const std::string& number, const std::string& type) {
    return Concat({{0xD0, 0x09, 0x00}, TextField(number, 36), TextField(type, 3)});
}

using D0FamilyTest = DiagSimulatorTest;

// Reply data is the ready flag followed by the slot count.
TEST_F(D0FamilyTest, StoreInformationCarriesReadyFlagAndSlots) {
    SetState("sms.usim_slots", "50");
    EXPECT_EQ(Ask(kStoreInfo), ReplyPacket(0xD0, 8, 0, {1, 50}));
}

// The slow-sms preset reports not ready for its first five polls and ready from the sixth. It has
// 30 slots either way.
TEST_F(D0FamilyTest, ASlowMessageStoreIsNotReadyForItsPollsAfterPowerOn) {
    UsePreset("slow-sms");
    for (int poll = 0; poll < 5; ++poll)
        ASSERT_EQ(Ask(kStoreInfo), ReplyPacket(0xD0, 8, 0, {0, 30}));
    EXPECT_EQ(Ask(kStoreInfo), ReplyPacket(0xD0, 8, 0, {1, 30}));
    EXPECT_EQ(Ask(kStoreInfo), ReplyPacket(0xD0, 8, 0, {1, 30}));

    // A new power-on starts the wait again.
    simulator_.Unplug();
    ASSERT_TRUE(simulator_.Plug());
    port_ = std::make_unique<PortClient>(ComNumber(UsbInterface::Diagnostic));
    EXPECT_EQ(Ask(kStoreInfo), ReplyPacket(0xD0, 8, 0, {0, 30}));

    // With "forever" the store never becomes ready. Byte 5 is the ready flag, after the 5-byte
    // header.
    SetState("sms.ready_polls", "forever");
    for (int poll = 0; poll < 10; ++poll) ASSERT_EQ(Ask(kStoreInfo)[5], 0);
}

// "Cut short" sends a single 38-byte field, one byte short of 36 plus 3, and is refused with
// status 2. After each refused row both settings read empty, because every row starts from the
// defaults.
TEST_F(D0FamilyTest, TheMessageCentreAddressIsStored) {
    struct Case {
        const char* name;
        Bytes request;
        uint16_t status;
        std::string address;
        std::string type;
    };
    const Case cases[] = {
        {"international", SetCentre("01099990000", "145"), 0, "01099990000", "145"},
        {"full field", SetCentre(std::string(36, '1'), "129"), 0, std::string(36, '1'), "129"},
        {"cut short", Concat({{0xD0, 0x09, 0x00}, TextField("0101", 38)}), 2, "", ""},
        {"control bytes", SetCentre("01\x01", "129"), 2, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseDefaults();
        EXPECT_EQ(Ask(c.request), ReplyPacket(0xD0, 9, c.status));
        EXPECT_EQ(GetState("sms.centre_address"), c.address);
        EXPECT_EQ(GetState("sms.centre_type"), c.type);
    }
}

// Sub-command 0x000A is not handled, so it is answered with status 1 and no data.
TEST_F(D0FamilyTest, OtherMessageCommandsAreUnknown) {
    EXPECT_EQ(Ask({0xD0, 0x0A, 0x00, 0x02, 0x00, 0x00, 0x00}), ReplyPacket(0xD0, 10, 1));
}

using HandsetKeyTest = DiagSimulatorTest;

// The table shows the rules. A printable key appends itself to the entry, 0x0C appends 'p', 0x52
// drops the last character and 0x8F clears the entry. SEND (0x50) with an empty entry does
// nothing. With an entry, SEND moves it to dialled and sets call state 2. SEND during a call
// leaves everything as it is. END (0x51) clears the entry and sets call state 0.
TEST_F(HandsetKeyTest, KeysEnterANumberThatSendCallsAndEndEnds) {
    struct Step {
        uint8_t key;
        const char* entry;
        const char* dialled;
        const char* callState;
    };
    const Step steps[] = {
        {0x2B, "+", "", "0"},   {0x38, "+8", "", "0"},  {0x0C, "+8p", "", "0"},
        {0x52, "+8", "", "0"},  {0x8F, "", "", "0"},    {0x50, "", "", "0"},
        {0x30, "0", "", "0"},   {0x23, "0#", "", "0"},  {0x50, "", "0#", "2"},
        {0x31, "1", "0#", "2"}, {0x50, "1", "0#", "2"}, {0x51, "", "0#", "0"},
    };
    for (const Step& step : steps) {
        // A press is 0x20, a zero byte, then the key code.
        const Bytes press = {0x20, 0x00, step.key};
        // Echoed as it came.
        ASSERT_EQ(Ask(press), press) << int(step.key);
        EXPECT_EQ(GetState("voice.entry"), step.entry) << int(step.key);
        EXPECT_EQ(GetState("voice.dialled"), step.dialled) << int(step.key);
        EXPECT_EQ(GetState("status.call_state"), step.callState) << int(step.key);
    }
    // A data call is not a voice call: SEND places none, END leaves it.
    SetState("status.call_state", "5");
    Ask({0x20, 0x00, 0x37});
    Ask({0x20, 0x00, 0x50});
    EXPECT_EQ(GetState("voice.dialled"), "0#");
    Ask({0x20, 0x00, 0x51});
    EXPECT_EQ(GetState("status.call_state"), "5");
    // A held press, or a key the handset has not, is unknown.
    EXPECT_EQ(Ask({0x20, 0x01, 0x31}), ReplyPacket(0x20, 0x3101, 1, {}));
    EXPECT_EQ(Ask({0x20, 0x00, 0x99}), ReplyPacket(0x20, 0x9900, 1, {}));
}

using EndKeyTest = SimulatorTest;

// Goes through the program's own port class rather than PortClient. The reply length it reports
// must cover exactly the three echoed bytes.
TEST_F(EndKeyTest, TheEndKeyIsEchoedAndMatchesTheTransaction) {
    zlink::CCommPort port;
    port.SetEventMask(zlink::kEventCharacterReceived);
    port.SetPortNumber(ComNumber(UsbInterface::Diagnostic));
    port.ConfigureLine(0x7E, 115200, 8, 0, 0);
    ASSERT_TRUE(port.OpenPort());
    const uint8_t endKey[] = {0x20, 0x00, 0x51};
    uint8_t reply[64] = {};
    EXPECT_EQ(port.Transact(endKey, sizeof endKey, reply, sizeof reply, 3000), zlink::TR_OK);
    EXPECT_EQ(Bytes(reply, reply + port.ReplyLength()), Bytes(endKey, endKey + 3));
    port.ClosePort();
}

}  // namespace
}  // namespace zsim::test
