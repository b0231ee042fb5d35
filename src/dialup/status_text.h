// The Korean progress texts of a dial, by connection state.
#pragma once

#include <cstdint>
#include <string>

namespace dialup {

struct StatusText {
    bool known = false;  // false: the caller keeps its text unchanged
    std::string text;
    bool final = false;
    bool connected = false;
};

StatusText StatusTextFor(uint32_t state);

}  // namespace dialup
