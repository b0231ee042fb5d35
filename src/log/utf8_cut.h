// Cutting text at a byte limit without leaving half a UTF-8 character behind.
#pragma once

#include <cstddef>

namespace zlog {

// The length to keep when `text` (at least `limit` bytes long) is cut at
// `limit` bytes: `limit`, or less when the cut would split a multi-byte
// UTF-8 sequence, whose leading bytes are then dropped too. Bytes that are
// not UTF-8 are kept as they are.
size_t Utf8CutLength(const char* text, size_t limit);

}  // namespace zlog
