/*
 * Maps one modem line to a ModemReply by its exact text after trimming, and maps a reply to the
 * error code a dial reports for it.
 */
#include "ras/modem_reply.h"

#include "ras/ras_errors.h"

namespace ras {

// Only CR and space are trimmed, at both ends, so " OK\r" is Ok; a tab or a lowercase "ok" leaves
// the line None.
ModemReply ClassifyReply(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == '\r' || line.front() == ' ')) line.remove_prefix(1);
    if (line == "OK") return ModemReply::Ok;
    // The space in "CONNECT " keeps a word such as "CONNECTED" out, while "CONNECT 7200000"
    // counts.
    if (line == "CONNECT" || line.starts_with("CONNECT ")) return ModemReply::Connect;
    if (line == "NO CARRIER") return ModemReply::NoCarrier;
    if (line == "BUSY") return ModemReply::Busy;
    if (line == "NO ANSWER") return ModemReply::NoAnswer;
    if (line == "NO DIALTONE" || line == "NO DIAL TONE") return ModemReply::NoDialtone;
    if (line == "ERROR" || line.starts_with("+CME ERROR")) return ModemReply::Error;
    return ModemReply::None;
}

uint32_t DialErrorFor(ModemReply reply) {
    switch (reply) {
        case ModemReply::Ok:
        case ModemReply::Connect:
            return kSuccess;
        case ModemReply::NoCarrier:
            return kNoCarrier;
        case ModemReply::Busy:
            return kLineBusy;
        case ModemReply::NoAnswer:
            return kNoAnswer;
        case ModemReply::NoDialtone:
            return kNoDialtone;
        case ModemReply::Error:
            return kHardwareFailure;
        case ModemReply::None:
            return kNoAnswer;  // nothing final before the time-out
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return kHardwareFailure;
}

}  // namespace ras
