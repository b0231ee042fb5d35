/*
 * Wraps a serial port object: Open configures the line, finds the AT interface and opens it, then
 * Transact runs one write-wait-read exchange keyed on the line feed event character.
 */
#include "atterm/at_port.h"

#include <chrono>
#include <thread>

#include "link/line_settings.h"
#include "link/port_discovery.h"

namespace atterm {

namespace {

constexpr uint8_t kEightDataBits = 8;
constexpr auto kNoParity = static_cast<uint8_t>(zlink::Parity::None);
constexpr auto kOneStopBit = static_cast<uint8_t>(zlink::StopBits::One);
// The terminal's copy of the search runs twice in a row; the second counts.
constexpr int kSearchRuns = 2;

}  // namespace

AtPort::AtPort() : port_(zlink::NotifyMode::On) {}

AtPort::~AtPort() {
    port_.ClosePort();
}

void AtPort::OnEventCharacter(int, intptr_t) {}

bool AtPort::Open(platform::MessageBoxService& boxes) {
    // The port is set up before it is opened: the line feed is the event character Transact waits
    // on, with 8 data bits, no parity and one stop bit.
    port_.SetEventMask(zlink::kEventCharacterReceived);
    port_.ConfigureLine(kLineFeed, kTerminalBaudRate, kEightDataBits, kNoParity, kOneStopBit);
    port_.SetBaudRate(kTerminalBaudRate);

    // Each run overwrites portNumber_, so only the last search result is used.
    for (int run = 0; run < kSearchRuns; ++run)
        portNumber_ =
            zlink::FindPortByTag(zlink::kAtInterfaceTag, boxes, zlink::SearchFlavour::AtTerminal)
                .port;
    port_.SetPortNumber(portNumber_);
    port_.SetOwner(this);
    const bool opened = port_.OpenPort();
    // Answers are taken through the reply event from here on.
    port_.SetNotifyMode(zlink::NotifyMode::Off);
    return opened;
}

TerminalResult AtPort::Transact(const uint8_t* request, size_t length, AnswerBuffer& answer,
                                size_t& answerLength, uint32_t timeoutMs) {
    answerLength = 0;
    answer[0] = 0;
    TerminalResult result = kAnswered;
    // Done before the write, so that the wait below reacts to this request's answer.
    port_.ForgetEventCharacter();
    if (port_.WriteData(request, length) == 0) {
        result = kWriteFailed;
    } else if (!port_.WaitForEventCharacter(timeoutMs)) {
        result = kTimedOut;
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(kAnswerSettleMs));
        answerLength = port_.ReadData(answer.data(), kAnswerCapacity);
        if (answerLength == 0) result = kNothingRead;
    }
    // The buffer holds kAnswerCapacity plus one bytes, so the zero fits even after a full read; on
    // any failure the answer is the empty string.
    answer[answerLength] = 0;
    // Reached on every path, whatever the result.
    port_.SignalReplyDone();
    return result;
}

}  // namespace atterm
