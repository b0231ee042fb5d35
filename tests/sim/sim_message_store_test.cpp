// The message stores and phone books of the simulated modem, asked through
// its handler table, filled and looked at through the control commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diag_handler_table.h"
#include "message_control_commands.h"
#include "scenario_state.h"

namespace zsim {
namespace {

using Bytes = std::vector<uint8_t>;

// Four bytes, least significant first, which is the order every slot, storage and count field in
// these packets uses.
Bytes U32(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class MessageStoreSim : public ::testing::Test {
  protected:
    DiagHandlerTable table = MakeModemHandlerTable();
    ScenarioState state;

    // Ask returns an empty packet when the table has no answer, so StatusOf then reports 0xFFFF.
    Bytes Ask(const Bytes& request) { return table.Answer(request, state).value_or(Bytes{}); }
    // The status is a little-endian 16-bit value at bytes 3 and 4, after the three-byte header. A
    // reply too short to hold one gives 0xFFFF.
    uint16_t StatusOf(const Bytes& reply) {
        return reply.size() >= 5 ? static_cast<uint16_t>(reply[3] | reply[4] << 8) : 0xFFFF;
    }
    ControlReply Sms(const std::string& line) { return Control(line, SmsControl); }
    ControlReply Pb(const std::string& line) { return Control(line, PhoneBookControl); }

    // Subcommand 4 lists a storage. Subcommand 6 reads one message and takes the slot before the
    // storage.
    Bytes List(uint32_t storage) { return Ask(Cat({{0xD0, 4, 0}, U32(storage)})); }
    Bytes Read(uint32_t storage, uint32_t slot) {
        return Ask(Cat({{0xD0, 6, 0}, U32(slot), U32(storage)}));
    }
    // The record starts after the 5-byte reply head. The user-data length is little-endian at
    // record offsets 12 and 13, and the data itself starts at offset 86. For example, a length of
    // 2 takes record bytes 86 and 87.
    static Bytes UserData(const Bytes& read) {
        const size_t length = read[5 + 12] | read[5 + 13] << 8;
        return Bytes(read.begin() + 5 + 86, read.begin() + 5 + 86 + static_cast<long>(length));
    }

  private:
    template <typename Fn>
    ControlReply Control(const std::string& line, Fn fn) {
        // Splits the line on spaces, skipping runs of them, and passes both the words and the
        // whole line to the control function.
        std::vector<std::string> words;
        size_t at = 0;
        while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
            const size_t end = line.find(' ', at);
            words.push_back(line.substr(at, end == std::string::npos ? end : end - at));
            at = end;
        }
        return fn(state, words, line);
    }
};

TEST_F(MessageStoreSim, IncomingMessagesInTheirForms) {
    struct Case {
        std::string line;
        uint8_t encoding;
        Bytes userData;
    };
    const std::string longNumber(36, '7');
    // The gsm form gives one byte per GSM character: '@' becomes 0x00, and '€' and '{' each take
    // the 0x1B escape plus a second byte. The ucs2 form gives big-endian 16-bit units. raw:16
    // takes hex bytes with encoding 16. Each message lands in the next free slot, read back here
    // from storage 3.
    const Case cases[] = {
        {"sms receive modem 0101 gsm Hi @€{", 9, {'H', 'i', ' ', 0x00, 0x1B, 0x65, 0x1B, 0x28}},
        {"sms receive modem 0102 ucs2 안녕", 4, {0xC5, 0x48, 0xB1, 0x55}},
        {"sms receive modem " + longNumber + " raw:16 B0A1 41", 16, {0xB0, 0xA1, 0x41}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const ControlReply reply = Sms(cases[i].line);
        ASSERT_TRUE(reply.ok) << cases[i].line << ": " << reply.error;
        EXPECT_EQ(reply.output, "slot " + std::to_string(i) + "\n");
        const Bytes read = Read(3, static_cast<uint32_t>(i));
        // A message read is 5 head bytes plus a 347-byte record, and the encoding sits at record
        // offset 8.
        ASSERT_EQ(read.size(), 5u + 347u);
        EXPECT_EQ(read[5 + 8], cases[i].encoding) << cases[i].line;
        EXPECT_EQ(UserData(read), cases[i].userData) << cases[i].line;
    }
    // The number length is at record offset 11. 36 digits fit, while a 37-digit number is refused.
    EXPECT_EQ(Read(3, 2)[5 + 11], 36);  // the long number's length
    EXPECT_EQ(state.Snapshot().status.newSmsCount, 3);
    // After the count of 3, each message has a pair: its slot and the value 2.
    EXPECT_EQ(List(3),
              Cat({{0xD0, 4, 0, 0, 0}, U32(3), U32(0), U32(2), U32(1), U32(2), U32(2), U32(2)}));

    EXPECT_FALSE(Sms("sms receive modem " + std::string(37, '7') + " gsm x").ok);
    EXPECT_FALSE(Sms("sms receive modem 0101 gsm 안").ok);  // not in the GSM alphabet
    EXPECT_FALSE(Sms("sms receive card 0101 gsm x").ok);
}

TEST_F(MessageStoreSim, TagDeleteAndDeleteStore) {
    ASSERT_TRUE(Sms("sms receive modem 1 gsm a").ok);
    ASSERT_TRUE(Sms("sms receive modem 2 gsm b").ok);
    ASSERT_TRUE(Sms("sms receive usim 3 gsm c").ok);
    // Storage 2 holds the single usim message in slot 0, with 2 as its second value.
    EXPECT_EQ(List(2), Cat({{0xD0, 4, 0, 0, 0}, U32(1), U32(0), U32(2)}));

    // Subcommand 5 takes a slot, a storage and a new value. It changes the listed 2 to 1 here, and
    // an empty slot 9 gives status 2.
    EXPECT_EQ(StatusOf(Ask(Cat({{0xD0, 5, 0}, U32(0), U32(2), U32(1)}))), 0);
    EXPECT_EQ(List(2), Cat({{0xD0, 4, 0, 0, 0}, U32(1), U32(0), U32(1)}));
    EXPECT_EQ(StatusOf(Ask(Cat({{0xD0, 5, 0}, U32(9), U32(2), U32(1)}))), 2);

    // Subcommand 2 deletes by slot and storage, and deleting the same slot again gives status 2.
    EXPECT_EQ(StatusOf(Ask(Cat({{0xD0, 2, 0}, U32(1), U32(3)}))), 0);
    EXPECT_EQ(StatusOf(Ask(Cat({{0xD0, 2, 0}, U32(1), U32(3)}))), 2);
    EXPECT_EQ(state.Snapshot().status.newSmsCount, 1);
    // Selector 1 takes the received messages, 2 the rest.
    EXPECT_EQ(StatusOf(Ask(Cat({{0xD0, 3, 0}, U32(3), {1}}))), 0);
    // Deleting with selector 1 empties the modem store. The same call on the usim store gives
    // status 2, as does reading an empty slot.
    EXPECT_EQ(List(3), Cat({{0xD0, 4, 0, 0, 0}, U32(0)}));
    EXPECT_EQ(state.Snapshot().status.newSmsCount, 0);
    EXPECT_EQ(StatusOf(Ask(Cat({{0xD0, 3, 0}, U32(2), {1}}))), 2);
    EXPECT_EQ(StatusOf(Read(2, 5)), 2);
}

TEST_F(MessageStoreSim, WriteTillTheUsimIsFull) {
    std::string error;
    ASSERT_TRUE(state.Set("sms.usim_slots", "2", error));
    // The write record puts the slot at 0, a 3 at 4, the storage at 8, the encoding at 12, the
    // number length at 13, the data length at 14, the digits at 16 and the data at 52. The
    // read-back layout differs: number at 50, data at 86.
    auto write = [&](uint32_t slot, uint32_t storage) {
        Bytes record(319, 0);
        const Bytes s = U32(slot), t = U32(3), st = U32(storage);
        std::copy(s.begin(), s.end(), record.begin());
        std::copy(t.begin(), t.end(), record.begin() + 4);
        std::copy(st.begin(), st.end(), record.begin() + 8);
        record[12] = 16;
        record[13] = 4;
        std::copy_n("0101", 4, record.begin() + 16);
        record[14] = 2;
        record[52] = 'o';
        record[53] = 'k';
        return StatusOf(Ask(Cat({{0xD0, 1, 0}, record})));
    };
    EXPECT_EQ(write(0, 2), 0);
    EXPECT_EQ(write(1, 2), 0);
    EXPECT_EQ(write(0, 2), 0);     // an occupied slot is written over
    // With two usim slots, slot 2 is out of range and answers 0xD2. A modem store set to 0 slots
    // answers 0xD0.
    EXPECT_EQ(write(2, 2), 0xD2);  // full
    const Bytes read = Read(2, 1);
    EXPECT_EQ(UserData(read), (Bytes{'o', 'k'}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&read[5 + 50]), 4), "0101");
    ASSERT_TRUE(state.Set("sms.modem_slots", "0", error));
    EXPECT_EQ(write(0, 3), 0xD0);
}

TEST_F(MessageStoreSim, SubmissionAndItsResult) {
    auto submit = [&](const std::string& to) {
        // The submit packet puts the encoding at 0, the destination length at 1, the data length
        // at 2, the destination at 4 and the data at 40.
        Bytes p(340, 0);
        p[0] = 9;
        p[1] = static_cast<uint8_t>(to.size());
        p[2] = 2;
        std::copy(to.begin(), to.end(), p.begin() + 4);
        p[40] = 'h';
        p[41] = 'i';
        return StatusOf(Ask(Cat({{0xD0, 0, 0}, p})));
    };
    // Subcommand 7 polls for a submit result. With nothing pending, the answer is the head
    // followed by zeros, and each result is given only once.
    const Bytes none = {0xD0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Ask({0xD0, 7, 0}), none);
    std::string error;
    ASSERT_TRUE(state.Set("sms.submit_delay_ms", "0", error));
    EXPECT_EQ(submit("0101"), 0);
    EXPECT_EQ(Ask({0xD0, 7, 0}), (Bytes{0xD0, 7, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Ask({0xD0, 7, 0}), none);  // given once

    ASSERT_TRUE(state.Set("sms.submit_result", "refused", error));
    EXPECT_EQ(submit("0102"), 0);
    // A refusal sets byte 6 to 1 and adds a nonzero byte at offset 10.
    EXPECT_EQ(Ask({0xD0, 7, 0}), (Bytes{0xD0, 7, 0, 0, 0, 1, 1, 0, 0, 0, 38, 0}));
    // An empty destination gets status 2 and is not recorded, so "sms sent" lists only the two
    // accepted submissions, with their data as hex.
    EXPECT_EQ(submit(""), 2);
    EXPECT_EQ(Sms("sms sent").output,
              "to=0101 callback= encoding=9 data=6869\nto=0102 callback= encoding=9 data=6869\n");

    // One refused destination among accepted ones.
    ASSERT_TRUE(state.Set("sms.submit_result", "accepted", error));
    ASSERT_TRUE(state.Set("sms.refused_destination", "0105", error));
    // refused_destination matches only the exact number: 0104 and 01055 are accepted and only 0105
    // is refused.
    EXPECT_EQ(submit("0104"), 0);
    EXPECT_EQ(Ask({0xD0, 7, 0}), (Bytes{0xD0, 7, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(submit("0105"), 0);
    EXPECT_EQ(Ask({0xD0, 7, 0}), (Bytes{0xD0, 7, 0, 0, 0, 1, 1, 0, 0, 0, 38, 0}));
    EXPECT_EQ(submit("01055"), 0);
    EXPECT_EQ(Ask({0xD0, 7, 0}), (Bytes{0xD0, 7, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));

    ASSERT_TRUE(state.Set("sms.submit_delay_ms", "600000", error));
    // With a delay this long, the result is not ready on the next poll.
    EXPECT_EQ(submit("0103"), 0);
    EXPECT_EQ(Ask({0xD0, 7, 0}), none);  // not yet
}

TEST_F(MessageStoreSim, PhoneBookInformationChunkedReadWriteDelete) {
    for (int slot : {1, 2, 5, 7, 9}) {
        ASSERT_TRUE(Pb("pb add usim " + std::to_string(slot) + " +8210" + std::to_string(slot) +
                       " N" + std::to_string(slot))
                        .ok);
    }
    ASSERT_TRUE(Pb("pb add modem 1 0101 hex:BAB8").ok);
    // The byte after the head picks the book: 1 answers 250, 5 and 14 as little-endian 16-bit
    // values, 9 answers 100, 1 and 14, and 5 is refused.
    const Bytes info = Ask({0xD1, 0, 0, 1, 0x01, 0xFF});
    EXPECT_EQ(info, (Bytes{0xD1, 0, 0, 0, 0, 250, 0, 5, 0, 14, 0}));
    EXPECT_EQ(Ask({0xD1, 0, 0, 9, 0, 0}), (Bytes{0xD1, 0, 0, 0, 0, 100, 0, 1, 0, 14, 0}));
    EXPECT_EQ(StatusOf(Ask({0xD1, 0, 0, 5, 0, 0})), 2);

    std::vector<uint32_t> slots;
    // Subcommand 2 reads entries in chunks of the size given, and each call goes on from where the
    // last one stopped. Entries are 105 bytes from offset 5. The slot is at +1, the number length
    // at +5, the name length at +38, the name at +39 and the type at +104. The leading "+" is
    // dropped from the number and gives type 0x91.
    for (int chunk : {2, 2, 2}) {
        const Bytes reply = Ask({0xD1, 2, 0, 0x01, 0xFF, static_cast<uint8_t>(chunk)});
        for (size_t at = 5; at + 105 <= reply.size(); at += 105) {
            slots.push_back(reply[at + 1]);
            if (reply[at + 1] == 5) {
                EXPECT_EQ(reply[at + 5], 5);  // "82105"
                EXPECT_EQ(reply[at + 104], 0x91);
                EXPECT_EQ(reply[at + 38], 2);
                EXPECT_EQ(reply[at + 39], 'N');
            }
        }
    }
    EXPECT_EQ(slots, (std::vector<uint32_t>{1, 2, 5, 7, 9}));

    // Slots 0 and 251 are refused, so the valid range is 1 to 250. A 15-byte name is refused
    // unless its first byte is the mark.
    auto write = [&](uint32_t slot, const Bytes& name) {
        Bytes e(105, 0);
        e[0] = 1;
        const Bytes s = U32(slot);
        std::copy(s.begin(), s.end(), e.begin() + 1);
        e[5] = 3;
        std::copy_n("019", 3, e.begin() + 6);
        e[38] = static_cast<uint8_t>(name.size());
        std::copy(name.begin(), name.end(), e.begin() + 39);
        e[104] = 0xA1;
        return StatusOf(Ask(Cat({{0xD1, 1, 0}, e})));
    };
    EXPECT_EQ(write(3, {'K', 'i', 'm'}), 0);
    EXPECT_EQ(write(0, {'K'}), 2);
    EXPECT_EQ(write(251, {'K'}), 2);
    EXPECT_EQ(write(4, Bytes(15, 'x')), 2);
    Bytes marked(15, 0xB0);
    marked[0] = 0x80;  // the mark is not part of the name
    EXPECT_EQ(write(4, marked), 0);
    // Subcommand 3 deletes book 1, slot 3, and a second delete gives status 2.
    EXPECT_EQ(StatusOf(Ask({0xD1, 3, 0, 1, 3, 0, 0, 0})), 0);
    EXPECT_EQ(StatusOf(Ask({0xD1, 3, 0, 1, 3, 0, 0, 0})), 2);
    // The listing shows the type as 145 (0x91) and the number without its "+".
    EXPECT_EQ(Pb("pb list usim").output.substr(0, 27), "1 type=145 number=82101 nam");
}

}  // namespace
}  // namespace zsim
