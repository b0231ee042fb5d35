// Reading and writing the modem's non-volatile items on the worker's link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace modem {

class CommandWorker;

// Results of NvRead and NvWrite.
inline constexpr int kNvDone = 1;
inline constexpr int kNvFailed = 0;
inline constexpr int kNvUnknownItem = -1;

// Sends the read request for `item` and copies the item's value into
// `destination` (which must hold the item's size). kNvUnknownItem for an
// item without a known size: the request has gone out all the same, and
// nothing is copied. A failed exchange, or a reply too short to hold the
// value, gives kNvFailed and leaves `destination` as it was.
int NvRead(CommandWorker& worker, uint16_t item, std::span<uint8_t> destination);

// Writes `value` (the item's size; shorter is zero-filled, longer cut) to
// `item`. kNvUnknownItem sends nothing.
int NvWrite(CommandWorker& worker, uint16_t item, std::span<const uint8_t> value);

}  // namespace modem
