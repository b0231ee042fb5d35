// The request/reply exchange of the diagnostic interface over CCommPort.
//
// Limits of the fixed buffers: a request whose frame would not fit the
// 4097-byte frame buffer is refused with TR_WRITE_FAILED before anything is
// written; a received frame whose unescaped bytes would not fit the 4097-byte
// payload buffer is dropped like a frame with a bad FCS; a matching reply
// longer than the caller's buffer is dropped (and logged) rather than cut,
// so the caller never sees a partial packet and no write passes a buffer.
#include <cstring>

#include "link/comm_port.h"
#include "link/frame_splitter.h"
#include "log/debug_log.h"

namespace zlink {

namespace {

constexpr uint8_t kLogPacket = 0x10;
constexpr uint8_t kMessagePacket = 0x1F;
constexpr uint8_t kNoReply = 0xFF;

}  // namespace

uint8_t CCommPort::Transact(const uint8_t* request, size_t length, uint8_t* reply,
                            size_t replyCapacity, uint32_t timeoutMs) {
    replyLength_ = 0;
    if (!IsOpen()) return TR_WRITE_FAILED;
    if (request == nullptr || length == 0 || reply == nullptr || replyCapacity == 0) {
        DebugLog(LEVEL_COM, "CommPort request without packet or reply buffer");
        return TR_WRITE_FAILED;
    }
    const uint8_t command = request[0];
    reply[0] = kNoReply;
    // Whatever is queued arrived before this request was written, so it
    // cannot be its reply: a late reply to a request that timed out would
    // otherwise answer this one when the command codes agree.
    DropReceived();
    replyEvent_.Reset();

    frameLength_ = BuildFrame(request, length, frame_.data(), frame_.size());
    if (frameLength_ == 0) {
        DebugLog(LEVEL_COM, "CommPort request too long for the frame buffer (%zu bytes)", length);
        return TR_WRITE_FAILED;
    }
    if (WriteData(frame_.data(), frameLength_) == 0) {
        DebugLog(LEVEL_COM, "CommPort Error1");
        return TR_WRITE_FAILED;
    }
    if (!replyEvent_.Wait(timeoutMs)) {
        DebugLog(LEVEL_COM, "ComPort Timeout Error");
        return TR_TIMEOUT;
    }

    uint8_t received[kReceiveBufferSize] = {};
    const size_t count = ReadData(received, sizeof received);
    if (count == 0) {
        DebugLog(LEVEL_COM, "CommPort Error1");
        return TR_READ_FAILED;
    }
    DebugLog(LEVEL_COM, "Com Receive Len= %d", static_cast<int>(count));

    // Bytes after the last flag are an unfinished frame and are dropped with
    // the rest of this read.
    FrameSplitter frames(received, count);
    bool found = false;
    while (!found) {
        const auto frame = frames.Next();
        if (!frame) break;
        found = TakeMatchingReply(command, frame->data(), frame->size(), reply, replyCapacity);
    }
    SignalReplyDone();
    // `found` rather than reply[0] alone: a command code of 0xFF would
    // otherwise match the untouched marker.
    if (found && reply[0] == command) return TR_OK;
    replyLength_ = 0;
    return TR_NO_MATCH;
}

// Looks at one frame (closing flag included). True when it was the reply and
// has been copied to `reply`.
bool CCommPort::TakeMatchingReply(uint8_t command, const uint8_t* frame, size_t frameLength,
                                  uint8_t* reply, size_t replyCapacity) {
    const uint8_t first = frame[0];
    if (first == command) {
        const ParsedFrame parsed =
            ParseFrame(frame, frameLength - 1, replyPayload_.data(), replyPayload_.size());
        replyPayloadLength_ = parsed.payloadLength;
        if (!parsed.fcsGood) return false;  // damaged or oversized: dropped silently
        if (parsed.payloadLength > replyCapacity) {
            DebugLog(LEVEL_COM, "CommPort reply of %zu bytes exceeds the buffer of %zu",
                     parsed.payloadLength, replyCapacity);
            return false;
        }
        std::memcpy(reply, replyPayload_.data(), parsed.payloadLength);
        replyLength_ = parsed.payloadLength;
        return true;
    }
    if (first == kLogPacket)
        DebugLog(LEVEL_ST, "com class: log\n");
    else if (first == kMessagePacket)
        DebugLog(LEVEL_ST, "com class: msg\n");
    else
        DebugLog(LEVEL_ST, "not mach cmd=0x%02x\n", first);
    return false;
}

}  // namespace zlink
