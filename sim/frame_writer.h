// Reply packets put into wire frames, correct or deliberately broken.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zsim {

// The escaped packet, its FCS and the closing flag (empty when the packet is
// too long for a frame).
std::vector<uint8_t> FrameOf(std::span<const uint8_t> packet);

// The same frame with an FCS that does not match the packet, so that a
// receiver's check fails while the packet bytes arrive intact.
std::vector<uint8_t> FrameWithBadFcs(std::span<const uint8_t> packet);

}  // namespace zsim
