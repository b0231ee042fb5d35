// Cuts the diagnostic port's byte stream into frames: every 0x7E ends one.
// Bytes without a closing flag wait for the rest; a run that grows past any
// frame the link can carry is thrown away up to the next flag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace zsim {

class FrameSplitter {
  public:
    // Receives each frame without its closing flag; empty frames (a lone
    // flag) are passed on as well so that the caller can count them.
    using FrameHandler = std::function<void(std::span<const uint8_t>)>;

    // A 4097-byte packet fully escaped, plus its escaped FCS.
    static constexpr size_t kMaxPendingBytes = 2 * 4097 + 4;

    explicit FrameSplitter(FrameHandler onFrame) : onFrame_(std::move(onFrame)) {}

    void Feed(std::span<const uint8_t> bytes);
    size_t Pending() const { return pending_.size(); }

  private:
    FrameHandler onFrame_;
    std::vector<uint8_t> pending_;
    bool discarding_ = false;  // an oversized run is being skipped up to its flag
};

}  // namespace zsim
