#include "frame_writer.h"

#include "link/frame_codec.h"

namespace zsim {

namespace {

bool NeedsEscape(uint8_t byte) {
    return byte == zlink::kFrameFlag || byte == zlink::kEscapeByte;
}

// A wrong FCS byte that is never a flag or escape byte, so it goes on the
// wire as it is.
uint8_t CorruptedFcsByte(uint8_t good) {
    uint8_t bad = good ^ 0x01;
    return NeedsEscape(bad) ? static_cast<uint8_t>(good ^ 0x80) : bad;
}

}  // namespace

std::vector<uint8_t> FrameOf(std::span<const uint8_t> packet) {
    std::vector<uint8_t> frame(2 * packet.size() + 5);
    frame.resize(zlink::BuildFrame(packet.data(), packet.size(), frame.data(), frame.size()));
    return frame;
}

std::vector<uint8_t> FrameWithBadFcs(std::span<const uint8_t> packet) {
    std::vector<uint8_t> good = FrameOf(packet);
    if (good.empty()) return good;
    // The escaped body is kept from the good frame; only the FCS is replaced.
    size_t bodyLength = packet.size();
    for (uint8_t byte : packet)
        if (NeedsEscape(byte)) ++bodyLength;
    const uint16_t fcs = static_cast<uint16_t>(~zlink::FcsRegister(packet.data(), packet.size()));
    std::vector<uint8_t> frame(good.begin(), good.begin() + static_cast<long>(bodyLength));
    frame.push_back(CorruptedFcsByte(static_cast<uint8_t>(fcs & 0xFF)));
    frame.push_back(CorruptedFcsByte(static_cast<uint8_t>(fcs >> 8)));
    frame.push_back(zlink::kFrameFlag);
    return frame;
}

}  // namespace zsim
