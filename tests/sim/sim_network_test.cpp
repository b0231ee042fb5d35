// The simulated modem's network search and selection (family 0xCF) and its
// non-volatile items (family 0xD5), through the handler table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diag_handler_table.h"
#include "scenario_state.h"
#include "sim/sim_test_support.h"
#include "status_record.h"

namespace zsim::test {
namespace {

// Ask fails the test whenever the table gives no answer, and then returns an empty packet.
class SimNetworkTest : public ::testing::Test {
  protected:
    DiagHandlerTable table = MakeModemHandlerTable();
    ScenarioState state;

    Bytes Ask(const Bytes& request) {
        const std::optional<Bytes> reply = table.Answer(request, state);
        EXPECT_TRUE(reply.has_value());
        return reply.value_or(Bytes{});
    }
    Bytes Cf(uint8_t sub, const Bytes& payload = {}) {
        return Ask(Concat({{0xCF, sub, 0x00}, payload}));
    }
    void Set(const std::string& name, const std::string& value) {
        std::string error;
        ASSERT_TRUE(state.Set(name, value, error)) << name << ": " << error;
    }
    // A fixed 100-byte request holds the subcommand, the item number little-endian at offsets 3
    // and 4, and the value from offset 5.
    Bytes NvRequest(uint8_t sub, uint16_t item, const Bytes& value = {}) {
        Bytes request(100, 0);
        request[0] = 0xD5, request[1] = sub, request[3] = item & 0xFF, request[4] = item >> 8;
        std::copy(value.begin(), value.end(), request.begin() + 5);
        return request;
    }
    // The serving network's digits in the status reply.
    Bytes ServingNetwork() {
        // The six digit bytes sit at offsets 19 to 24 of the 0x01 status reply.
        const Bytes reply = Cf(0x01);
        return Bytes(reply.begin() + 19, reply.begin() + 25);
    }
};

TEST_F(SimNetworkTest, SearchRunsItsRoundsThenListsTheNetworks) {
    Set("network.search_polls", "2");
    Set("network.networks", "99977:2 45008:3 310260:1");
    // 0x0F polls a search and is refused until 0x0E starts one. With search_polls at 2, two polls
    // answer 0 and the third answers 1.
    EXPECT_NE(Cf(0x0F)[3], 0) << "a check without a search is refused";
    EXPECT_EQ(Cf(0x0E), ReplyPacket(0xCF, 0x0E, 0));
    EXPECT_EQ(Cf(0x0F), ReplyPacket(0xCF, 0x0F, 0, {0}));
    EXPECT_EQ(Cf(0x0F), ReplyPacket(0xCF, 0x0F, 0, {0}));
    EXPECT_EQ(Cf(0x0F), ReplyPacket(0xCF, 0x0F, 0, {1}));

    const Bytes list = Cf(0x10);
    // The payload is a 4-byte count and five 34-byte entries, so 4 + 5 × 34 = 174. A five-digit
    // code is padded with 15 in the sixth place, and unused entries are all zeros.
    ASSERT_EQ(list.size(), 5u + 174u);
    EXPECT_EQ(Bytes(list.begin() + 5, list.begin() + 9), (Bytes{3, 0, 0, 0}));
    struct Entry {
        uint8_t status;
        Bytes digits;
    } expected[] = {
        {2, {9, 9, 9, 7, 7, 15}}, {3, {4, 5, 0, 0, 8, 15}}, {1, {3, 1, 0, 2, 6, 0}},
        {0, {0, 0, 0, 0, 0, 0}},  {0, {0, 0, 0, 0, 0, 0}},
    };
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const size_t entry = 9 + 34 * i;
        EXPECT_EQ(list[entry + 26], expected[i].status);
        EXPECT_EQ(Bytes(list.begin() + entry + 27, list.begin() + entry + 33), expected[i].digits);
    }
}

TEST_F(SimNetworkTest, ManualRegistrationOutcomes) {
    const Bytes found = {1, 1, 0, 0, 0};
    const Bytes refused = {1, 2, 0, 0, 0};
    const Bytes notFound = {0, 0, 0, 0, 0};
    struct Case {
        const char* label;
        std::string outcome;
        Bytes digits;
        Bytes answer;
        bool serving;  // the status reply names the chosen network afterwards
    } cases[] = {
        {"listed network", "auto", {9, 9, 9, 8, 8, 15}, found, true},
        {"forbidden network", "auto", {9, 9, 9, 6, 6, 6}, refused, false},
        {"network not in reach", "auto", {1, 2, 3, 4, 5, 15}, notFound, false},
        {"forced refusal", "refused", {9, 9, 9, 8, 8, 15}, refused, false},
        {"forced not found", "not_found", {9, 9, 9, 8, 8, 15}, notFound, false},
        {"forced registration", "registered", {1, 2, 3, 4, 5, 15}, found, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Replace resets the state for each case. 0x0D with {1, 2}, six digits and {2} asks for
        // manual registration. busy_polls of 1 makes the first 0x19 poll busy and the second carry
        // the outcome.
        state.Replace(ScenarioData{});
        Set("network.registration", c.outcome);
        Set("network.registration_busy_polls", "1");
        EXPECT_EQ(Cf(0x0D, Concat({{1, 2}, c.digits, {2}})), ReplyPacket(0xCF, 0x0D, 0));
        EXPECT_NE(Cf(0x19)[3], 0) << "busy first";
        EXPECT_EQ(Cf(0x19), ReplyPacket(0xCF, 0x19, 0, c.answer));
        // "auto" judges by the network chosen, while the forced outcomes override it. Only a found
        // outcome makes the chosen network the serving one.
        EXPECT_EQ(ServingNetwork() == c.digits, c.serving);
    }
}

TEST_F(SimNetworkTest, AutomaticSelectionEndsAManualRegistration) {
    Set("network.registration_busy_polls", "0");
    const Bytes chosen = {9, 9, 9, 8, 8, 15};
    Cf(0x0D, Concat({{1, 2}, chosen, {2}}));
    Cf(0x19);
    ASSERT_EQ(ServingNetwork(), chosen);
    // Nine '0' characters pick automatic selection, which puts 99977 back as the serving network.
    EXPECT_EQ(Cf(0x0D, {'0', '0', '0', '0', '0', '0', '0', '0', '0'}), ReplyPacket(0xCF, 0x0D, 0));
    EXPECT_EQ(ServingNetwork(), (Bytes{9, 9, 9, 7, 7, 15}));
    // A short or malformed choice is refused.
    EXPECT_NE(Cf(0x0D, {1, 2, 9})[3], 0);
    // Three bytes are too short, and a digit of 11 is refused.
    EXPECT_NE(Cf(0x0D, {1, 2, 9, 9, 11, 8, 8, 15, 2})[3], 0);
}

TEST_F(SimNetworkTest, NvItemsKeepTheirSizesAndReadZerosUntilWritten) {
    struct Case {
        uint16_t item;
        size_t size;
    } cases[] = {{850, 3}, {3524, 4}, {3649, 1}, {723, 93}, {738, 62}, {16581, 1}};
    // Each item has a fixed size and reads back zeros until it is written. Every reply echoes the
    // item number.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const Bytes echo = {static_cast<uint8_t>(c.item & 0xFF), static_cast<uint8_t>(c.item >> 8)};
        EXPECT_EQ(Ask(NvRequest(0x26, c.item)),
                  ReplyPacket(0xD5, 0x26, 0, Concat({echo, Bytes(c.size, 0)})));
        Bytes value(c.size);
        for (size_t i = 0; i < c.size; ++i) value[i] = static_cast<uint8_t>(i + 1);
        EXPECT_EQ(Ask(NvRequest(0x27, c.item, value)), ReplyPacket(0xD5, 0x27, 0, echo));
        EXPECT_EQ(Ask(NvRequest(0x26, c.item)), ReplyPacket(0xD5, 0x26, 0, Concat({echo, value})));
    }
    // An item the modem does not have is refused either way.
    EXPECT_NE(Ask(NvRequest(0x26, 100))[3], 0);
    EXPECT_NE(Ask(NvRequest(0x27, 100, {1}))[3], 0);
}

TEST_F(SimNetworkTest, NvItemsSurviveAPowerOnButTheRegistrationDoesNot) {
    Set("network.registration_busy_polls", "0");
    // PowerOn keeps the written item, which reads back as "3649=01", but returns the serving
    // network to 99977.
    Ask(NvRequest(0x27, 3649, {1}));
    Cf(0x0D, {1, 2, 9, 9, 9, 8, 8, 15, 2});
    Cf(0x19);
    state.PowerOn();
    EXPECT_EQ(state.Get("nv.items"), "3649=01");
    EXPECT_EQ(ServingNetwork(), (Bytes{9, 9, 9, 7, 7, 15}));
}

TEST_F(SimNetworkTest, SettingsReadBackAndRefuseBadValues) {
    Set("network.networks", "99977:2 45005:3");
    EXPECT_EQ(state.Get("network.networks"), "99977:2 45005:3");
    Set("network.networks", "none");
    EXPECT_EQ(state.Get("network.networks"), "none");
    Set("nv.items", "850=000201 3649=01");
    EXPECT_EQ(state.Get("nv.items"), "850=000201 3649=01");
    std::string error;
    // Refused values: a four-digit code, an entry without a status, six networks where the list
    // reply holds five, an unknown outcome, a value of the wrong size for item 850 (which holds 3
    // bytes), and an unknown item.
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"network.networks", "9997:2"},
             {"network.networks", "99977"},
             {"network.networks", "11111:1 22222:1 33333:1 44444:1 55555:1 66666:1"},
             {"network.registration", "maybe"},
             {"nv.items", "850=01"},
             {"nv.items", "100=01"},
         }) {
        EXPECT_FALSE(state.Set(name, value, error)) << name << " = " << value;
    }
}

}  // namespace
}  // namespace zsim::test
