#include "link/frame_codec.h"

#include <array>

namespace zlink {

namespace {

// The reflected generator x^16 + x^12 + x^5 + 1 of the HDLC FCS.
constexpr uint16_t kFcsPolynomial = 0x8408;

constexpr std::array<uint16_t, 256> MakeFcsTable() {
    std::array<uint16_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        uint16_t value = static_cast<uint16_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? static_cast<uint16_t>((value >> 1) ^ kFcsPolynomial)
                                : static_cast<uint16_t>(value >> 1);
        table[byte] = value;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kFcsTable = MakeFcsTable();

static_assert(kFcsTable[0] == 0x0000 && kFcsTable[1] == 0x1189 && kFcsTable[2] == 0x2312 &&
                  kFcsTable[3] == 0x329B,
              "FCS table differs from the standard HDLC table");
static_assert(kFcsTable[255] == 0x0F78, "FCS table differs from the standard HDLC table");

bool NeedsEscape(uint8_t byte) {
    return byte == kFrameFlag || byte == kEscapeByte;
}

// Appends one byte, escaped when it is a flag or escape byte. False (and
// nothing written) when it would not fit.
bool AppendEscaped(uint8_t byte, uint8_t* out, size_t capacity, size_t& used) {
    if (NeedsEscape(byte)) {
        if (capacity - used < 2) return false;
        out[used++] = kEscapeByte;
        out[used++] = static_cast<uint8_t>(byte ^ kEscapeXor);
        return true;
    }
    if (capacity - used < 1) return false;
    out[used++] = byte;
    return true;
}

}  // namespace

uint16_t FcsStep(uint16_t fcs, uint8_t byte) {
    return static_cast<uint16_t>((fcs >> 8) ^ kFcsTable[(fcs ^ byte) & 0xFF]);
}

uint16_t FcsRegister(const uint8_t* data, size_t length, uint16_t fcs) {
    for (size_t i = 0; i < length; ++i) fcs = FcsStep(fcs, data[i]);
    return fcs;
}

size_t BuildFrame(const uint8_t* packet, size_t length, uint8_t* out, size_t capacity) {
    if (out == nullptr || (packet == nullptr && length != 0)) return 0;
    size_t used = 0;
    for (size_t i = 0; i < length; ++i)
        if (!AppendEscaped(packet[i], out, capacity, used)) return 0;

    const uint16_t fcs = static_cast<uint16_t>(~FcsRegister(packet, length));
    if (!AppendEscaped(static_cast<uint8_t>(fcs & 0xFF), out, capacity, used)) return 0;
    if (!AppendEscaped(static_cast<uint8_t>(fcs >> 8), out, capacity, used)) return 0;
    if (capacity - used < 1) return 0;
    out[used++] = kFrameFlag;
    return used;
}

ParsedFrame ParseFrame(const uint8_t* frame, size_t length, uint8_t* payload, size_t capacity) {
    ParsedFrame result;
    if (frame == nullptr && length != 0) {
        result.fits = false;
        return result;
    }
    size_t stored = 0;
    for (size_t i = 0; i < length; ++i) {
        uint8_t byte = frame[i];
        if (byte == kEscapeByte) {
            // An escape byte with nothing after it stores nothing.
            if (++i == length) break;
            byte = static_cast<uint8_t>(frame[i] ^ kEscapeXor);
        }
        if (stored == capacity || payload == nullptr) {
            result.fits = false;
            return result;
        }
        payload[stored++] = byte;
    }
    result.fcsGood = FcsRegister(payload, stored) == kFcsGood;
    result.payloadLength = stored > 2 ? stored - 2 : stored;
    return result;
}

}  // namespace zlink
