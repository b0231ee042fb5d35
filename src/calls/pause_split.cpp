/*
 * Splits a dial string at each 'p': the text before the first 'p' becomes head, and each later
 * stretch, even an empty one, becomes a part.
 */
#include "calls/pause_split.h"

namespace calls {

PauseSplit SplitAtPauses(std::string_view number) {
    PauseSplit split;
    size_t pause = number.find('p');
    split.head = std::string(number.substr(0, pause));
    while (pause != std::string_view::npos) {
        const size_t start = pause + 1;
        pause = number.find('p', start);
        split.parts.emplace_back(number.substr(
            start, pause == std::string_view::npos ? std::string_view::npos : pause - start));
    }
    return split;
}

}  // namespace calls
