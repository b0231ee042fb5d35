// The diagnostic interface's framing: the packet escaped (0x7E and 0x7D as
// 0x7D, byte ^ 0x20), the FCS-16 of RFC 1662 low byte first (escaped too),
// and a closing 0x7E flag. No opening flag is sent.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zlink {

inline constexpr uint8_t kFrameFlag = 0x7E;
inline constexpr uint8_t kEscapeByte = 0x7D;
inline constexpr uint8_t kEscapeXor = 0x20;
inline constexpr uint16_t kFcsInitial = 0xFFFF;
inline constexpr uint16_t kFcsGood = 0xF0B8;  // register after body + FCS of a good frame
inline constexpr size_t kFrameBufferSize = 4097;

// One table step of the FCS register.
uint16_t FcsStep(uint16_t fcs, uint8_t byte);
// The FCS register over `data` from kFcsInitial (not complemented).
uint16_t FcsRegister(const uint8_t* data, size_t length, uint16_t fcs = kFcsInitial);

// Escapes `packet`, appends its escaped FCS and the flag into `out`.
// Returns the frame length, or 0 when the frame would not fit `capacity`
// (nothing beyond `capacity` is ever written).
size_t BuildFrame(const uint8_t* packet, size_t length, uint8_t* out, size_t capacity);

struct ParsedFrame {
    bool fcsGood = false;
    bool fits = true;          // false when the unescaped bytes exceeded the capacity
    size_t payloadLength = 0;  // unescaped length minus the two FCS bytes when > 2
};

// Unescapes a frame given without its closing flag into `payload` and checks
// the FCS. A frame whose unescaped bytes would not fit `capacity` is reported
// with fits = false and fcsGood = false (it is dropped like a bad frame).
ParsedFrame ParseFrame(const uint8_t* frame, size_t length, uint8_t* payload, size_t capacity);

}  // namespace zlink
