// The modem's final replies in the dial dialogue and the errors they stand for.
#pragma once

#include <cstdint>
#include <string_view>

namespace ras {

enum class ModemReply { None, Ok, Connect, NoCarrier, Busy, NoAnswer, NoDialtone, Error };

// One line from the modem, without its line end. "CONNECT 7200000" is a
// connect; an echo or any other text is None.
ModemReply ClassifyReply(std::string_view line);

// The error a failed dial reports for the reply (0 for Ok and Connect).
uint32_t DialErrorFor(ModemReply reply);

}  // namespace ras
