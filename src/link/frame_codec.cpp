#include "link/frame_codec.h"

#include <array>
#include <cstring>

namespace zlink {

namespace {

// The reflected generator x^16 + x^12 + x^5 + 1 of the HDLC FCS.
constexpr uint16_t kFcsPolynomial = 0x8408;

// Slicing by eight: table k holds the register effect of a byte followed by
// k zero bytes, so eight bytes cost eight lookups and no serial shifts.
constexpr size_t kSlices = 8;
using FcsTables = std::array<std::array<uint16_t, 256>, kSlices>;

constexpr FcsTables MakeFcsTables() {
    FcsTables tables{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        uint16_t value = static_cast<uint16_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? static_cast<uint16_t>((value >> 1) ^ kFcsPolynomial)
                                : static_cast<uint16_t>(value >> 1);
        tables[0][byte] = value;
    }
    for (size_t k = 1; k < kSlices; ++k)
        for (unsigned byte = 0; byte < 256; ++byte) {
            const uint16_t previous = tables[k - 1][byte];
            tables[k][byte] = static_cast<uint16_t>((previous >> 8) ^ tables[0][previous & 0xFF]);
        }
    return tables;
}

constexpr FcsTables kFcsTables = MakeFcsTables();
constexpr const std::array<uint16_t, 256>& kFcsTable = kFcsTables[0];

static_assert(kFcsTable[0] == 0x0000 && kFcsTable[1] == 0x1189 && kFcsTable[2] == 0x2312 &&
                  kFcsTable[3] == 0x329B,
              "FCS table differs from the standard HDLC table");
static_assert(kFcsTable[255] == 0x0F78, "FCS table differs from the standard HDLC table");

constexpr uint16_t StepOne(uint16_t fcs, uint8_t byte) {
    return static_cast<uint16_t>((fcs >> 8) ^ kFcsTable[(fcs ^ byte) & 0xFF]);
}

// The register over `data`: eight bytes per round, the tail byte by byte.
constexpr uint16_t SlicedRegister(const uint8_t* data, size_t length, uint16_t fcs) {
    const auto& t = kFcsTables;
    size_t i = 0;
    for (; i + kSlices <= length; i += kSlices) {
        const uint8_t* p = data + i;
        fcs = static_cast<uint16_t>(t[7][(fcs ^ p[0]) & 0xFF] ^ t[6][((fcs >> 8) ^ p[1]) & 0xFF] ^
                                    t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^
                                    t[0][p[7]]);
    }
    for (; i < length; ++i) fcs = StepOne(fcs, data[i]);
    return fcs;
}

constexpr uint16_t BytewiseRegister(const uint8_t* data, size_t length, uint16_t fcs) {
    for (size_t i = 0; i < length; ++i) fcs = StepOne(fcs, data[i]);
    return fcs;
}

// The sliced tables checked against the one-table step at compile time: the
// check value of "123456789" and every length up to three full rounds of a
// pattern that touches all eight tables with varied bytes.
constexpr std::array<uint8_t, 9> kCheckDigits{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
static_assert(static_cast<uint16_t>(~SlicedRegister(kCheckDigits.data(), kCheckDigits.size(),
                                                    kFcsInitial)) == 0x906E,
              "sliced FCS misses the check value");

constexpr bool SlicesAgreeWithTheTable() {
    std::array<uint8_t, 3 * kSlices + 1> pattern{};
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(i * 73 + 0x7E);
    for (size_t length = 0; length <= pattern.size(); ++length)
        if (SlicedRegister(pattern.data(), length, kFcsInitial) !=
            BytewiseRegister(pattern.data(), length, kFcsInitial))
            return false;
    return true;
}
static_assert(SlicesAgreeWithTheTable(), "sliced FCS differs from the byte-wise table step");

bool NeedsEscape(uint8_t byte) {
    return byte == kFrameFlag || byte == kEscapeByte;
}

bool HasZeroByte(uint64_t word) {
    return ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
}

// Length of the leading bytes of `data` that need no escape. Eight bytes at a
// time: a word with a byte of 0x7C..0x7F (the two special bytes and their
// neighbours share the top six bits) is looked at byte by byte.
size_t PlainRunLength(const uint8_t* data, size_t length) {
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, data + i, sizeof word);
        if (!HasZeroByte((word & 0xFCFCFCFCFCFCFCFCull) ^ 0x7C7C7C7C7C7C7C7Cull)) continue;
        for (size_t j = i; j < i + 8; ++j)
            if (NeedsEscape(data[j])) return j;
    }
    for (; i < length; ++i)
        if (NeedsEscape(data[i])) return i;
    return length;
}

// Below this many bytes the plain byte loop beats looking for runs.
constexpr size_t kShortInput = 24;

// Appends `data` escaped. False when it would not fit; nothing is ever
// written beyond `capacity`.
bool AppendEscaped(const uint8_t* data, size_t length, uint8_t* out, size_t capacity,
                   size_t& used) {
    if (length < kShortInput) {
        for (size_t i = 0; i < length; ++i) {
            const uint8_t byte = data[i];
            if (NeedsEscape(byte)) {
                if (capacity - used < 2) return false;
                out[used++] = kEscapeByte;
                out[used++] = static_cast<uint8_t>(byte ^ kEscapeXor);
            } else {
                if (capacity - used < 1) return false;
                out[used++] = byte;
            }
        }
        return true;
    }
    size_t i = 0;
    while (i < length) {
        const size_t run = PlainRunLength(data + i, length - i);
        if (run > capacity - used) return false;
        std::memcpy(out + used, data + i, run);
        used += run;
        i += run;
        if (i == length) break;
        if (capacity - used < 2) return false;
        out[used++] = kEscapeByte;
        out[used++] = static_cast<uint8_t>(data[i++] ^ kEscapeXor);
    }
    return true;
}

}  // namespace

uint16_t FcsStep(uint16_t fcs, uint8_t byte) {
    return StepOne(fcs, byte);
}

uint16_t FcsRegister(const uint8_t* data, size_t length, uint16_t fcs) {
    if (data == nullptr) return fcs;
    return SlicedRegister(data, length, fcs);
}

size_t BuildFrame(const uint8_t* packet, size_t length, uint8_t* out, size_t capacity) {
    if (out == nullptr || (packet == nullptr && length != 0)) return 0;
    size_t used = 0;
    if (length != 0 && !AppendEscaped(packet, length, out, capacity, used)) return 0;

    const uint16_t fcs = static_cast<uint16_t>(~FcsRegister(packet, length));
    const uint8_t fcsBytes[2] = {static_cast<uint8_t>(fcs & 0xFF), static_cast<uint8_t>(fcs >> 8)};
    if (!AppendEscaped(fcsBytes, sizeof fcsBytes, out, capacity, used)) return 0;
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
    if (length < kShortInput) {
        // The register runs along with the copy: one pass.
        uint16_t fcs = kFcsInitial;
        for (size_t i = 0; i < length; ++i) {
            uint8_t byte = frame[i];
            if (byte == kEscapeByte) {
                // An escape byte with nothing after it stores nothing.
                if (++i == length) break;
                byte = static_cast<uint8_t>(frame[i] ^ kEscapeXor);
            }
            if (payload == nullptr || stored == capacity) {
                result.fits = false;
                return result;
            }
            payload[stored++] = byte;
            fcs = StepOne(fcs, byte);
        }
        result.fcsGood = fcs == kFcsGood;
        result.payloadLength = stored > 2 ? stored - 2 : stored;
        return result;
    }
    size_t i = 0;
    while (i < length) {
        // Runs without an escape byte are copied whole.
        const void* escape = std::memchr(frame + i, kEscapeByte, length - i);
        const size_t run =
            escape ? static_cast<size_t>(static_cast<const uint8_t*>(escape) - (frame + i))
                   : length - i;
        if (run != 0) {
            if (payload == nullptr || run > capacity - stored) {
                result.fits = false;
                return result;
            }
            std::memcpy(payload + stored, frame + i, run);
            stored += run;
            i += run;
        }
        if (i == length) break;
        // An escape byte with nothing after it stores nothing.
        if (++i == length) break;
        if (payload == nullptr || stored == capacity) {
            result.fits = false;
            return result;
        }
        payload[stored++] = static_cast<uint8_t>(frame[i++] ^ kEscapeXor);
    }
    result.fcsGood = FcsRegister(payload, stored) == kFcsGood;
    result.payloadLength = stored > 2 ? stored - 2 : stored;
    return result;
}

}  // namespace zlink
