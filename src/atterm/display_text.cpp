#include "atterm/display_text.h"

namespace atterm {

std::string DisplayLines(const std::string& raw) {
    std::string lines;
    lines.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\r') {
            lines.push_back(raw[i]);
            continue;
        }
        // A run of "\r" ending in "\n" is one line end; otherwise the "\r"s
        // are dropped.
        size_t end = i;
        while (end < raw.size() && raw[end] == '\r') ++end;
        if (end < raw.size() && raw[end] == '\n') {
            lines.push_back('\n');
            i = end;
        } else {
            i = end - 1;
        }
    }
    return lines;
}

}  // namespace atterm
