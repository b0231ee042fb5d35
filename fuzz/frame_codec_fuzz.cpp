// The diagnostic frame codec. The input is used twice: as a packet that is
// framed and parsed back, and as received frame bytes that are parsed into
// buffers of several sizes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz_check.h"
#include "link/frame_codec.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t kGuard = 0xA5;

size_t CountFlags(const uint8_t* data, size_t length) {
    return static_cast<size_t>(std::count(data, data + length, zlink::kFrameFlag));
}

// A packet framed and parsed back is itself, with a good check.
void BuildThenParse(const uint8_t* packet, size_t length) {
    Bytes frame(zlink::kFrameBufferSize + 16, kGuard);
    const size_t n = zlink::BuildFrame(packet, length, frame.data(), zlink::kFrameBufferSize);
    for (size_t i = zlink::kFrameBufferSize; i < frame.size(); ++i) FUZZ_CHECK(frame[i] == kGuard);
    // At most every byte and both check bytes escaped, plus the flag.
    const size_t worst = 2 * (length + 2) + 1;
    if (n == 0) {
        FUZZ_CHECK(worst > zlink::kFrameBufferSize);
        return;
    }
    FUZZ_CHECK(n >= length + 3 && n <= worst);
    FUZZ_CHECK(CountFlags(frame.data(), n) == 1 && frame[n - 1] == zlink::kFrameFlag);

    Bytes payload(zlink::kFrameBufferSize);
    const zlink::ParsedFrame parsed =
        zlink::ParseFrame(frame.data(), n - 1, payload.data(), payload.size());
    FUZZ_CHECK(parsed.fcsGood && parsed.fits);
    // Packets of up to two bytes keep their unescaped length (body and check).
    const size_t expected = length + 2 > 2 ? length : length + 2;
    FUZZ_CHECK(parsed.payloadLength == expected);
    FUZZ_CHECK(length == 0 || std::memcmp(payload.data(), packet, length) == 0);

    // The complemented register over packet and check leaves the good residue.
    FUZZ_CHECK(zlink::FcsRegister(payload.data(), length + 2) == zlink::kFcsGood);
}

// Received bytes never make the parser write past its buffer; what it
// accepts frames back into a frame it accepts the same way.
void ParseReceived(const uint8_t* data, size_t length, size_t capacity) {
    Bytes payload(capacity + 16, kGuard);
    const zlink::ParsedFrame parsed = zlink::ParseFrame(data, length, payload.data(), capacity);
    for (size_t i = capacity; i < payload.size(); ++i) FUZZ_CHECK(payload[i] == kGuard);
    if (!parsed.fits) {
        FUZZ_CHECK(!parsed.fcsGood && parsed.payloadLength == 0);
        return;
    }
    FUZZ_CHECK(parsed.payloadLength <= length && parsed.payloadLength <= capacity);
    if (!parsed.fcsGood || parsed.payloadLength < 3) return;

    Bytes frame(zlink::kFrameBufferSize * 2 + 8);
    const size_t n =
        zlink::BuildFrame(payload.data(), parsed.payloadLength, frame.data(), frame.size());
    FUZZ_CHECK(n > 0);
    Bytes again(capacity);
    const zlink::ParsedFrame reparsed =
        zlink::ParseFrame(frame.data(), n - 1, again.data(), capacity);
    FUZZ_CHECK(reparsed.fcsGood && reparsed.payloadLength == parsed.payloadLength);
    FUZZ_CHECK(std::memcmp(again.data(), payload.data(), parsed.payloadLength + 2) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BuildThenParse(data, size);
    ParseReceived(data, size, zlink::kFrameBufferSize);
    // Small buffers reach the limit checks.
    ParseReceived(data, size, size / 2);
    ParseReceived(data, size, size > 0 ? size - 1 : 0);
    return 0;
}
