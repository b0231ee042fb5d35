/*
 * Tests message and phone-book commands run through CommandWorker::SubDmFunction on a
 * WorkerFixture whose ScriptedLink answers by request prefix. Each test scripts the replies, runs
 * one command and checks the returned work id or SUB_ code together with the exact request bytes
 * the link recorded. Table cases each build a fresh fixture, so rules and recorded requests never
 * carry over from one case to the next.
 */
#include <gtest/gtest.h>

#include "modem/command_worker.h"
#include "modem/d1_packets.h"
#include "modem/message_commands.h"
#include "modem/work_ids.h"
#include "modem_fakes.h"

namespace modem {
namespace {

using modemtest::Bytes;
using modemtest::Reply;
using modemtest::ScriptedLink;

// Transaction result 3 with no reply. ScriptedLink also returns 3 when no rule matches, so an
// unscripted request behaves the same as this answer.
const ScriptedLink::Answer kTimeout{3, {}};

class MessageCommands : public ::testing::Test {
  protected:
    modemtest::WorkerFixture f;

    // Runs the command as the worker's own call. `data` carries a payload pointer cast to an
    // integer, and 0 means no payload.
    uint16_t Run(uint16_t work, uint32_t argument = 0, uintptr_t data = 0) {
        return f.worker.SubDmFunction(work, argument, FromWorker::Yes, data);
    }
};

// Status 0 returns the work id itself, any other status returns SUB_REFUSED, and a lost reply
// returns SUB_COM_ERROR. Every case passes argument 4.
TEST_F(MessageCommands, ResultsOfTheSimpleCommands) {
    struct Case {
        uint16_t work;
        Bytes prefix;
        ScriptedLink::Answer answer;
        uint16_t result;
    };
    const Case cases[] = {
        {DM_SMS_SETTAG, {0xD0, 5, 0}, {0, Reply(0xD0, 5, 0)}, DM_SMS_SETTAG},
        {DM_SMS_SETTAG, {0xD0, 5, 0}, {0, Reply(0xD0, 5, 1)}, SUB_REFUSED},
        {DM_SMS_SETTAG, {0xD0, 5, 0}, kTimeout, SUB_COM_ERROR},
        {DM_SMS_REMOVEATSIM, {0xD0, 2, 0}, {0, Reply(0xD0, 2, 0)}, DM_SMS_REMOVEATSIM},
        {DM_SMS_REMOVEATSIM, {0xD0, 2, 0}, {0, Reply(0xD0, 2, 7)}, SUB_REFUSED},
        {DM_SMS_REMOVEATNV, {0xD0, 2, 0}, kTimeout, SUB_COM_ERROR},
        {DM_SMS_REMOVENVALL, {0xD0, 3, 0}, {0, Reply(0xD0, 3, 0)}, DM_SMS_REMOVENVALL},
    };
    for (const Case& c : cases) {
        // A fresh fixture per case is needed because rules without a count never drop out and the
        // first match wins, so a shared link would keep answering with the first case's rule.
        modemtest::WorkerFixture fixture;
        fixture.link.On(c.prefix, c.answer);
        EXPECT_EQ(fixture.worker.SubDmFunction(c.work, 4, FromWorker::Yes), c.result)
            << WorkName(c.work);
    }
}

// One rule answers both requests. The last byte is the store selector, sent as 1 and then 2 in
// that order.
TEST_F(MessageCommands, DeleteStoreSendsBothSelectors) {
    f.link.On({0xD0, 3, 0}, {0, Reply(0xD0, 3, 0)});
    EXPECT_EQ(Run(DM_SMS_REMOVENVALL), DM_SMS_REMOVENVALL);
    const auto requests = f.link.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], (Bytes{0xD0, 3, 0, 3, 0, 0, 0, 1}));
    EXPECT_EQ(requests[1], (Bytes{0xD0, 3, 0, 3, 0, 0, 0, 2}));
}

// Only selectors 1 and 9 build a phone-book info request (see PbInfoRefusesOtherSelectors), so
// selector 5 fails before anything reaches the link.
TEST_F(MessageCommands, PbInfoOtherSelectorSendsNothing) {
    EXPECT_EQ(Run(DM_PBOOK_INFO, 5), SUB_BAD_ARGUMENT);
    EXPECT_TRUE(f.link.Requests().empty());
}

// The reply data holds three LE16 values (250, 23, 14), read in order as total slots, used slots
// and maximum name length. The maximum number length comes out as 32 although the reply carries no
// field for it.
TEST_F(MessageCommands, PbInfoStoresTheCapacity) {
    f.link.On({0xD1, 0, 0}, {0, Reply(0xD1, 0, 0, {250, 0, 23, 0, 14, 0})});
    EXPECT_EQ(Run(DM_PBOOK_INFO, 1), DM_PBOOK_INFO);
    const PhoneBookCapacity c = f.state.Records().usimPhoneBook;
    EXPECT_EQ(c.totalSlots, 250);
    EXPECT_EQ(c.usedSlots, 23);
    EXPECT_EQ(c.maxNameLength, 14);
    EXPECT_EQ(c.maxNumberLength, 32);
}

// A refusal is not retried, so exactly one request goes out.
TEST_F(MessageCommands, PbInfoRefusalIsFinalAndLostRepliesAreBounded) {
    f.link.On({0xD1, 0, 0}, {0, Reply(0xD1, 0, 0x0F)});
    EXPECT_EQ(Run(DM_PBOOK_INFO, 1), SUB_REFUSED);
    EXPECT_EQ(f.link.Requests().size(), 1u);

    // This fixture has no rules, so every request times out; seven requests go out before the
    // command gives up.
    modemtest::WorkerFixture lost;
    EXPECT_EQ(lost.worker.SubDmFunction(DM_PBOOK_INFO, 9, FromWorker::Yes), SUB_COM_ERROR);
    EXPECT_EQ(lost.link.Requests().size(), 7u);
}

// Without a payload the command returns SUB_BAD_ARGUMENT. With one, its bytes (1, then 3 0 0 0)
// follow the three-byte header as given.
TEST_F(MessageCommands, PbDeleteNeedsItsPayload) {
    EXPECT_EQ(Run(DM_PBOOK_DEL), SUB_BAD_ARGUMENT);
    d1::DeletePayload payload{1, {3, 0, 0, 0}};
    f.link.On({0xD1, 3, 0}, {0, Reply(0xD1, 3, 0x55)});  // status not examined
    EXPECT_EQ(Run(DM_PBOOK_DEL, 0, reinterpret_cast<uintptr_t>(&payload)), DM_PBOOK_DEL);
    EXPECT_EQ(f.link.Requests().back(), (Bytes{0xD1, 3, 0, 1, 3, 0, 0, 0}));
    // DM_PBOOK_DELALL needs no payload.
    EXPECT_EQ(Run(DM_PBOOK_DELALL), DM_PBOOK_DELALL);
}

}  // namespace
}  // namespace modem
