// A number with pauses ("p"): the part dialled first, and the parts that
// follow each pause.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace calls {

struct PauseSplit {
    std::string head;                // before the first "p"
    std::vector<std::string> parts;  // after it, split at every further "p"
};

// "123p45pp6" gives "123" and {"45", "", "6"}; a number without a pause is
// all head and no parts.
PauseSplit SplitAtPauses(std::string_view number);

}  // namespace calls
