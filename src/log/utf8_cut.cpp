#include "log/utf8_cut.h"

namespace zlog {

namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Bytes of the sequence a lead byte opens; 0 for a byte that opens none.
size_t SequenceLength(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

size_t Utf8CutLength(const char* text, size_t limit) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    // Walk back over at most three continuation bytes to the last lead byte.
    size_t start = limit;
    while (start > 0 && limit - start < 3 && IsContinuation(bytes[start - 1])) --start;
    if (start == 0) return limit;
    const size_t leadAt = start - 1;
    const size_t needed = SequenceLength(bytes[leadAt]);
    if (needed == 0) return limit;
    return leadAt + needed > limit ? leadAt : limit;
}

}  // namespace zlog
