// The replies of the message and phone-book commands that fill the stores,
// reached through SubDmFunction as the synchronisation reaches them: the
// list, the read of one message, the write, the chunked phone-book read, and
// the submission result the worker asks for.
//
// Properties: a command never hands on more entries than the reply holds;
// a read that fails leaves the caller's record as it was; every result is
// one of the command's own; the submission's state stays in range.
//
// Input: the command (one byte), the phone book's used count (one byte);
// then the replies, each a result byte (0 good .. 4 no match), a two-byte
// length and the packet. When the replies run out the link times out.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz_check.h"
#include "log/debug_log.h"
#include "modem/command_worker.h"
#include "modem/message_calls.h"
#include "modem/message_store_commands.h"
#include "modem/modem_fakes.h"

namespace {

constexpr size_t kMaxReplyLength = 2047;
constexpr int kExchangeLimit = 200;

struct Reply {
    uint8_t result;
    std::vector<uint8_t> packet;
};

class FuzzLink : public modem::ModemLink {
  public:
    explicit FuzzLink(std::vector<Reply> replies) : replies_(std::move(replies)) {}
    bool Open(const modem::LinkSettings&) override { return true; }
    void Close() override {}
    bool IsOpen() const override { return true; }
    uint8_t Transact(const uint8_t*, size_t, uint8_t* reply, size_t capacity, uint32_t,
                     size_t& replyLength) override {
        FUZZ_CHECK(++exchanges_ <= kExchangeLimit);
        replyLength = 0;
        if (next_ == replies_.size()) return 3;
        const Reply& answer = replies_[next_++];
        if (answer.result != 0) return answer.result;
        if (answer.packet.size() > capacity) return 4;
        std::copy(answer.packet.begin(), answer.packet.end(), reply);
        replyLength = answer.packet.size();
        largest_ = std::max(largest_, replyLength);
        return 0;
    }
    size_t Largest() const { return largest_; }

  private:
    std::vector<Reply> replies_;
    size_t next_ = 0;
    int exchanges_ = 0;
    size_t largest_ = 0;
};

class CountingSink : public modem::ListedMessageSink, public modem::PhoneBookEntrySink {
  public:
    bool AddListed(uint32_t, const modem::ListedMessage&) override { return ++listed, true; }
    bool AddEntry(const modem::d1::PbEntryRecord& e, uint16_t) override {
        FUZZ_CHECK(e.statusOrSelector == 0);
        return ++entries, true;
    }
    size_t listed = 0;
    size_t entries = 0;
};

bool OneOf(uint16_t result, std::initializer_list<uint16_t> allowed) {
    for (uint16_t a : allowed)
        if (a == result) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zlog::State().levelMask.store(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::InputReader input(data, size);
    const int command = input.Byte() % 5;
    const int used = input.Byte();
    std::vector<Reply> replies;
    while (input.Left() >= 3) {
        Reply reply;
        reply.result = static_cast<uint8_t>(input.Byte() % 5);
        const size_t length = std::min<size_t>(input.Le16(), kMaxReplyLength);
        const std::string_view bytes = input.Text(length);
        reply.packet.assign(bytes.begin(), bytes.end());
        replies.push_back(std::move(reply));
    }

    modem::ModemState state;
    modemtest::FakeView view;
    FuzzLink link(std::move(replies));
    modemtest::FakeClock clock;
    testsupport::RecordingMessageBoxes boxes;
    modem::CommandWorker worker(
        {state, view, link, clock, boxes, nullptr, modem::Threading::Manual});
    worker.AttachMessagingView(&view.messaging);
    CountingSink sink;
    const auto run = [&](uint16_t work, uint32_t argument, uintptr_t pointer) {
        return worker.SubDmFunction(work, argument, modem::FromWorker::Yes, pointer);
    };
    using namespace modem;
    switch (command) {
        case 0: {
            const uint16_t r =
                run(DM_SMS_GET_LIST, 3,
                    reinterpret_cast<uintptr_t>(static_cast<ListedMessageSink*>(&sink)));
            FUZZ_CHECK(OneOf(r, {DM_SMS_GET_LIST, SUB_EMPTY, SUB_REFUSED, SUB_COM_ERROR}));
            const size_t room = link.Largest() >= 9 ? (link.Largest() - 9) / 8 : 0;
            FUZZ_CHECK(sink.listed <= room);
            FUZZ_CHECK((r == DM_SMS_GET_LIST) == (sink.listed > 0));
            break;
        }
        case 1: {
            OneReadCall call;
            std::memset(&call.record, 0x5A, sizeof call.record);
            const uint16_t r = run(DM_SMS_ONE_READ, 2, reinterpret_cast<uintptr_t>(&call));
            FUZZ_CHECK(OneOf(r, {DM_SMS_ONE_READ, SUB_REFUSED}));
            if (r != DM_SMS_ONE_READ) {
                const auto* bytes = reinterpret_cast<const uint8_t*>(&call.record);
                for (size_t i = 0; i < sizeof call.record; ++i) FUZZ_CHECK(bytes[i] == 0x5A);
            }
            break;
        }
        case 2: {
            d0::SmsWriteRecord record{};
            const uint16_t r = run(DM_SMS_WRITE, 0, reinterpret_cast<uintptr_t>(&record));
            FUZZ_CHECK(OneOf(r, {DM_SMS_WRITE, SUB_REFUSED, SUB_COM_ERROR}));
            break;
        }
        case 3: {
            state.UpdateRecords(
                [&](ModemRecords& records) { records.usimPhoneBook.usedSlots = used; });
            const uint16_t r =
                run(DM_PBOOK_READ, d1::kTagUsim,
                    reinterpret_cast<uintptr_t>(static_cast<PhoneBookEntrySink*>(&sink)));
            FUZZ_CHECK(OneOf(r, {DM_PBOOK_READ, SUB_COM_ERROR}));
            FUZZ_CHECK(sink.entries <= static_cast<size_t>(used));
            break;
        }
        default: {
            state.sendState.store(kSendSubmitted);
            for (int round = 0; round < 4; ++round) SmsInspectedItem(worker);
            const int s = state.sendState.load();
            FUZZ_CHECK(s == kSendSubmitted || s == kSendReported);
            break;
        }
    }
    return 0;
}
