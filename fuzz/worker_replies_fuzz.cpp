// Every reply decoder of the command families, reached the way the modem
// reaches them: the command worker runs one work item (or sub-function) and
// then a few rounds more on a link that answers with the fuzzer's replies,
// with the status display and the indicator state in front of a recording
// view, and a clock that never waits.
//
// Properties: a decoder never reads past the reply it was given (the
// buffer's tail is poisoned for the sanitizer); every request the worker
// sends fits a frame; the worker never runs an identifier it has no item
// for, keeps its failure count in range, and ends each round after a
// bounded number of exchanges.
//
// Input: the work identifier (two bytes; the first item or sub-function at
// or after it is run), a byte whose bit 0 chooses the sub-function, state
// bits, a sub-function argument (two bytes), the number of rounds; then the
// replies, each a result byte (0 good .. 4 no match), a two-byte length and
// the packet. When the replies run out the link times out.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

// Poisoning needs clang's ASan: it clears a whole stack frame's shadow on
// return, so a reply buffer on an item's stack does not stay poisoned for
// the frames that reuse the stack after it. g++'s ASan (the sanitizer build
// of the normal suite) clears only what it poisoned itself; there the
// corpus replay checks the other properties.
#if defined(__clang__) && defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZANTO_FUZZ_ASAN 1
#endif
#endif
#ifdef ZANTO_FUZZ_ASAN
#include <sanitizer/asan_interface.h>
#endif

#include "fuzz_check.h"
#include "link/frame_codec.h"
#include "log/debug_log.h"
#include "modem/command_worker.h"
#include "modem/modem_fakes.h"
#include "modem/work_items.h"
#include "platform/machine_root.h"
#include "status/indicator_view.h"
#include "status/modem_status_display.h"
#include "status/signal_filter.h"

namespace {

// Far more exchanges than any item makes; more means a round that never
// ends.
constexpr int kExchangeLimit = 2000;
constexpr int kMaxRounds = 8;
constexpr size_t kMaxReplyLength = 2047;

void Poison(const uint8_t* from, size_t length) {
#ifdef ZANTO_FUZZ_ASAN
    ASAN_POISON_MEMORY_REGION(from, length);
#else
    (void)from;
    (void)length;
#endif
}

void Unpoison(const uint8_t* from, size_t length) {
#ifdef ZANTO_FUZZ_ASAN
    ASAN_UNPOISON_MEMORY_REGION(from, length);
#else
    (void)from;
    (void)length;
#endif
}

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

    uint8_t Transact(const uint8_t* request, size_t length, uint8_t* reply, size_t capacity,
                     uint32_t, size_t& replyLength) override {
        FUZZ_CHECK(++exchanges_ <= kExchangeLimit);
        FUZZ_CHECK(request != nullptr && length >= 3);
        std::vector<uint8_t> frame(zlink::kFrameBufferSize);
        FUZZ_CHECK(zlink::BuildFrame(request, length, frame.data(), frame.size()) > 0);

        Unpoison(reply, capacity);
        reply[0] = 0xFF;
        replyLength = 0;
        if (next_ == replies_.size()) return 3;
        const Reply& answer = replies_[next_++];
        if (answer.result != 0) return answer.result;
        if (answer.packet.size() > capacity) return 4;
        std::copy(answer.packet.begin(), answer.packet.end(), reply);
        replyLength = answer.packet.size();
        // The decoders may read what they were given and nothing after it.
        Poison(reply + replyLength, capacity - replyLength);
        return 0;
    }

    void NewRound() { exchanges_ = 0; }

  private:
    std::vector<Reply> replies_;
    size_t next_ = 0;
    int exchanges_ = 0;
};

struct Entry {
    uint16_t work;
    bool subFunction;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

// The first entry of the kind at or after `work`, wrapping around; the
// identifiers keep their meaning when entries are added.
Entry Choose(uint16_t work, bool subFunction) {
    const std::vector<Entry>& entries = Entries();
    const Entry* first = nullptr;
    for (const Entry& entry : entries) {
        if (entry.subFunction != subFunction) continue;
        if (first == nullptr) first = &entry;
        if (entry.work >= work) return entry;
    }
    return *first;
}

bool IsControlValue(uint16_t work) {
    return work == modem::DM_STOP_WORK || work == modem::DM_WAIT_WORK ||
           modem::IsStoppedOrEnding(work);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The settings file the items read and write lives in a machine root of
    // its own, on a memory file system where there is one.
    std::string pattern = std::filesystem::exists("/dev/shm") ? "/dev/shm/zanto-fuzz-XXXXXX"
                                                              : "/tmp/zanto-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    setenv(platform::kMachineRootVariable, pattern.c_str(), 1);
    zlog::State().levelMask.store(0);

    for (uint32_t work = 0; work <= 0xFFFF; ++work) {
        if (modem::FindWorkItem(static_cast<uint16_t>(work)))
            Entries().push_back({static_cast<uint16_t>(work), false});
        if (modem::FindSubFunction(static_cast<uint16_t>(work)))
            Entries().push_back({static_cast<uint16_t>(work), true});
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::InputReader input(data, size);
    const uint16_t wanted = input.Le16();
    const bool wantSubFunction = (input.Byte() & 1) != 0;
    const Entry entry = Choose(wanted, wantSubFunction);
    const uint8_t bits = input.Byte();
    const uint16_t argument = input.Le16();
    const int rounds = 1 + input.Byte() % kMaxRounds;
    std::vector<Reply> replies;
    while (input.Left() > 0) {
        Reply reply;
        reply.result = static_cast<uint8_t>(input.Byte() % 5);
        const size_t length = input.Le16() % (kMaxReplyLength + 1);
        const std::string_view packet = input.Text(length);
        reply.packet.assign(packet.begin(), packet.end());
        replies.push_back(std::move(reply));
    }

    modem::ModemState state;
    state.usimPresent.store((bits & 0x01) != 0);
    state.rasState.store((bits & 0x02) ? 2 : 4);
    state.manualNetworkSelection.store((bits & 0x04) != 0);
    state.textOwnership.store((bits & 0x08) ? 1 : 0);
    state.ownNumberCount.store(bits >> 6);
    modemtest::FakeView view;
    app::IndicatorView indicators(view, state);
    FuzzLink link(std::move(replies));
    modemtest::FakeClock clock;
    testsupport::RecordingMessageBoxes boxes;
    app::SignalFilter filter;
    app::ModemStatusDisplay display(filter);
    modem::CommandWorker worker(
        {state, indicators, link, clock, boxes, &display, modem::Threading::Manual});

    auto checkWorker = [&] {
        const uint16_t work = worker.DmWork();
        FUZZ_CHECK(IsControlValue(work) || modem::FindWorkItem(work) != nullptr);
        FUZZ_CHECK(worker.Local().comErrorCount >= 0 &&
                   worker.Local().comErrorCount <= modem::kMaxComErrors);
        FUZZ_CHECK(worker.Local().replyLength <= worker.Local().reply.size());
    };

    worker.SetDmWork(entry.subFunction ? static_cast<uint16_t>(modem::DM_STATUS) : entry.work);
    if (entry.subFunction) {
        worker.SubDmFunction(entry.work, argument, modem::FromWorker::Yes);
        Unpoison(worker.Local().reply.data(), worker.Local().reply.size());
        checkWorker();
    }
    for (int round = 0; round < rounds; ++round) {
        link.NewRound();
        const bool goesOn = worker.Step();
        Unpoison(worker.Local().reply.data(), worker.Local().reply.size());
        checkWorker();
        if (!goesOn) break;
    }
    return 0;
}
