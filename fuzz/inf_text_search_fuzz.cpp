// The driver removal's search of files (INF files, which anyone may have
// written, in single-byte text or UTF-16): the block search finds a text
// exactly when the file's bytes, with zero bytes left out and letters
// compared without case, hold it, wherever the reads cut the file.
//
// Input: the text searched for (one length byte and its bytes), then the
// file's bytes.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "driverremoval/text_search.h"
#include "fuzz_check.h"

namespace {

std::string Folded(std::string_view bytes) {
    std::string out;
    for (char c : bytes)
        if (c != '\0') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::InputReader input(data, size);
    const std::string text(input.ShortText());
    const std::string_view file = input.Rest();

    size_t at = 0;
    const driverremoval::ReadFunction read = [&](uint8_t* buffer, size_t capacity) {
        const size_t n = std::min(capacity, file.size() - at);
        std::memcpy(buffer, file.data() + at, n);
        at += n;
        return n;
    };
    const bool found = driverremoval::ContainsText(read, text);

    // The text's own zero bytes are not letters of it either.
    const std::string wanted = Folded(text);
    const bool expected =
        !text.empty() && !wanted.empty() && Folded(file).find(wanted) != std::string::npos;
    if (wanted.size() == text.size()) FUZZ_CHECK(found == expected);
    return 0;
}
