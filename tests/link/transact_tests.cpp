/*
 * Drives CCommPort::Transact against a PtyModem. The fixture opens a port set up like the
 * diagnostic interface on the pseudo-terminal. Exchange starts a modem thread that answers the
 * next request frame, and Run performs one Transact into a buffer prefilled with 0xA5, then trims
 * it for comparison. The cases cover which received frame is taken as the reply, the event
 * character that wakes the wait, time-outs, write and read failures, receive-queue overruns, bytes
 * left from earlier exchanges, and a device that vanishes mid-wait. LogCapture checks the lines
 * written for errors and dropped frames.
 */
#include <gtest/gtest.h>
#include <time.h>

#include "link/comm_port.h"
#include "link_test_support.h"
#include "pty_fixture.h"
#include "support/temp_machine_root.h"

namespace {

using namespace zlink;
using linktest::Bytes;
using linktest::Frame;

constexpr size_t kWorkerReplyBuffer = 1605;
constexpr uint32_t kLongWaitMs = 5000;
constexpr uint32_t kShortWaitMs = 300;

// kReply carries 0x7E, the flag value, inside its body, so its frame needs escaping. kOtherReply
// starts with the same three bytes as kRequest, so either reply can answer kRequest.
const Bytes kRequest{0xCF, 0x19, 0x00};
const Bytes kReply{0xCF, 0x19, 0x00, 0x00, 0x00, 0x11, 0x7E, 0x22, 0x7D};
const Bytes kOtherReply{0xCF, 0x19, 0x00, 0x00, 0x00, 0x33};

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Head cuts a frame short, to leave a partial frame at the end of what the modem sends.
Bytes Head(const Bytes& bytes, size_t count) {
    return Bytes(bytes.begin(), bytes.begin() + count);
}

// The reply frame with one bit of its body flipped (a bit that does not
// turn the byte into a flag or escape).
Bytes Corrupted(const Bytes& packet) {
    Bytes frame = Frame(packet);
    // Index 4 is a body byte in both frames used here, 0x00 turning into 0x01. The frame keeps its
    // shape but fails its check.
    frame[4] ^= 0x01;
    return frame;
}

// The status, the trimmed reply buffer and the request frame the modem read.
struct Outcome {
    uint8_t result;
    Bytes reply;  // the caller's buffer, cut to the reply length (whole first byte when none)
    Bytes requestSeen;
};

class TransactTest : public ::testing::Test {
  protected:
    // Every test starts with the port already open on the pty.
    void SetUp() override {
        linktest::PrepareDiagPort(port_, modem_.ComNumber());
        ASSERT_TRUE(port_.OpenPort());
    }

    // One transaction whose request the modem answers with `response`.
    Outcome Exchange(const Bytes& request, const Bytes& response,
                     size_t capacity = kWorkerReplyBuffer, uint32_t timeoutMs = kLongWaitMs) {
        // The answering thread starts before Transact writes, so it is already reading when the
        // request arrives. get() then waits for that thread and yields the request frame it read.
        auto modem = modem_.AnswerNextFrame(response);
        Outcome out = Run(request, capacity, timeoutMs);
        out.requestSeen = modem.get();
        return out;
    }

    Outcome Run(const Bytes& request, size_t capacity, uint32_t timeoutMs) {
        // The 0xA5 fill shows which bytes Transact touched. On TR_OK the buffer is cut to
        // ReplyLength(); otherwise only the first byte is kept. That byte is 0xFF (kNone) when
        // Transact marked the reply missing, and 0xA5 when Transact wrote nothing.
        Bytes buffer(capacity, 0xA5);
        Outcome out;
        out.result =
            port_.Transact(request.data(), request.size(), buffer.data(), capacity, timeoutMs);
        buffer.resize(out.result == TR_OK ? port_.ReplyLength() : 1);
        out.reply = buffer;
        return out;
    }

    // Declaration order matters here. root_ exists before modem_ defines its COM name in it, and
    // port_ is destroyed first, before the modem removes that name and before the root goes away.
    testsupport::TempMachineRoot root_;
    linktest::PtyModem modem_;
    CCommPort port_;
};

struct ExchangeCase {
    const char* name;
    Bytes response;
    uint8_t result;
    Bytes reply;  // expected buffer content
    size_t capacity = kWorkerReplyBuffer;
};

class TransactCaseTest : public TransactTest, public ::testing::WithParamInterface<ExchangeCase> {};

// In every case the modem reads the same request: kRequest, the two check bytes 18 C4 and the
// flag.
TEST_P(TransactCaseTest, PicksTheReplyOutOfWhatArrived) {
    const ExchangeCase& c = GetParam();
    const Outcome out = Exchange(kRequest, c.response, c.capacity);
    EXPECT_EQ(out.result, c.result);
    EXPECT_EQ(out.reply, c.reply);
    EXPECT_EQ(out.requestSeen, Bytes({0xCF, 0x19, 0x00, 0x18, 0xC4, 0x7E}));
}

// The first buffer byte after an exchange that reached the buffer but found no reply.
const Bytes kNone{0xFF};

// Log (0x10), message (0x1F) and foreign (0x4B) frames before the reply are skipped, and so are
// damaged frames. The first valid reply wins, and trailing partial data is ignored. A reply must
// fit the capacity: the nine-byte kReply passes with capacity 9 and fails with 4.
INSTANTIATE_TEST_SUITE_P(
    Frames, TransactCaseTest,
    ::testing::Values(
        ExchangeCase{"Reply", Frame(kReply), TR_OK, kReply},
        ExchangeCase{"LogPacketFirst", Concat({Frame({0x10, 0x01, 0x02}), Frame(kReply)}), TR_OK,
                     kReply},
        ExchangeCase{"LoneFlagAndMessagePacketFirst",
                     Concat({{0x7E}, Frame({0x1F, 0x05}), Frame(kReply)}), TR_OK, kReply},
        ExchangeCase{"ForeignPacketFirst", Concat({Frame({0x4B, 0x09}), Frame(kReply)}), TR_OK,
                     kReply},
        ExchangeCase{"ReplyThenHalfAFrame", Concat({Frame(kReply), Head(Frame(kOtherReply), 4)}),
                     TR_OK, kReply},
        ExchangeCase{"FirstGoodReplyWins", Concat({Frame(kReply), Frame(kOtherReply)}), TR_OK,
                     kReply},
        ExchangeCase{"DamagedReplyThenGoodOne", Concat({Corrupted(kOtherReply), Frame(kReply)}),
                     TR_OK, kReply},
        ExchangeCase{"DamagedReplyOnly", Corrupted(kReply), TR_NO_MATCH, kNone},
        ExchangeCase{"ForeignPacketOnly", Frame({0x4B, 0x09}), TR_NO_MATCH, kNone},
        ExchangeCase{"LoneFlag", {0x7E}, TR_NO_MATCH, kNone},
        ExchangeCase{"LogPacketOnly", Frame({0x10, 0x01}), TR_NO_MATCH, kNone},
        ExchangeCase{"ReplyLongerThanTheBuffer", Frame(kReply), TR_NO_MATCH, kNone, 4},
        ExchangeCase{"ReplyFillingTheBuffer", Frame(kReply), TR_OK, kReply, 9}),
    [](const ::testing::TestParamInfo<ExchangeCase>& info) { return info.param.name; });

TEST_F(TransactTest, TwoByteReplyIsJudgedByItsCheckAlone) {
    // 00 00 is exactly the check of the empty packet, so it passes as a reply
    // to command 0x00 and keeps its length of two.
    const Outcome good = Exchange({0x00, 0x01}, {0x00, 0x00, 0x7E});
    EXPECT_EQ(good.result, TR_OK);
    EXPECT_EQ(good.reply, Bytes({0x00, 0x00}));

    // The two bytes 00 01 are not the empty packet's check, so no reply is found.
    const Outcome bad = Exchange({0x00, 0x01}, {0x00, 0x01, 0x7E});
    EXPECT_EQ(bad.result, TR_NO_MATCH);
}

// No modem thread answers, so the wait ends after kShortWaitMs. The modem side still finds the
// complete request frame afterwards.
TEST_F(TransactTest, NoReplyTimesOut) {
    linktest::LogCapture log;
    const Outcome out = Run(kRequest, kWorkerReplyBuffer, kShortWaitMs);
    EXPECT_EQ(out.result, TR_TIMEOUT);
    EXPECT_EQ(out.reply, kNone);
    EXPECT_GE(log.Find("ComPort Timeout Error"), 0);
    EXPECT_EQ(modem_.ReadUntil(0x7E, 5000), Frame(kRequest)) << "the request went out";
}

// Data that never contains the event character 0x7E does not wake the wait, so readable bytes
// still end in TR_TIMEOUT.
TEST_F(TransactTest, DataWithoutTheEventCharacterNeverWakes) {
    const Outcome out =
        Exchange(kRequest, {'O', 'K', '\r', '\n'}, kWorkerReplyBuffer, kShortWaitMs);
    EXPECT_EQ(out.result, TR_TIMEOUT);
}

// Event mask 0 is applied by reopening the port. A valid reply frame then still times out, because
// the character event is off.
TEST_F(TransactTest, EventMaskWithoutTheCharacterEventNeverWakes) {
    port_.ClosePort();
    port_.SetEventMask(0);
    ASSERT_TRUE(port_.OpenPort());
    const Outcome out = Exchange(kRequest, Frame(kReply), kWorkerReplyBuffer, kShortWaitMs);
    EXPECT_EQ(out.result, TR_TIMEOUT);
    EXPECT_EQ(out.reply, kNone);
}

// ConfigureLine takes effect across a close and reopen. With 0x0A as the event character, "OK\r\n"
// wakes the wait but yields TR_NO_MATCH, and a frame ending in 0x7E alone times out. Restoring
// 0x7E brings back TR_OK.
TEST_F(TransactTest, ReopenedWithLineFeedWakesOnLineFeeds) {
    port_.ClosePort();
    port_.ConfigureLine(0x0A, 115200, 8, 0, 0);
    ASSERT_TRUE(port_.OpenPort());

    // Woken by the line feed, but what was read holds no frame at all.
    Outcome out = Exchange(kRequest, {'O', 'K', '\r', '\n'});
    EXPECT_EQ(out.result, TR_NO_MATCH);
    EXPECT_EQ(out.reply, kNone);

    // A reply frame alone no longer wakes the transaction.
    out = Exchange(kRequest, Frame(kReply), kWorkerReplyBuffer, kShortWaitMs);
    EXPECT_EQ(out.result, TR_TIMEOUT);

    port_.ClosePort();
    port_.ConfigureLine(0x7E, 115200, 8, 0, 0);
    ASSERT_TRUE(port_.OpenPort());
    out = Exchange(kRequest, Frame(kReply));
    EXPECT_EQ(out.result, TR_OK);
}

// Two bytes of a further frame follow the first reply. The second exchange logs a received length
// equal to its own frame alone, so the leftover bytes are not part of what it reads.
TEST_F(TransactTest, UnfinishedFrameIsNotSeenByTheNextTransaction) {
    linktest::LogCapture log;
    Outcome out = Exchange(kRequest, Concat({Frame(kReply), {0xCF, 0x19}}));
    ASSERT_EQ(out.result, TR_OK);

    out = Exchange(kRequest, Frame(kOtherReply));
    EXPECT_EQ(out.result, TR_OK);
    EXPECT_EQ(out.reply, kOtherReply);
    const std::string secondRead = "Com Receive Len= " + std::to_string(Frame(kOtherReply).size());
    EXPECT_GE(log.Find(secondRead), 0);
}

// The received-length line comes first, then one line per dropped frame in arrival order. The lone
// flag and the foreign 0x4B frame give "not mach" lines, the log and message frames give "com
// class" lines, and the corrupted reply gives none. The "com class: log" line also carries the
// transact source file name.
TEST_F(TransactTest, DroppedFramesAreLoggedByKind) {
    linktest::LogCapture log;
    const Bytes response = Concat({{0x7E},
                                   Frame({0x10, 0x01}),
                                   Frame({0x1F, 0x02}),
                                   Frame({0x4B, 0x03}),
                                   Corrupted(kReply),
                                   Frame(kReply)});
    const Outcome out = Exchange(kRequest, response);
    ASSERT_EQ(out.result, TR_OK);

    const int length = log.Find("Com Receive Len= " + std::to_string(response.size()));
    const int flag = log.Find("not mach cmd=0x7e");
    const int logPacket = log.Find("com class: log");
    const int msgPacket = log.Find("com class: msg");
    const int foreign = log.Find("not mach cmd=0x4b");
    ASSERT_GE(length, 0);
    EXPECT_LT(length, flag);
    EXPECT_LT(flag, logPacket);
    EXPECT_LT(logPacket, msgPacket);
    EXPECT_LT(msgPacket, foreign);
    int notMatched = 0;
    for (const std::string& line : log.Lines())
        if (line.find("not mach") != std::string::npos) ++notMatched;
    EXPECT_EQ(notMatched, 2) << "the damaged reply is dropped without a line";
    EXPECT_NE(log.Lines()[log.Find("com class: log")].find("comm_port_transact.cpp"),
              std::string::npos);
}

// A closed port fails before the caller's buffer is touched, so its first byte keeps the 0xA5
// fill.
TEST_F(TransactTest, ClosedPortFailsWithoutWriting) {
    port_.ClosePort();
    const Outcome out = Run(kRequest, kWorkerReplyBuffer, kShortWaitMs);
    EXPECT_EQ(out.result, TR_WRITE_FAILED);
    EXPECT_EQ(out.reply, Bytes{0xA5}) << "nothing is touched before the open check";
}

// A request of kFrameBufferSize bytes is refused before anything is written, so the modem reads
// nothing within 200 ms.
TEST_F(TransactTest, RequestTooLongForTheFrameBufferIsRefused) {
    linktest::LogCapture log;
    const Bytes huge(kFrameBufferSize, 0x01);
    const Outcome out = Run(huge, kWorkerReplyBuffer, kShortWaitMs);
    EXPECT_EQ(out.result, TR_WRITE_FAILED);
    EXPECT_EQ(out.reply, kNone);
    EXPECT_TRUE(modem_.ReadAvailable(200).empty()) << "nothing may be written";
}

// With the master closed, the write fails and the port logs "CommPort Error1".
TEST_F(TransactTest, WriteToAVanishedDeviceFails) {
    linktest::LogCapture log;
    modem_.CloseMaster();
    const Outcome out = Run(kRequest, kWorkerReplyBuffer, kShortWaitMs);
    EXPECT_EQ(out.result, TR_WRITE_FAILED);
    EXPECT_EQ(out.reply, kNone);
    EXPECT_GE(log.Find("CommPort Error1"), 0);
}

// kReceiveQueueSize + 900 bytes followed by a flag overflow the queue. Transact reports a read
// failure and logs the same error line as a failed write.
TEST_F(TransactTest, OverrunBeforeTheFlagReadsNothing) {
    linktest::LogCapture log;
    Bytes flood(kReceiveQueueSize + 900, 0x01);
    flood.push_back(0x7E);
    const Outcome out = Exchange(kRequest, flood);
    EXPECT_EQ(out.result, TR_READ_FAILED);
    EXPECT_EQ(out.reply, kNone);
    EXPECT_GE(log.Find("CommPort Error1"), 0);
}

TEST_F(TransactTest, NoiseThatOverrunsTheQueueCostsOneExchange) {
    // A burst without a flag fills the queue past its end: that exchange
    // times out, and the next one starts with an empty queue.
    const Bytes noise(kReceiveQueueSize + 4, 0x01);
    Outcome out = Exchange(kRequest, noise, kWorkerReplyBuffer, kShortWaitMs);
    EXPECT_EQ(out.result, TR_TIMEOUT);

    // Three exchanges in a row must then succeed with kReply intact, so the overrun leaves nothing
    // behind.
    for (int round = 0; round < 3; ++round) {
        out = Exchange(kRequest, Frame(kReply));
        EXPECT_EQ(out.result, TR_OK) << round;
        EXPECT_EQ(out.reply, kReply) << round;
    }
}

TEST_F(TransactTest, OverrunWithTheFlagIsFollowedByACleanExchange) {
    Bytes flood(kReceiveQueueSize + 900, 0x01);
    flood.push_back(0x7E);
    // An overrun that ends in a flag fails as a read, yet the very next exchange still returns
    // kReply unchanged.
    ASSERT_EQ(Exchange(kRequest, flood).result, TR_READ_FAILED);

    const Outcome out = Exchange(kRequest, Frame(kReply));
    EXPECT_EQ(out.result, TR_OK);
    EXPECT_EQ(out.reply, kReply);
}

TEST_F(TransactTest, LateReplyToATimedOutRequestIsNotTaken) {
    ASSERT_EQ(Run(kRequest, kWorkerReplyBuffer, kShortWaitMs).result, TR_TIMEOUT);
    ASSERT_EQ(modem_.ReadUntil(0x7E, 5000), Frame(kRequest));

    // The answer to the first request arrives just before the second request
    // is written; the second request's own reply follows it.
    const Bytes late = Frame(kOtherReply);
    ASSERT_TRUE(modem_.Send(late));
    // Waiting until QueuedBytes equals the late frame's size puts that frame in the receive queue
    // before the second Transact starts. The expectations then require that it is not taken as the
    // second reply.
    ASSERT_TRUE(linktest::WaitUntil([&] { return port_.QueuedBytes() == late.size(); }));

    const Outcome out = Exchange(kRequest, Frame(kReply));
    EXPECT_EQ(out.result, TR_OK);
    EXPECT_EQ(out.reply, kReply);
    EXPECT_EQ(out.requestSeen, Frame(kRequest)) << "the wire carries the request alone";
}

TEST_F(TransactTest, CommandCodeFFNeedsARealReply) {
    // 0xFF is also the "no reply" marker; only a copied reply may count.
    const Outcome out = Exchange({0xFF, 0x01}, Frame({0x4B, 0x01}));
    EXPECT_EQ(out.result, TR_NO_MATCH);

    const Outcome answered = Exchange({0xFF, 0x01}, Frame({0xFF, 0x01, 0x00}));
    EXPECT_EQ(answered.result, TR_OK);
    EXPECT_EQ(answered.reply, Bytes({0xFF, 0x01, 0x00}));
}

TEST_F(TransactTest, NotifyModeSwitchedOffAfterOpenUsesTheReplyEvent) {
    struct CountingOwner : CommPortOwner {
        void OnEventCharacter(int, intptr_t) override { ++count; }
        std::atomic<int> count{0};
    } owner;
    port_.ClosePort();
    // This port is built with NotifyMode::On and an owner, then switched Off after opening.
    // Transact must still complete, and the owner's OnEventCharacter must never be called.
    CCommPort terminalPort(NotifyMode::On);
    terminalPort.SetOwner(&owner);
    linktest::PrepareDiagPort(terminalPort, modem_.ComNumber());
    ASSERT_TRUE(terminalPort.OpenPort());
    terminalPort.SetNotifyMode(NotifyMode::Off);

    auto modem = modem_.AnswerNextFrame(Frame(kReply));
    uint8_t reply[kWorkerReplyBuffer];
    EXPECT_EQ(
        terminalPort.Transact(kRequest.data(), kRequest.size(), reply, sizeof reply, kLongWaitMs),
        TR_OK);
    modem.get();
    EXPECT_EQ(owner.count.load(), 0);
}

TEST_F(TransactTest, HangUpWhileWaitingFailsNormallyWithoutSpinning) {
    auto modem = modem_.HangUpAfterNextFrame();
    timespec before{}, after{};
    // Process CPU time is measured around a 1000 ms wait during which the modem hangs up after
    // reading the request. Transact must end in a plain time-out while using under 500 ms of CPU.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
    const Outcome out = Run(kRequest, kWorkerReplyBuffer, 1000);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
    modem.get();
    EXPECT_EQ(out.result, TR_TIMEOUT);
    const double cpuMs =
        (after.tv_sec - before.tv_sec) * 1e3 + (after.tv_nsec - before.tv_nsec) / 1e6;
    EXPECT_LT(cpuMs, 500.0) << "the monitor thread must not spin on a dead device";

    // Once the device is gone, a further write fails, and the port can still be closed.
    EXPECT_EQ(Run(kRequest, kWorkerReplyBuffer, kShortWaitMs).result, TR_WRITE_FAILED);
    port_.ClosePort();
    EXPECT_FALSE(port_.IsOpen());
}

}  // namespace
