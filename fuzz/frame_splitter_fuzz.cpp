// The transaction's frame splitter on the bytes of one read: the frames it
// returns, laid end to end, are the read up to its last flag; each holds
// exactly one flag, its last byte; what it leaves holds none.
#include <cstring>

#include "fuzz_check.h"
#include "link/frame_codec.h"
#include "link/frame_splitter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zlink::FrameSplitter splitter(data, size);
    size_t covered = 0;
    while (const auto frame = splitter.Next()) {
        FUZZ_CHECK(!frame->empty());
        FUZZ_CHECK(frame->data() == data + covered);  // in order, nothing skipped
        FUZZ_CHECK(frame->back() == zlink::kFrameFlag);
        FUZZ_CHECK(std::memchr(frame->data(), zlink::kFrameFlag, frame->size() - 1) == nullptr);
        covered += frame->size();
        FUZZ_CHECK(covered <= size);
    }
    FUZZ_CHECK(splitter.Remaining() == size - covered);
    FUZZ_CHECK(size == covered ||
               std::memchr(data + covered, zlink::kFrameFlag, size - covered) == nullptr);
    FUZZ_CHECK(!splitter.Next());
    return 0;
}
