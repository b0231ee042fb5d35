// Work identifiers of the command worker: the modem commands and the control
// values that steer the worker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace modem {

// The identifiers, named as the table names them.
enum WorkId : uint16_t {
#define WORK(name, value, posting, item, subFunction) name = value,
#define UNNAMED(value, posting)
#include "modem/work_table.inc"
#undef UNNAMED
#undef WORK
};

// What PostDmWork does with an identifier (the worker's own steps queue
// without this test).
enum class Posting : uint8_t {
    Accepted,
    Refused,
    DialPad,  // accepted while the dial pad is the open side panel
};

struct WorkInfo {
    uint16_t id;
    const char* name;  // nullptr for an identifier that has none
    Posting posting;
};

// Every row of the table, in ascending order of identifier.
inline constexpr WorkInfo kWorkInfo[] = {
#define WORK(name, value, posting, item, subFunction) {value, #name, Posting::posting},
#define UNNAMED(value, posting) {value, nullptr, Posting::posting},
#include "modem/work_table.inc"
#undef UNNAMED
#undef WORK
};

namespace detail {
constexpr bool StrictlyAscending() {
    for (size_t i = 1; i < std::size(kWorkInfo); ++i)
        if (kWorkInfo[i - 1].id >= kWorkInfo[i].id) return false;
    return true;
}
}  // namespace detail
static_assert(detail::StrictlyAscending(),
              "work_table.inc: identifiers out of order or listed twice");

// The row number of an identifier, std::size(kWorkInfo) when it has none.
// The compile-time checks below go by row number: g++ with ASan does not
// take the address of a table row compared with nullptr as a constant.
constexpr size_t FindWorkRow(uint16_t work) {
    size_t low = 0;
    size_t high = std::size(kWorkInfo);
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (kWorkInfo[middle].id == work) return middle;
        if (kWorkInfo[middle].id < work)
            low = middle + 1;
        else
            high = middle;
    }
    return std::size(kWorkInfo);
}

// The row of an identifier, or nullptr.
constexpr const WorkInfo* FindWorkInfo(uint16_t work) {
    const size_t row = FindWorkRow(work);
    return row < std::size(kWorkInfo) ? &kWorkInfo[row] : nullptr;
}

// Whether PostDmWork queues `work`.
constexpr bool IsAcceptedWork(uint16_t work, bool dialPadOpen) {
    const size_t row = FindWorkRow(work);
    if (row == std::size(kWorkInfo)) return false;
    const Posting posting = kWorkInfo[row].posting;
    return posting == Posting::Accepted || (posting == Posting::DialPad && dialPadOpen);
}
static_assert(!IsAcceptedWork(DM_GET_ETC, false), "DM_GET_ETC runs only after UserDmRestart");
static_assert(IsAcceptedWork(DM_END_WORK, false) && IsAcceptedWork(DM_DEVICE_NULL, false));

// Results of SubDmFunction besides the command's own identifier.
enum SubResult : uint16_t {
    SUB_PIN_BLOCKED_OR_UNBLOCKED = 0x8008,
    SUB_COM_ERROR = 0x7001,
    SUB_REFUSED = 0x7002,
    SUB_DATABASE_ERROR = 0x7003,
    SUB_EMPTY = 0x7004,
    SUB_BAD_ARGUMENT = 0x700A,
    SUB_WORKER_STOPPED = 0x7FF0,
};

// True for DM_STOPPED, DM_END_WORK and DM_DEVICE_NULL: the worker is stopped
// or ending.
inline bool IsStoppedOrEnding(uint16_t work) {
    return (work & 0xFFF0) == 0xFFF0;
}

// The name logged for an identifier ("DM_STATUS"), or "DM_0x%04X" style
// text for one without a name.
const char* WorkName(uint16_t work);

}  // namespace modem
