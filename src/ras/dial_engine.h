// The dial service's engine: what OpenDialService builds, with the knobs a
// test or a tool may turn (time-outs, how a connection is hung up).
#pragma once

#include <memory>
#include <string>

#include "ras/dial_service.h"
#include "ras/modem_dialogue.h"

namespace ras {

enum class HangUpMethod {
    DtrDrop,         // DTR dropped; "+++" and "ATH" when the modem does not let go
    EscapeSequence,  // "+++" and "ATH" only
};

struct DialServiceOptions {
    DialTimeouts timeouts;
    HangUpMethod hangUp = HangUpMethod::DtrDrop;
    // How long HangUp waits for another process to let go of its connection.
    int remoteHangUpWaitMs = 10000;
};

// The backend Automatic stands for on this machine, and why.
// Where Automatic is asked, this variable may name the backend ("standin"
// or "pppd"; anything else is ignored).
inline constexpr const char* kBackendVariable = "ZANTO_DIAL_BACKEND";
PppBackend ChooseBackend(PppBackend asked, std::string* reason = nullptr);

std::unique_ptr<DialService> OpenDialService(const platform::MachineRoot& root, PppBackend backend,
                                             const DialServiceOptions& options);

}  // namespace ras
