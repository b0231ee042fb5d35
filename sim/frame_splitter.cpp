/*
 * Scans the fed bytes one by one into the pending buffer and hands it to the frame handler at each
 * flag, unless an oversized run is being skipped.
 */
#include "frame_splitter.h"

#include "link/frame_codec.h"

namespace zsim {

void FrameSplitter::Feed(std::span<const uint8_t> bytes) {
    for (uint8_t byte : bytes) {
        if (byte == zlink::kFrameFlag) {
            if (!discarding_) onFrame_(pending_);
            pending_.clear();
            discarding_ = false;
            continue;
        }
        if (discarding_) continue;
        if (pending_.size() >= kMaxPendingBytes) {
            pending_.clear();
            discarding_ = true;
            continue;
        }
        pending_.push_back(byte);
    }
}

}  // namespace zsim
