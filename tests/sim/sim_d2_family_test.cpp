// Family 0xD2 over the diagnostic port: card state, PIN and PUK with their
// attempt counters, the USIM read and the USIM files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/sim_test_support.h"

namespace zsim::test {
namespace {

Bytes Request(uint16_t subCommand, const Bytes& payload = {}) {
    return Concat(
        {{0xD2, static_cast<uint8_t>(subCommand & 0xFF), static_cast<uint8_t>(subCommand >> 8)},
         payload});
}

Bytes Reply(uint16_t subCommand, const Bytes& data = {}, uint16_t status = 0) {
    return ReplyPacket(0xD2, subCommand, status, data);
}

// A code as the program sends it: its digits, then 0xFF up to 8 bytes.
Bytes Code(const std::string& digits) {
    return TextField(digits, 8, 0xFF);
}

// Sub-commands 1 to 5 are verify, change, disable, enable and unblock. Change and unblock carry
// two 8-byte codes, 16 bytes of payload.
Bytes Verify(const std::string& pin) {
    return Request(0x0001, Code(pin));
}
Bytes Change(const std::string& oldPin, const std::string& newPin) {
    return Request(0x0002, Concat({Code(oldPin), Code(newPin)}));
}
Bytes Disable(const std::string& pin) {
    return Request(0x0003, Code(pin));
}
Bytes Enable(const std::string& pin) {
    return Request(0x0004, Code(pin));
}
Bytes Unblock(const std::string& puk, const std::string& newPin) {
    return Request(0x0005, Concat({Code(puk), Code(newPin)}));
}

// SW1, SW2 and attempts left of a code operation's reply.
Bytes Words(const Bytes& reply) {
    if (reply.size() != 8) return reply;
    return Bytes(reply.begin() + 5, reply.end());
}

// A state reply is 9 bytes: the header, one byte that the tests expect to be 0, then uimstat,
// lock_state and retry_cnt at bytes 6 to 8.
class D2FamilyTest : public DiagSimulatorTest {
  protected:
    // uimstat, lock_state, retry_cnt.
    Bytes CardState() {
        const Bytes reply = Ask(Request(0x0000));
        if (reply.size() != 9) return reply;
        return Bytes(reply.begin() + 6, reply.end());
    }
};

// Each preset is loaded fresh, and its whole reply, including the leading 0 byte, is compared.
TEST_F(D2FamilyTest, CardStateFollowsThePresets) {
    struct Case {
        const char* preset;
        Bytes state;  // uimstat, lock_state, retry_cnt
    };
    const Case cases[] = {
        {"ready", {2, 1, 3}},        {"pin", {2, 2, 3}},
        {"pin-blocked", {2, 4, 10}}, {"puk-blocked", {2, 4, 0}},
        {"no-usim", {0, 0, 0}},      {"invalid-usim", {1, 1, 3}},
        {"copied-usim", {7, 1, 3}},  {"usim-initialising", {3, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        UsePreset(c.preset);
        const Bytes reply = Ask(Request(0x0000));
        EXPECT_EQ(reply, Reply(0x0000, Concat({{0}, c.state})));
    }
}

// PIN 1234 and PUK 12345678 are the values the preset accepts. Each wrong PIN gives 98 04 with one
// attempt fewer. The third gives 98 40, after which lock_state is 4 and retry_cnt shows the PUK's
// 10 attempts.
TEST_F(D2FamilyTest, ThreeWrongPinsBlockThePinAndThePukUnblocksIt) {
    UsePreset("pin");
    EXPECT_EQ(CardState(), (Bytes{2, 2, 3}));
    EXPECT_EQ(Words(Ask(Verify("1111"))), (Bytes{0x98, 0x04, 2}));
    EXPECT_EQ(Words(Ask(Verify("2222"))), (Bytes{0x98, 0x04, 1}));
    EXPECT_EQ(CardState(), (Bytes{2, 2, 1}));
    EXPECT_EQ(Words(Ask(Verify("3333"))), (Bytes{0x98, 0x40, 0}));
    // Blocked: the right PIN no longer helps, the PUK is asked for.
    EXPECT_EQ(CardState(), (Bytes{2, 4, 10}));
    EXPECT_EQ(Words(Ask(Verify("1234"))), (Bytes{0x98, 0x40, 0}));
    EXPECT_EQ(Words(Ask(Unblock("11111111", "4321"))), (Bytes{0x98, 0x04, 9}));
    EXPECT_EQ(CardState(), (Bytes{2, 4, 9}));
    // The right PUK answers 90 00 with the PUK count back at 10. It stores the new PIN as verified
    // (lock_state 3) with 3 PIN attempts.
    EXPECT_EQ(Words(Ask(Unblock("12345678", "4321"))), (Bytes{0x90, 0x00, 10}));
    // Unblocked with the new PIN, which counts as verified.
    EXPECT_EQ(CardState(), (Bytes{2, 3, 3}));
    EXPECT_EQ(GetState("usim.pin"), "4321");
    EXPECT_EQ(GetState("usim.puk_attempts"), "10");
    EXPECT_EQ(Words(Ask(Verify("1234"))), (Bytes{0x98, 0x04, 2}));
    EXPECT_EQ(Words(Ask(Verify("4321"))), (Bytes{0x90, 0x00, 3}));
}

// Starting from 10, the nine wrong PUKs leave 9 down to 1. The tenth gives 98 40 with 0 left, and
// after that even the right PUK is refused.
TEST_F(D2FamilyTest, TenWrongPuksMakeTheCardUnusable) {
    UsePreset("pin-blocked");
    for (int left = 9; left >= 1; --left)
        ASSERT_EQ(Words(Ask(Unblock("00000000", "1234"))),
                  (Bytes{0x98, 0x04, static_cast<uint8_t>(left)}));
    EXPECT_EQ(Words(Ask(Unblock("00000000", "1234"))), (Bytes{0x98, 0x40, 0}));
    EXPECT_EQ(CardState(), (Bytes{2, 4, 0}));
    EXPECT_EQ(Words(Ask(Unblock("12345678", "1234"))), (Bytes{0x98, 0x40, 0}));
    EXPECT_EQ(CardState(), (Bytes{2, 4, 0}));
}

// The steps show lock_state 1 as check off, 2 as check on and unverified, and 3 as verified. 98 08
// answers an operation that does not fit the state and costs no attempt. A wrong PIN costs one
// attempt even while the check is off. 6A 80 refuses the two-digit new PIN without spending an
// attempt. Any success restores 3 attempts.
TEST_F(D2FamilyTest, EnableVerifyChangeAndDisableMoveTheLockState) {
    UsePreset("ready");
    EXPECT_EQ(CardState(), (Bytes{2, 1, 3}));
    struct Step {
        const char* name;
        Bytes request;
        Bytes words;
        Bytes state;
    };
    const Step steps[] = {
        {"verify while the check is off", Verify("1234"), {0x98, 0x08, 3}, {2, 1, 3}},
        {"disable while off", Disable("1234"), {0x98, 0x08, 3}, {2, 1, 3}},
        {"enable with a wrong PIN", Enable("9999"), {0x98, 0x04, 2}, {2, 1, 2}},
        {"enable", Enable("1234"), {0x90, 0x00, 3}, {2, 2, 3}},
        {"enable while on", Enable("1234"), {0x98, 0x08, 3}, {2, 2, 3}},
        {"verify", Verify("1234"), {0x90, 0x00, 3}, {2, 3, 3}},
        {"change with a wrong old PIN", Change("9999", "5678"), {0x98, 0x04, 2}, {2, 2, 2}},
        {"change to a PIN too short", Change("1234", "56"), {0x6A, 0x80, 2}, {2, 2, 2}},
        {"change", Change("1234", "56789012"), {0x90, 0x00, 3}, {2, 3, 3}},
        {"disable with the old PIN", Disable("1234"), {0x98, 0x04, 2}, {2, 2, 2}},
        {"disable", Disable("56789012"), {0x90, 0x00, 3}, {2, 1, 3}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(Words(Ask(step.request)), step.words);
        EXPECT_EQ(CardState(), step.state);
    }
}

// In iso mode a wrong code answers 63 Cx, with x the attempts left. Once the PIN is blocked, even
// the right PIN gets 69 83, and a wrong PUK counts from 63 C9.
TEST_F(D2FamilyTest, IsoStatusWordsCountDownInSw2) {
    UsePreset("pin");
    SetState("usim.status_words", "iso");
    EXPECT_EQ(Words(Ask(Verify("0000"))), (Bytes{0x63, 0xC2, 2}));
    EXPECT_EQ(Words(Ask(Verify("0000"))), (Bytes{0x63, 0xC1, 1}));
    EXPECT_EQ(Words(Ask(Verify("0000"))), (Bytes{0x63, 0xC0, 0}));
    EXPECT_EQ(Words(Ask(Verify("1234"))), (Bytes{0x69, 0x83, 0}));
    EXPECT_EQ(Words(Ask(Unblock("00000000", "1234"))), (Bytes{0x63, 0xC9, 9}));
}

// Power-on drops the verified flag (lock_state 3 back to 2) but keeps the 2 attempts left.
TEST_F(D2FamilyTest, PowerOnForgetsTheVerifiedPinButNotTheCounters) {
    UsePreset("pin");
    EXPECT_EQ(Words(Ask(Verify("0000"))), (Bytes{0x98, 0x04, 2}));
    SetState("usim.pin_verified", "1");
    EXPECT_EQ(CardState(), (Bytes{2, 3, 2}));
    simulator_.Unplug();
    ASSERT_TRUE(simulator_.Plug());
    port_ = std::make_unique<PortClient>(ComNumber(UsbInterface::Diagnostic));
    EXPECT_EQ(CardState(), (Bytes{2, 2, 2}));
}

// Every row expects status 2 with no data and an unchanged PIN attempt count. Verify sends 4 bytes
// instead of 8, and the file write sends 35 bytes where a full record is 36.
TEST_F(D2FamilyTest, RequestsTheCardCannotTakeAreRefused) {
    struct Case {
        const char* name;
        const char* preset;
        Bytes request;
    };
    const Case cases[] = {
        {"verify cut short", "pin", Request(0x0001, {'1', '2', '3', '4'})},
        {"unblock without the new PIN", "pin-blocked", Request(0x0005, Code("12345678"))},
        {"verify without a card", "no-usim", Verify("1234")},
        {"file read while the PIN is asked for", "pin", Request(0x000B)},
        {"file read of a blocked card", "pin-blocked", Request(0x000D)},
        {"file read without a card", "no-usim", Request(0x0009)},
        {"file read of an invalid card", "invalid-usim", Request(0x0007)},
        {"file read while the card starts up", "usim-initialising", Request(0x000C)},
        {"file write cut short", "ready", Request(0x000A, Bytes(35, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsePreset(c.preset);
        const std::string pinAttempts = GetState("usim.pin_attempts");
        const Bytes reply = Ask(c.request);
        ASSERT_GE(reply.size(), 5u);
        // Only the low sub-command byte is passed, which is enough because every sub-command here
        // is below 0x100.
        EXPECT_EQ(Bytes(reply.begin(), reply.end()), Reply(c.request[1], {}, 2));
        EXPECT_EQ(GetState("usim.pin_attempts"), pinAttempts);
    }
}

// Hex settings fill the start of each fixed-size record. PLMN with access is 121 bytes, the UST
// and EST 21 each, and the FPLMN 64. The rest is padded with 0, except the FPLMN, which is padded
// with 0xFF.
TEST_F(D2FamilyTest, FilesAreReadAsTheirRecords) {
    UsePreset("ready");
    SetState("usim.plmn_act", "02 04 05 00 00 08 0F 80 00");
    SetState("usim.ust", "9E 3F");
    SetState("usim.est", "01");
    SetState("usim.fplmn", "00 F1 10");
    struct Case {
        uint16_t subCommand;
        Bytes record;
    };
    const Case cases[] = {
        {0x0007, Concat({{2, 4, 5, 0, 0, 8, 15, 0x80, 0}, Bytes(112, 0)})},
        {0x000B, Concat({{0x9E, 0x3F}, Bytes(19, 0)})},
        {0x000C, Concat({{0x01}, Bytes(20, 0)})},
        {0x000D, Concat({{0x00, 0xF1, 0x10}, Bytes(61, 0xFF)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subCommand);
        EXPECT_EQ(Ask(Request(c.subCommand)), Reply(c.subCommand, c.record));
    }
}

// 41 bytes is the header plus a 36-byte record. The type of number is at byte 7, and the
// zero-terminated address text starts at byte 9.
TEST_F(D2FamilyTest, MessageParametersCarryTheCentreWhereTheProgramLooks) {
    UsePreset("ready");
    SetState("usim.smsp_type", "0x91");
    SetState("usim.smsp_address", "821099990000");
    const Bytes reply = Ask(Request(0x0009));
    ASSERT_EQ(reply.size(), 41u);
    EXPECT_EQ(reply[7], 0x91);  // type of number: international
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&reply[9])), "821099990000");
}

// Writes are answered with empty accepted replies and read back byte for byte.
TEST_F(D2FamilyTest, WrittenFilesAreReadBack) {
    UsePreset("ready");
    Bytes plmnAct(121, 0xFF);
    plmnAct[0] = 1;
    for (uint8_t i = 1; i <= 8; ++i) plmnAct[i] = i;
    EXPECT_EQ(Ask(Request(0x0008, plmnAct)), Reply(0x0008));
    EXPECT_EQ(Ask(Request(0x0007)), Reply(0x0007, plmnAct));

    const Bytes smsp = Concat({{0, 0, 0x81, 0}, TextField("01099990000", 32)});
    EXPECT_EQ(Ask(Request(0x000A, smsp)), Reply(0x000A));
    EXPECT_EQ(Ask(Request(0x0009)), Reply(0x0009, smsp));
    // The address is taken from offset 4 of the written record, the same offset at which the read
    // reply carries it.
    EXPECT_EQ(GetState("usim.smsp_address"), "01099990000");
}

// With init_polls at 2, the first two state polls report uimstat 3 with the check off before the
// real state appears. A read while the PIN is asked for gives {0,0,0}. Once the PIN is verified,
// read_polls 1 delays the real answer by one more read.
TEST_F(D2FamilyTest, ASlowCardAndASlowReadAnswerNotYetForTheirPolls) {
    UsePreset("pin");
    SetState("usim.init_polls", "2");
    SetState("usim.read_polls", "1");
    EXPECT_EQ(CardState(), (Bytes{3, 1, 3}));
    EXPECT_EQ(CardState(), (Bytes{3, 1, 3}));
    EXPECT_EQ(CardState(), (Bytes{2, 2, 3}));
    // No read while the PIN is asked for; the slow read starts once it is given.
    EXPECT_EQ(Ask(Request(0x0006)), Reply(0x0006, {0, 0, 0}));
    EXPECT_EQ(Words(Ask(Verify("1234"))), (Bytes{0x90, 0x00, 3}));
    EXPECT_EQ(Ask(Request(0x0006)), Reply(0x0006, {0, 0, 0}));
    EXPECT_EQ(Ask(Request(0x0006)), Reply(0x0006, {1, 1, 0xF0}));

    UsePreset("test-usim");
    EXPECT_EQ(Ask(Request(0x0006)), Reply(0x0006, {1, 0, 0}));
}

}  // namespace
}  // namespace zsim::test
