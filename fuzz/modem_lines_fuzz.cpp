// The AT terminal's output pane, which shows whatever the modem sends: no
// carriage return reaches the pane, every other byte does, in order, and
// each line end becomes exactly one line feed.
//
// Input: the bytes the modem sent.
#include <string>

#include "atterm/display_text.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const std::string shown = atterm::DisplayLines(raw);

    std::string withoutReturns;
    for (char c : raw)
        if (c != '\r') withoutReturns += c;
    FUZZ_CHECK(shown == withoutReturns);
    return 0;
}
