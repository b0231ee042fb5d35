// Little helpers for the data of a reply and for the fields of a request,
// both little-endian as everything on the diagnostic interface.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zsim {

class ReplyBytes {
  public:
    ReplyBytes& U8(uint8_t value) {
        bytes_.push_back(value);
        return *this;
    }
    ReplyBytes& U16(uint16_t value) {
        bytes_.push_back(static_cast<uint8_t>(value & 0xFF));
        bytes_.push_back(static_cast<uint8_t>(value >> 8));
        return *this;
    }
    template <typename Bytes>
    ReplyBytes& Raw(const Bytes& bytes) {
        bytes_.insert(bytes_.end(), std::begin(bytes), std::end(bytes));
        return *this;
    }
    // The text in a field of `width` bytes, zero-filled; cut when longer.
    ReplyBytes& Text(std::string_view text, size_t width) {
        const size_t used = std::min(text.size(), width);
        bytes_.insert(bytes_.end(), text.begin(), text.begin() + used);
        bytes_.insert(bytes_.end(), width - used, 0);
        return *this;
    }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
};

inline uint16_t ReadU16(std::span<const uint8_t> bytes, size_t offset) {
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

// A text field of a request: the bytes up to the first of `terminators`
// (or the whole field).
inline std::string_view FieldText(std::span<const uint8_t> field,
                                  std::initializer_list<uint8_t> terminators) {
    const auto end =
        std::find_first_of(field.begin(), field.end(), terminators.begin(), terminators.end());
    return std::string_view(reinterpret_cast<const char*>(field.data()),
                            static_cast<size_t>(end - field.begin()));
}

}  // namespace zsim
