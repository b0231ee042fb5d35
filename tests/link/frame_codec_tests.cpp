/*
 * Checks BuildFrame, ParseFrame and FcsRegister against a slow reference: ReferenceFcs computes a
 * complemented 16-bit check bit by bit, Escape turns 0x7E and 0x7D into 0x7D plus the byte XOR
 * 0x20, and ReferenceFrame appends the check low byte first, escapes everything and ends with one
 * 0x7E flag. Build and Parse wrap the codec with kFrameBufferSize buffers, Parse dropping the
 * closing flag first. The tests cover fixed wire vectors, escaped check bytes, random round trips,
 * single-bit damage, short bodies and buffer limits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "link/frame_codec.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace zlink;

// Bit-by-bit FCS-16 (no table), the reference the table must agree with.
uint16_t ReferenceFcs(const Bytes& data) {
    // The register starts at 0xFFFF; each byte is XORed into the low bits and eight right shifts
    // follow, XORing 0x8408 whenever a 1 drops out; the result is complemented, so an empty packet
    // gives 0x0000.
    uint16_t fcs = 0xFFFF;
    for (uint8_t byte : data) {
        fcs ^= byte;
        for (int bit = 0; bit < 8; ++bit) fcs = (fcs & 1) ? (fcs >> 1) ^ 0x8408 : fcs >> 1;
    }
    return static_cast<uint16_t>(~fcs);
}

Bytes Escape(const Bytes& raw) {
    Bytes out;
    for (uint8_t b : raw) {
        if (b == 0x7E || b == 0x7D) {
            out.push_back(0x7D);
            // For example 0x7E becomes 0x7D 0x5E and 0x7D becomes 0x7D 0x5D, as the FlagAndEscape
            // vector expects.
            out.push_back(b ^ 0x20);
        } else {
            out.push_back(b);
        }
    }
    return out;
}

// What the wire must carry: escaped packet, escaped FCS low then high, flag.
Bytes ReferenceFrame(const Bytes& packet) {
    const uint16_t fcs = ReferenceFcs(packet);
    Bytes raw = packet;
    raw.push_back(fcs & 0xFF);
    raw.push_back(fcs >> 8);
    // The check bytes are escaped along with the packet, since either may equal a flag or escape
    // byte.
    Bytes frame = Escape(raw);
    frame.push_back(0x7E);
    return frame;
}

Bytes Build(const Bytes& packet) {
    Bytes out(kFrameBufferSize);
    // BuildFrame returns 0 when the frame does not fit, so a failed build comes back empty.
    out.resize(BuildFrame(packet.data(), packet.size(), out.data(), out.size()));
    return out;
}

struct Parsed {
    ParsedFrame result;
    Bytes payload;
};

// Parses a frame given with its closing flag.
Parsed Parse(const Bytes& frame) {
    Parsed p;
    p.payload.resize(kFrameBufferSize);
    // An empty frame has no flag to drop; the guard keeps size() - 1 from wrapping to the largest
    // size_t.
    const size_t length = frame.empty() ? 0 : frame.size() - 1;
    p.result = ParseFrame(frame.data(), length, p.payload.data(), p.payload.size());
    p.payload.resize(p.result.payloadLength);
    return p;
}

// A two-byte packet whose FCS has `value` at byte `index` (0 low, 1 high).
Bytes PacketWithFcsByte(int index, uint8_t value) {
    // Searches all 65536 two-byte packets for the first whose chosen check byte matches; an empty
    // result means none was found.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            Bytes packet{static_cast<uint8_t>(a), static_cast<uint8_t>(b)};
            const uint16_t fcs = ReferenceFcs(packet);
            if (((index == 0 ? fcs : fcs >> 8) & 0xFF) == value) return packet;
        }
    return {};
}

TEST(FcsTest, CheckValueAndGoodResidue) {
    const std::string digits = "123456789";
    const Bytes data(digits.begin(), digits.end());
    // FcsRegister returns the register before the final complement, so complementing it over the
    // nine ASCII digits must give 0x906E, and running on through the data and its check, low byte
    // then high, must leave kFcsGood.
    EXPECT_EQ(static_cast<uint16_t>(~FcsRegister(data.data(), data.size())), 0x906E);

    Bytes withFcs = data;
    const uint16_t fcs = ReferenceFcs(data);
    withFcs.push_back(fcs & 0xFF);
    withFcs.push_back(fcs >> 8);
    EXPECT_EQ(FcsRegister(withFcs.data(), withFcs.size()), kFcsGood);
}

struct FrameCase {
    const char* name;
    Bytes packet;
    Bytes frame;  // empty: compare against the reference encoder
};

class BuildFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(BuildFrameTest, MatchesWireFormatAndParsesBack) {
    const FrameCase& c = GetParam();
    const Bytes expected = c.frame.empty() ? ReferenceFrame(c.packet) : c.frame;
    const Bytes frame = Build(c.packet);
    EXPECT_EQ(frame, expected);

    const Parsed parsed = Parse(frame);
    EXPECT_TRUE(parsed.result.fcsGood);
    EXPECT_TRUE(parsed.result.fits);
    EXPECT_EQ(parsed.payload, c.packet);
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, BuildFrameTest,
    ::testing::Values(
        FrameCase{"StatusRequest", {0xCF, 0x19, 0x00}, {0xCF, 0x19, 0x00, 0x18, 0xC4, 0x7E}},
        FrameCase{"FlagAndEscape", {0x7E, 0x7D}, {0x7D, 0x5E, 0x7D, 0x5D, 0xF1, 0xCD, 0x7E}},
        FrameCase{"EscapesInsidePayload", {0xCF, 0x7E, 0x01, 0x7D, 0x7D, 0x00, 0x7E}, {}},
        FrameCase{"ControlCharactersPassUnescaped", {0x11, 0x13, 0x00, 0x0A, 0x0D, 0x5E}, {}},
        FrameCase{"FcsLowByteIsFlag", PacketWithFcsByte(0, 0x7E), {}},
        FrameCase{"FcsHighByteIsFlag", PacketWithFcsByte(1, 0x7E), {}},
        FrameCase{"FcsLowByteIsEscape", PacketWithFcsByte(0, 0x7D), {}},
        FrameCase{"FcsHighByteIsEscape", PacketWithFcsByte(1, 0x7D), {}}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

// A bare 0x7E check byte would put a second flag inside the frame, and a splitter would end the
// frame there.
TEST(BuildFrameTest, EscapedFcsBytesAreEscapedOnTheWire) {
    const Bytes packet = PacketWithFcsByte(0, 0x7E);
    ASSERT_EQ(packet.size(), 2u);
    const Bytes frame = Build(packet);
    // Exactly one flag: the closing one.
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 0x7E), 1);
    EXPECT_EQ(frame.back(), 0x7E);
}

TEST(FrameCodecTest, RandomPacketsRoundTrip) {
    // The fixed seed makes failures reproducible; pick values 0 and 1 choose a flag or an escape,
    // and lengths run 1, 8, ..., 400.
    std::mt19937 rng(1662);
    // A third of the bytes are flags or escapes, to stress escaping.
    std::uniform_int_distribution<int> pick(0, 5);
    std::uniform_int_distribution<int> anyByte(0, 255);
    for (size_t length = 1; length <= 400; length += 7) {
        Bytes packet(length);
        for (uint8_t& b : packet) {
            const int p = pick(rng);
            b = p == 0 ? 0x7E : p == 1 ? 0x7D : static_cast<uint8_t>(anyByte(rng));
        }
        const Bytes frame = Build(packet);
        ASSERT_EQ(frame, ReferenceFrame(packet)) << "length " << length;
        const Parsed parsed = Parse(frame);
        ASSERT_TRUE(parsed.result.fcsGood) << "length " << length;
        ASSERT_EQ(parsed.payload, packet) << "length " << length;
    }
}

TEST(ParseFrameTest, AnySingleBitErrorFailsTheCheck) {
    const Bytes packet{0xCF, 0x01, 0x00, 0x00, 0x00, 0x7E, 0x42, 0x7D, 0x99};
    const uint16_t fcs = ReferenceFcs(packet);
    Bytes raw = packet;
    raw.push_back(fcs & 0xFF);
    raw.push_back(fcs >> 8);
    // All 88 bits of the nine packet bytes and two check bytes are flipped one at a time, and the
    // damaged bytes are escaped afresh so the frame stays well formed and only the check can catch
    // the error.
    for (size_t i = 0; i < raw.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            Bytes damaged = raw;
            damaged[i] ^= static_cast<uint8_t>(1 << bit);
            Bytes frame = Escape(damaged);
            frame.push_back(0x7E);
            EXPECT_FALSE(Parse(frame).result.fcsGood) << "byte " << i << " bit " << bit;
        }
    }
}

struct ShortFrameCase {
    Bytes body;  // without the flag
    bool good;
    size_t payloadLength;
};

TEST(ParseFrameTest, ShortFramesKeepTheirUnescapedLength) {
    // payloadLength counts every unescaped byte including the check; {0x00, 0x00} passes because
    // the empty packet's check is ~0xFFFF = 0x0000.
    const ShortFrameCase cases[] = {
        {{0x00, 0x00}, true, 2},               // the FCS of the empty packet: good
        {{0x00, 0x01}, false, 2},              // two bytes, wrong check
        {{0x7D, 0x5E, 0x7D, 0x5D}, false, 2},  // two bytes after unescaping
        {{0xCF}, false, 1},
        {{}, false, 0},
        {{0xCF, 0x7D}, false, 1},  // an escape with nothing after it stores nothing
        {{0x7D}, false, 0},
    };
    for (const ShortFrameCase& c : cases) {
        Bytes payload(kFrameBufferSize);
        const ParsedFrame r =
            ParseFrame(c.body.data(), c.body.size(), payload.data(), payload.size());
        EXPECT_EQ(r.fcsGood, c.good) << ::testing::PrintToString(c.body);
        EXPECT_EQ(r.payloadLength, c.payloadLength) << ::testing::PrintToString(c.body);
    }
}

TEST(FrameCodecTest, NeverWritesPastTheOutputBuffer) {
    const Bytes packet{0x7E, 0x7E, 0x01, 0x7D};
    const Bytes expected = ReferenceFrame(packet);
    // Capacities run from 0 to the exact frame length; only the exact length succeeds, and the
    // 0xA5 bytes past the capacity show no build writes beyond it.
    for (size_t capacity = 0; capacity <= expected.size(); ++capacity) {
        Bytes out(capacity + 8, 0xA5);
        const size_t n = BuildFrame(packet.data(), packet.size(), out.data(), capacity);
        EXPECT_EQ(n, capacity == expected.size() ? expected.size() : 0u) << capacity;
        for (size_t i = capacity; i < out.size(); ++i) ASSERT_EQ(out[i], 0xA5) << capacity;
    }
}

TEST(FrameCodecTest, OversizedFrameIsReportedAndNotWrittenPast) {
    // Forty flags escape to 80 bytes before the check, far past the 30 bytes given; the result
    // must report no fit and no good check and leave the guard bytes at 0xA5.
    const Bytes packet(40, 0x7E);
    const Bytes frame = ReferenceFrame(packet);
    Bytes payload(30 + 8, 0xA5);
    const ParsedFrame r = ParseFrame(frame.data(), frame.size() - 1, payload.data(), 30);
    EXPECT_FALSE(r.fits);
    EXPECT_FALSE(r.fcsGood);
    for (size_t i = 30; i < payload.size(); ++i) ASSERT_EQ(payload[i], 0xA5);

    // A frame that fills the frame buffer exactly still builds; one byte more does not.
    Bytes largest;
    // kFrameBufferSize - 3 bytes plus two check bytes plus the flag fill the buffer exactly only
    // when neither check byte needs escaping; fills below 0x7D need none themselves, so fills are
    // tried until the check also needs none.
    for (int fill = 0; fill < 0x7D && largest.empty(); ++fill) {
        Bytes candidate(kFrameBufferSize - 3, static_cast<uint8_t>(fill));
        if (ReferenceFrame(candidate).size() == kFrameBufferSize) largest = candidate;
    }
    ASSERT_FALSE(largest.empty());
    EXPECT_EQ(Build(largest), ReferenceFrame(largest));
    largest.push_back(0x01);
    EXPECT_TRUE(Build(largest).empty());
}

}  // namespace
