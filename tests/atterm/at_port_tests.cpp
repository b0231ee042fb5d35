// The terminal's port and session against a pseudo-terminal playing the
// modem's AT interface.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "atterm/at_port.h"
#include "atterm/terminal_session.h"
#include "link/comm_port.h"
#include "link/pty_fixture.h"
#include "platform/registry.h"
#include "support/recording_message_boxes.h"
#include "support/temp_machine_root.h"

namespace atterm {
namespace {

using linktest::Bytes;

Bytes BytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::string TextOf(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Copies exactly length bytes from the answer buffer, so nothing after the answer's end is
// included.
std::string TextOf(const AnswerBuffer& answer, size_t length) {
    return std::string(reinterpret_cast<const char*>(answer.data()), length);
}

class AtPortTest : public ::testing::Test {
  protected:
    // Registers an interface entry that names the pseudo-terminal's COM number, so that opening
    // the port finds this modem.
    void SetUp() override {
        testsupport::RegisterInterface(2, 0, "MI_00", "COM" + std::to_string(modem_.ComNumber()));
    }

    // Sends a line and answers it with `answer` from the modem's side.
    TerminalResult Exchange(AtPort& port, const std::string& line, const std::string& answer,
                            std::string& got, uint32_t timeoutMs = kCommandTimeoutMs) {
        // The modem side runs on its own thread because Transact blocks until an answer or the
        // timeout. It waits for the request's line feed before it answers.
        std::thread modem([&] {
            modem_.ReadUntil('\n', 3000);
            // An empty answer leaves the modem silent, which is how these tests produce a timeout.
            if (!answer.empty()) modem_.Send(BytesOf(answer));
        });
        AnswerBuffer buffer{};
        size_t length = 0;
        const std::string request = line + "\r\n";
        const TerminalResult result =
            port.Transact(reinterpret_cast<const uint8_t*>(request.data()), request.size(), buffer,
                          length, timeoutMs);
        // Joined before the buffer is read, so the modem thread has finished its Send and no
        // longer uses the captured references.
        modem.join();
        got = TextOf(buffer, length);
        // The answer in the buffer must be followed by a zero byte.
        EXPECT_EQ(buffer[length], 0);
        return result;
    }

    testsupport::TempMachineRoot root_;
    linktest::PtyModem modem_;
    testsupport::RecordingMessageBoxes boxes_;
};

TEST_F(AtPortTest, OpensTheAtInterfaceAndTakesTheAnswerAfterItsLineFeed) {
    AtPort port;
    ASSERT_TRUE(port.Open(boxes_));
    EXPECT_EQ(port.PortNumber(), modem_.ComNumber());
    std::string got;
    // The echo, the carriage returns and the OK reach the buffer unchanged.
    EXPECT_EQ(Exchange(port, "AT", "AT\r\r\nOK\r\n", got), kAnswered);
    EXPECT_EQ(got, "AT\r\r\nOK\r\n");
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(AtPortTest, AnAnswerWithoutLineFeedTimesOut) {
    AtPort port;
    ASSERT_TRUE(port.Open(boxes_));
    std::string got;
    // A silent modem and an answer with no line feed both time out after 200 ms, and a timed-out
    // exchange reports no text.
    EXPECT_EQ(Exchange(port, "AT", "", got, 200), kTimedOut);
    EXPECT_EQ(Exchange(port, "AT", "AT\rOK", got, 200), kTimedOut);
    EXPECT_EQ(got, "");
}

TEST_F(AtPortTest, AnAnswerLongerThanTheBufferIsCutAndItsRestComesNext) {
    AtPort port;
    ASSERT_TRUE(port.Open(boxes_));
    const std::string longAnswer = std::string(1500, 'z') + "\r\n";
    std::string got;
    EXPECT_EQ(Exchange(port, "AT+LONG", longAnswer, got), kAnswered);
    EXPECT_EQ(got, std::string(kAnswerCapacity, 'z'));
    // The first exchange filled the buffer with kAnswerCapacity z's. The remaining 1500 -
    // kAnswerCapacity z's and the line end stayed queued, so they come in front of this command's
    // OK.
    EXPECT_EQ(Exchange(port, "AT", "OK\r\n", got), kAnswered);
    EXPECT_EQ(got, std::string(1500 - kAnswerCapacity, 'z') + "\r\nOK\r\n");
}

// Woken by the line feed, but the read finds the overrun of a driver queue
// that could not hold the answer: nothing is read.
TEST_F(AtPortTest, AnOverrunAnswerReadsNothing) {
    AtPort port;
    ASSERT_TRUE(port.Open(boxes_));
    std::string got;
    EXPECT_EQ(Exchange(port, "AT", std::string(5000, 'z') + "\r\n", got), kNothingRead);
    EXPECT_EQ(got, "");
}

TEST_F(AtPortTest, APortThatIsNotOpenFailsToWrite) {
    AtPort port;
    AnswerBuffer buffer{};
    size_t length = 0;
    const uint8_t request[] = {'A', 'T', '\r', '\n'};
    // Transact on a port that was never opened reports kWriteFailed.
    EXPECT_EQ(port.Transact(request, sizeof request, buffer, length, 100), kWriteFailed);
}

TEST_F(AtPortTest, APortHeldByTheMainProgramIsNotTaken) {
    zlink::CCommPort held;  // as the main program's AT set-up holds it
    held.SetEventMask(zlink::kEventCharacterReceived);
    held.SetPortNumber(modem_.ComNumber());
    // Opened with the character-received event mask, the way the main program's set-up opens it.
    ASSERT_TRUE(held.OpenPort());
    AtPort port;
    // Open must refuse while the other handle holds the port and must leave that handle open; once
    // it is closed, the port can be taken.
    EXPECT_FALSE(port.Open(boxes_));
    EXPECT_TRUE(held.IsOpen());
    held.ClosePort();
    EXPECT_TRUE(port.Open(boxes_));
}

// The search of the terminal is its own copy: its notice has its own text
// and title, and it runs twice.
TEST_F(AtPortTest, AnUnreadableDeviceListShowsTheTerminalsNoticeForEachSearch) {
    platform::reg::Key list;
    // Creates the service's device list with a Count of 1 but no entry for it, so the list cannot
    // be read.
    ASSERT_EQ(
        platform::reg::CreateKey(nullptr, "SYSTEM\\CurrentControlSet\\Services\\vmusbser\\Enum",
                                 platform::reg::kAllAccess, list),
        platform::reg::kSuccess);
    platform::reg::SetDword(list, "Count", 1);  // and no value "0"
    AtPort port;
    EXPECT_FALSE(port.Open(boxes_));
    // A failed search leaves the port number at 0.
    EXPECT_EQ(port.PortNumber(), 0);
    const auto shown = boxes_.Shown();
    // ASSERT on exactly two boxes keeps the loop below from passing on an empty list.
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& box : shown) {
        EXPECT_EQ(box.text, "모뎀이 없습니다.");
        EXPECT_EQ(box.title, "HSDPA AT V0.00.01");
        EXPECT_EQ(box.icon, platform::MessageIcon::Error);
    }
}

TEST_F(AtPortTest, TheSessionAppendsAnswersAndErrorTexts) {
    TerminalSession session;
    ASSERT_TRUE(session.Open(boxes_));

    // An empty line reports NothingSent and adds nothing to the output.
    EXPECT_EQ(session.Send(""), SendOutcome::NothingSent);
    EXPECT_TRUE(modem_.ReadAvailable(200).empty());  // nothing went out
    EXPECT_EQ(session.Output(), "");

    std::thread modem([&] {
        EXPECT_EQ(TextOf(modem_.ReadUntil('\n', 3000)), "ATI\r\n");
        // The answer is 20 bytes with a zero byte in the middle; the length constructor keeps the
        // bytes after the zero, so the cut comes from the session.
        modem_.Send(BytesOf(std::string("ATI\r\r\nVELMORA\r\n\0junk", 20)));
        // The second command gets no answer, so its send times out after 200 ms and the session
        // appends the error text instead.
        EXPECT_EQ(TextOf(modem_.ReadUntil('\n', 3000)), "AT+X\r\n");  // then silence
    });
    EXPECT_EQ(session.Send("ATI"), SendOutcome::Appended);
    // A timed-out send still reports Appended, because the error text is appended to the output.
    EXPECT_EQ(session.Send("AT+X", 200), SendOutcome::Appended);
    modem.join();
    // The answer ends at its first zero byte.
    EXPECT_EQ(session.Output(), "ATI\r\r\nVELMORA\r\n\r\nCOMMAND ERROR");
    session.Clear();
    EXPECT_EQ(session.Output(), "");
}

}  // namespace
}  // namespace atterm
