// The modem's lines in the dial dialogue: a line is classified the same
// with or without the blanks and carriage returns around it, and every
// reply maps to an error (none for OK and CONNECT only).
//
// Input: the line.
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "ras/modem_reply.h"
#include "ras/ras_errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const ras::ModemReply reply = ras::ClassifyReply(line);
    FUZZ_CHECK(ras::ClassifyReply(" \r" + std::string(line) + "\r ") == reply);

    const bool success = reply == ras::ModemReply::Ok || reply == ras::ModemReply::Connect;
    FUZZ_CHECK((ras::DialErrorFor(reply) == ras::kSuccess) == success);

    return 0;
}
