// The request of a USIM code operation (verify, change, disable, enable,
// unblock) built from codes held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "modem/d2_packets.h"
#include "modem/secret_codes.h"

namespace modem::sim {

// The request bytes; wiped when the object goes.
struct CodeRequest {
    uint8_t bytes[sizeof(d2::TwoCodeRequest)] = {};
    size_t length = 0;  // 0: not a code sub-command
    CodeRequest() = default;
    CodeRequest(const CodeRequest&) = delete;
    CodeRequest& operator=(const CodeRequest&) = delete;
    ~CodeRequest();
};

// A code field: the code's characters (at most 8) followed by 0xFF bytes.
void FillCodeField(uint8_t (&field)[d2::kCodeFieldSize], std::string_view code);

// Which defaults the codes of a sub-command take when nobody entered them.
CodeUse CodeUseOf(uint16_t subCommand);

// Sub-commands 1, 3, 4 carry the PIN (codes.first); 2 the old then the new
// PIN (first, second); 5 the unblock code then the new PIN (second, first).
// Other sub-commands give an empty request (length 0).
void BuildCodeRequest(uint16_t subCommand, const EnteredCodes& codes, CodeRequest& request);

}  // namespace modem::sim
