/*
 * Hands out the flag-terminated frames of one read buffer in order, scanning with memchr from
 * start_; bytes after the last flag are never returned and show up in Remaining.
 */
#include "link/frame_splitter.h"

#include <cstring>

#include "link/frame_codec.h"

namespace zlink {

std::optional<std::span<const uint8_t>> FrameSplitter::Next() {
    if (start_ == length_) return std::nullopt;
    const void* flag = std::memchr(data_ + start_, kFrameFlag, length_ - start_);
    if (flag == nullptr) return std::nullopt;
    const size_t end = static_cast<size_t>(static_cast<const uint8_t*>(flag) - data_) + 1;
    const std::span<const uint8_t> frame(data_ + start_, end - start_);
    start_ = end;
    return frame;
}

}  // namespace zlink
