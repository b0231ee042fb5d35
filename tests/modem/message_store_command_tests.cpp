// The message and phone-book commands that read into or write from the
// stores, and the submission with its result, on a scripted link.
#include <gtest/gtest.h>

#include <cstring>

#include "modem/command_worker.h"
#include "modem/le_bytes.h"
#include "modem/message_calls.h"
#include "modem/work_ids.h"
#include "modem_fakes.h"
#include "settings/settings_file.h"
#include "support/temp_machine_root.h"

namespace modem {
namespace {

using modemtest::Bytes;
using modemtest::Reply;
using modemtest::ScriptedLink;

// Transaction result 3 with no reply, the same result an unmatched request gets.
const ScriptedLink::Answer kTimeout{3, {}};

// Records each listed entry with the storage it came from. Setting `accept` to false makes every
// AddListed report a store failure.
class RecordingSink : public ListedMessageSink {
  public:
    // The command reads this return value; false stops the listing (see
    // ListStopsAtAStoreFailureAndNeedsASink).
    bool AddListed(uint32_t storage, const ListedMessage& e) override {
        rows.push_back({storage, e.slot, e.tag});
        return accept;
    }
    struct Row {
        uint32_t storage, slot, tag;
    };
    std::vector<Row> rows;
    bool accept = true;
};

// Keeps the LE32 index of every phone-book entry it is handed and always accepts, ignoring the
// second argument.
class RecordingBook : public PhoneBookEntrySink {
  public:
    bool AddEntry(const d1::PbEntryRecord& e, uint16_t) override {
        slots.push_back(LoadLe32(e.index));
        return true;
    }
    std::vector<uint32_t> slots;
};

// Builds the data part of a list reply, which Reply then prefixes with its header: an LE32 count,
// then LE32 slot and tag for each entry. For example, {{0, 2}, {5, 1}} gives 4 + 16 = 20 bytes.
Bytes ListData(std::vector<std::pair<uint32_t, uint32_t>> entries) {
    Bytes d;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    u32(static_cast<uint32_t>(entries.size()));
    for (auto [slot, tag] : entries) {
        u32(slot);
        u32(tag);
    }
    return d;
}

// `n` present entries, slots from `first`.
Bytes PbEntries(int n, uint32_t first) {
    Bytes d;
    for (int i = 0; i < n; ++i) {
        // Value-initialised, so every field that is not set here is zero.
        d1::PbEntryRecord e{};
        StoreLe32(e.index, first + static_cast<uint32_t>(i));
        e.dialLength = 3;
        std::memcpy(e.dial, "010", 3);
        const auto* p = reinterpret_cast<const uint8_t*>(&e);
        d.insert(d.end(), p, p + sizeof e);
    }
    return d;
}

class MessageStoreCommands : public ::testing::Test {
  protected:
    // Declared before `f`, so it is constructed before the worker and destroyed after it. The
    // settings file written in CallbackEqualToTheOwnNumberIsNotSent relies on this.
    testsupport::TempMachineRoot root;
    modemtest::WorkerFixture f;

    uint16_t Run(uint16_t work, uint32_t argument = 0, uintptr_t data = 0) {
        return f.worker.SubDmFunction(work, argument, FromWorker::Yes, data);
    }
    // Passes a caller's object to SubDmFunction as its data. The object must outlive the call.
    template <typename T>
    static uintptr_t Data(T& object) {
        return reinterpret_cast<uintptr_t>(&object);
    }
};

TEST_F(MessageStoreCommands, ListAddsOneRowPerEntry) {
    struct Case {
        const char* name;
        ScriptedLink::Answer answer;
        size_t rows;
        uint16_t result;
    };
    // A zero count returns SUB_EMPTY rather than success. The "short" case claims 9 entries but
    // supplies one pair, so it adds one row and still succeeds.
    const Case cases[] = {
        {"two", {0, Reply(0xD0, 4, 0, ListData({{0, 2}, {5, 1}}))}, 2, DM_SMS_GET_LIST},
        {"empty", {0, Reply(0xD0, 4, 0, ListData({}))}, 0, SUB_EMPTY},
        {"refused", {0, Reply(0xD0, 4, 2)}, 0, SUB_REFUSED},
        {"lost", kTimeout, 0, SUB_COM_ERROR},
        // A count past the reply's end yields only the entries there.
        {"short", {0, Reply(0xD0, 4, 0, {9, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0})}, 1, DM_SMS_GET_LIST},
    };
    for (const Case& c : cases) {
        modemtest::WorkerFixture fixture;
        fixture.link.On({0xD0, 4, 0}, c.answer);
        RecordingSink sink;
        EXPECT_EQ(fixture.worker.SubDmFunction(DM_SMS_GET_LIST, 3, FromWorker::Yes, Data(sink)),
                  c.result)
            << c.name;
        EXPECT_EQ(sink.rows.size(), c.rows) << c.name;
        // Whatever the answer, the list request carries argument 3 as an LE32 value after the
        // header.
        if (!fixture.link.Requests().empty()) {
            EXPECT_EQ(fixture.link.Requests()[0], (Bytes{0xD0, 4, 0, 3, 0, 0, 0})) << c.name;
        }
    }
}

// The sink refuses the first row, so listing stops after one row offered. Without any sink the
// command returns SUB_BAD_ARGUMENT.
TEST_F(MessageStoreCommands, ListStopsAtAStoreFailureAndNeedsASink) {
    f.link.On({0xD0, 4, 0}, {0, Reply(0xD0, 4, 0, ListData({{0, 2}, {1, 2}}))});
    RecordingSink sink;
    sink.accept = false;
    EXPECT_EQ(Run(DM_SMS_GET_LIST, 2, Data(sink)), SUB_DATABASE_ERROR);
    EXPECT_EQ(sink.rows.size(), 1u);
    EXPECT_EQ(Run(DM_SMS_GET_LIST, 2), SUB_BAD_ARGUMENT);
}

TEST_F(MessageStoreCommands, ReadOneFillsTheRecordOnlyOnSuccess) {
    // The offsets are within the reply data, after the 5-byte header.
    Bytes record(347, 0);
    record[8] = 9;   // encoding
    record[11] = 3;  // callback length
    std::memcpy(&record[50], "017", 3);
    // The rules are used up in order: one success, one refusal, then timeouts for every request
    // after that.
    f.link.On({0xD0, 6, 0}, {0, Reply(0xD0, 6, 0, record)}, 1);
    f.link.On({0xD0, 6, 0}, {0, Reply(0xD0, 6, 2)}, 1);
    f.link.On({0xD0, 6, 0}, kTimeout);

    OneReadCall call;
    call.slot = 7;
    EXPECT_EQ(Run(DM_SMS_ONE_READ, 2, Data(call)), DM_SMS_ONE_READ);
    EXPECT_EQ(f.link.Requests()[0], (Bytes{0xD0, 6, 0, 7, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(call.record.encoding, 9);
    EXPECT_EQ(std::string(call.record.callback, 3), "017");

    // This marker shows whether a failed read writes into the record.
    call.record.encoding = 0x42;
    EXPECT_EQ(Run(DM_SMS_ONE_READ, 2, Data(call)), SUB_REFUSED);
    EXPECT_EQ(Run(DM_SMS_ONE_READ, 2, Data(call)), SUB_REFUSED);  // lost: 0x7002 as well
    // Neither the refused read nor the lost read touched the record.
    EXPECT_EQ(call.record.encoding, 0x42);
}

// DM_SMS_WRITE takes a d0::SmsWriteRecord. Statuses 0xD2 and 0xD0 each raise their own message box
// as well as returning SUB_REFUSED, while other statuses and lost replies raise none.
TEST_F(MessageStoreCommands, WriteResultsAndFullBoxes) {
    struct Case {
        ScriptedLink::Answer answer;
        uint16_t result;
        const char* box;  // nullptr: none
    };
    const Case cases[] = {
        {{0, Reply(0xD0, 1, 0)}, DM_SMS_WRITE, nullptr},
        {{0, Reply(0xD0, 1, 0xD2)}, SUB_REFUSED, "USIM이 가득찼습니다."},
        {{0, Reply(0xD0, 1, 0xD0)}, SUB_REFUSED, "보낸편지함이 가득찼습니다."},
        {{0, Reply(0xD0, 1, 5)}, SUB_REFUSED, nullptr},
        {kTimeout, SUB_COM_ERROR, nullptr},
    };
    for (const Case& c : cases) {
        modemtest::WorkerFixture fixture;
        fixture.link.On({0xD0, 1, 0}, c.answer);
        d0::SmsWriteRecord record{};
        StoreLe32(record.index, 4);
        EXPECT_EQ(fixture.worker.SubDmFunction(DM_SMS_WRITE, 0, FromWorker::Yes, Data(record)),
                  c.result);
        ASSERT_EQ(fixture.link.Requests().size(), 1u);
        // The write request is 322 bytes whatever the answer.
        EXPECT_EQ(fixture.link.Requests()[0].size(), 322u);
        const auto boxes = fixture.view.Boxes();
        if (c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
    // Without a record the command returns SUB_BAD_ARGUMENT.
    EXPECT_EQ(Run(DM_SMS_WRITE), SUB_BAD_ARGUMENT);
}

// The number of entries to read comes from usimPhoneBook.usedSlots in the state, not from any
// reply. The scripted function answers each request with exactly the count it asked for (request
// byte 5) and continues the slot numbers. Zero used slots sends nothing and still succeeds.
TEST_F(MessageStoreCommands, PhoneBookReadInChunks) {
    struct Case {
        int used;
        std::vector<int> chunks;
    };
    const Case cases[] = {{23, {10, 10, 3}}, {7, {7}}, {0, {}}, {10, {10}}};
    for (const Case& c : cases) {
        modemtest::WorkerFixture fixture;
        fixture.state.UpdateRecords([&](ModemRecords& r) { r.usimPhoneBook.usedSlots = c.used; });
        uint32_t next = 1;
        fixture.link.OnFunction({0xD1, 2, 0}, [&](const Bytes& request) {
            const int n = request[5];
            const Bytes data = PbEntries(n, next);
            next += static_cast<uint32_t>(n);
            return ScriptedLink::Answer{0, Reply(0xD1, 2, 0, data)};
        });
        RecordingBook book;
        EXPECT_EQ(
            fixture.worker.SubDmFunction(DM_PBOOK_READ, d1::kTagUsim, FromWorker::Yes, Data(book)),
            DM_PBOOK_READ);
        std::vector<int> sent;
        for (const Bytes& r : fixture.link.Requests()) {
            // Every read carries the tag bytes 0x01 0xFF followed by the chunk size.
            EXPECT_EQ(Bytes(r.begin(), r.begin() + 5), (Bytes{0xD1, 2, 0, 0x01, 0xFF}));
            sent.push_back(r[5]);
        }
        EXPECT_EQ(sent, c.chunks) << c.used;
        EXPECT_EQ(book.slots.size(), static_cast<size_t>(c.used));
    }
}

// The second chunk is lost twice and then arrives, so the read still completes with all 12
// entries.
TEST_F(MessageStoreCommands, PhoneBookReadGivesUpAfterThreeLostChunks) {
    f.state.UpdateRecords([](ModemRecords& r) { r.usimPhoneBook.usedSlots = 12; });
    f.link.On({0xD1, 2, 0}, {0, Reply(0xD1, 2, 0, PbEntries(10, 1))}, 1);
    f.link.On({0xD1, 2, 0}, kTimeout, 2);  // two losses, then the chunk comes
    f.link.On({0xD1, 2, 0}, {0, Reply(0xD1, 2, 0, PbEntries(2, 11))}, 1);
    RecordingBook book;
    EXPECT_EQ(Run(DM_PBOOK_READ, d1::kTagUsim, Data(book)), DM_PBOOK_READ);
    EXPECT_EQ(book.slots.size(), 12u);

    // With three used slots there is a single chunk, so the three requests are three tries of that
    // one chunk before SUB_COM_ERROR.
    modemtest::WorkerFixture lost;
    lost.state.UpdateRecords([](ModemRecords& r) { r.usimPhoneBook.usedSlots = 3; });
    RecordingBook none;
    EXPECT_EQ(lost.worker.SubDmFunction(DM_PBOOK_READ, d1::kTagUsim, FromWorker::Yes, Data(none)),
              SUB_COM_ERROR);
    EXPECT_EQ(lost.link.Requests().size(), 3u);
}

// The write request is 108 bytes. The answers run success, refusal, then no rule, which means a
// timeout and SUB_COM_ERROR. Without an entry the command returns SUB_BAD_ARGUMENT.
TEST_F(MessageStoreCommands, PhoneBookWriteReportsARefusal) {
    d1::PbEntryRecord entry{};
    entry.statusOrSelector = 1;
    f.link.On({0xD1, 1, 0}, {0, Reply(0xD1, 1, 0)}, 1);
    f.link.On({0xD1, 1, 0}, {0, Reply(0xD1, 1, 2)}, 1);
    EXPECT_EQ(Run(DM_PBOOK_WRITE, 0, Data(entry)), DM_PBOOK_WRITE);
    EXPECT_EQ(f.link.Requests()[0].size(), 108u);
    EXPECT_EQ(Run(DM_PBOOK_WRITE, 0, Data(entry)), SUB_REFUSED);
    EXPECT_EQ(Run(DM_PBOOK_WRITE, 0, Data(entry)), SUB_COM_ERROR);
    EXPECT_EQ(Run(DM_PBOOK_WRITE), SUB_BAD_ARGUMENT);
}

// One delete-one request goes out per listed slot. The second request carries slot 4 followed by
// 2.
TEST_F(MessageStoreCommands, RemoveAllDeletesEveryUsimSlot) {
    f.link.On({0xD0, 2, 0}, {0, Reply(0xD0, 2, 0)});
    UsimSlotList slots = {0, 4};
    EXPECT_EQ(Run(DM_SMS_REMOVEALL, 0, Data(slots)), DM_SMS_REMOVEALL);
    const auto requests = f.link.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1], (Bytes{0xD0, 2, 0, 4, 0, 0, 0, 2, 0, 0, 0}));
}

// The worker submits, asks for the result once a second in place of the
// status poll, and reports it to the messaging window.
class Submission : public MessageStoreCommands {
  protected:
    // Fills the send slot that DM_SMS_SEND submits from.
    void Fill(int recipients = 1, bool cancelled = false) {
        f.state.UpdateRecords([&](ModemRecords& r) {
            r.sendSlot.submission.destination = "01012345678";
            r.sendSlot.submission.userData = "hi";
            r.sendSlot.submission.userDataLength = 2;
            r.sendSlot.recipients = recipients;
            r.sendSlot.cancelled = cancelled;
        });
        // The one-byte prefix matches every 0xCF request, whatever its sub-command.
        f.link.On({0xCF}, {0, Reply(0xCF, 1, 1)});  // status polls: refused, ignored
    }
    // Matches on the family byte and the low byte of the sub-command.
    int CountRequests(uint8_t family, uint8_t sub) {
        int n = 0;
        for (const Bytes& r : f.link.Requests())
            if (r[0] == family && r[1] == sub) ++n;
        return n;
    }
    // The fake clock advances only through Sleep, so each round adds kPacingMs plus any sleeps the
    // worker makes itself.
    void Rounds(int n) {
        for (int i = 0; i < n; ++i) {
            f.worker.Step();
            f.clock.Sleep(kPacingMs);
        }
    }
};

TEST_F(Submission, ResultIsAskedUntilAvailableAndReported) {
    Fill();
    f.link.On({0xD0, 0, 0}, {0, Reply(0xD0, 0, 0)});
    f.link.On({0xD0, 7, 0}, {0, Reply(0xD0, 7, 0, {0, 0, 0, 0, 0, 0, 0})}, 2);
    // The first two result requests get empty data and the third gets this answer. The report's
    // last number, 38, is this data's second byte (0x26).
    f.link.On({0xD0, 7, 0}, {0, Reply(0xD0, 7, 0, {1, 0x26, 0, 0, 0, 0x11, 0})});
    f.state.dmWork.store(DM_STATUS);
    // Queued behind the status poll that dmWork already names.
    f.worker.Queue(DM_SMS_SEND, QueueEnd::Tail);
    Rounds(40);
    EXPECT_EQ(CountRequests(0xD0, 0), 1);
    EXPECT_EQ(CountRequests(0xD0, 7), 3);
    EXPECT_EQ(f.state.sendState.load(), kSendReported);
    EXPECT_TRUE(f.view.Saw("PostSms:0x5F5/0/38"));
    // Status polls went on meanwhile.
    EXPECT_GT(CountRequests(0xCF, 1), 5);
}

// The result never arrives, so once kSubmissionResultGiveUpMs has passed the worker reports a
// failure; the 20 extra rounds give it margin. The last number in the report is 1 although there
// are three recipients.
TEST_F(Submission, NoResultIsGivenUpAndReportedFailed) {
    Fill(3);
    f.link.On({0xD0, 0, 0}, {0, Reply(0xD0, 0, 0)});
    f.link.On({0xD0, 7, 0}, {0, Reply(0xD0, 7, 0, {0, 0, 0, 0, 0, 0, 0})});
    f.state.dmWork.store(DM_STATUS);
    f.worker.Queue(DM_SMS_SEND, QueueEnd::Tail);
    Rounds(static_cast<int>(kSubmissionResultGiveUpMs / kPacingMs) + 20);
    EXPECT_EQ(f.state.sendState.load(), kSendReported);
    EXPECT_TRUE(f.view.Saw("PostSms:0x5F5/31/1"));
    const int asked = CountRequests(0xD0, 7);
    // After the report, further rounds send no more result requests.
    Rounds(20);
    EXPECT_EQ(CountRequests(0xD0, 7), asked);  // asked no more
}

TEST_F(Submission, RefusedOrCancelledSubmissions) {
    Fill();
    // The submission is refused, so the worker reports at once, returns to idle and never asks for
    // a result.
    f.link.On({0xD0, 0, 0}, {0, Reply(0xD0, 0, 0x1F)});
    f.state.dmWork.store(DM_STATUS);
    f.worker.Queue(DM_SMS_SEND, QueueEnd::Tail);
    Rounds(5);
    EXPECT_TRUE(f.view.Saw("PostSms:0x5F5/" + std::to_string(SUB_REFUSED) + "/1"));
    EXPECT_EQ(f.state.sendState.load(), kSendIdle);
    EXPECT_EQ(CountRequests(0xD0, 7), 0);

    modemtest::WorkerFixture cancelled;
    cancelled.state.UpdateRecords([](ModemRecords& r) { r.sendSlot.cancelled = true; });
    cancelled.state.sendState.store(kSendSubmitted);
    // No result poll ever falls due, so only the cancel check can change the state in this step.
    cancelled.state.nextResultPollMs.store(~uint64_t{0});
    cancelled.state.dmWork.store(DM_SMS_SEND);
    cancelled.worker.Step();
    EXPECT_EQ(cancelled.state.sendState.load(), kSendIdle);
    for (const Bytes& r : cancelled.link.Requests()) EXPECT_NE(r[0], 0xD0);
}

TEST_F(Submission, CallbackEqualToTheOwnNumberIsNotSent) {
    // The own number is stored as +8210…; it still matches the callback 010…, so the callback is
    // left out.
    ASSERT_TRUE(settings::Write(settings::kOwnNumber, "+821099998888"));
    f.state.UpdateRecords([](ModemRecords& r) {
        r.sendSlot.submission.destination = "0101";
        r.sendSlot.submission.callback = "01099998888";
    });
    f.link.On({0xD0, 0, 0}, {0, Reply(0xD0, 0, 0)});
    EXPECT_EQ(Run(DM_SMS_SEND), DM_SMS_SEND);
    // Byte 306 of the submission request is 0 here.
    EXPECT_EQ(f.link.Requests()[0][306], 0);
    // The submission was accepted but no result has been asked for yet.
    EXPECT_EQ(f.state.sendState.load(), kSendSubmitted);
}

// Each status poll overwrites the count rather than adding to it: it starts at 9, and 4 becomes 4,
// 0 becomes 0, and 0xFFFF (−1) becomes 0.
TEST_F(MessageStoreCommands, TheStatusPollKeepsTheModemsCountOfNewMessages) {
    struct Case {
        uint8_t low, high;
        int kept;
    };
    // new_sms_cnt is signed; a negative count is no new message.
    for (const Case& c : {Case{4, 0, 4}, Case{0, 0, 0}, Case{0xFF, 0xFF, 0}}) {
        modemtest::WorkerFixture fixture;
        Bytes data(46, 0);
        data[7] = c.low;  // packet bytes 12-13
        data[8] = c.high;
        fixture.link.On({0xCF, 1, 0}, {0, Reply(0xCF, 1, 0, data)});
        fixture.state.newMessageCount.store(9);
        fixture.state.dmWork.store(DM_STATUS);
        // A single step runs one status poll, because dmWork is DM_STATUS.
        fixture.worker.Step();
        EXPECT_EQ(fixture.state.newMessageCount.load(), c.kept);
    }
}

}  // namespace
}  // namespace modem
