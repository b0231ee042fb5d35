// Splits the bytes of one read into frames. A frame is everything after the
// previous flag (or the start of the data) up to and including the next
// flag; bytes after the last flag are an unfinished frame, never returned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zlink {

class FrameSplitter {
  public:
    FrameSplitter(const uint8_t* data, size_t length) : data_(data), length_(data ? length : 0) {}

    // The next frame with its closing flag, in arrival order; nothing when
    // no flag is left.
    std::optional<std::span<const uint8_t>> Next();
    // The bytes not yet returned in a frame (after the last flag once Next
    // has returned nothing).
    size_t Remaining() const { return length_ - start_; }

  private:
    const uint8_t* data_;
    size_t length_;
    size_t start_ = 0;
};

}  // namespace zlink
