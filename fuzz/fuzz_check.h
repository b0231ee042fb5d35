// Properties the fuzz targets assert. A failed property aborts with its
// text, so libFuzzer keeps the input as a crasher and the corpus replay of
// the normal test suite fails on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#define FUZZ_CHECK(condition)                                                                     \
    do {                                                                                          \
        if (!(condition)) {                                                                       \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                         \
        }                                                                                         \
    } while (0)

namespace zfuzz {

// Takes bytes off the front of the input, as the targets split it into parts.
class InputReader {
  public:
    InputReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t Left() const { return size_ - offset_; }
    uint8_t Byte() { return offset_ < size_ ? data_[offset_++] : 0; }
    uint16_t Le16() {
        const uint16_t low = Byte();
        return static_cast<uint16_t>(low | (Byte() << 8));
    }
    // Up to `length` bytes (fewer at the end of the input).
    std::string_view Text(size_t length) {
        if (length > Left()) length = Left();
        std::string_view text(reinterpret_cast<const char*>(data_ + offset_), length);
        offset_ += length;
        return text;
    }
    // A part whose length comes first (one byte).
    std::string_view ShortText() { return Text(Byte()); }
    std::string_view Rest() { return Text(Left()); }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
};

}  // namespace zfuzz
