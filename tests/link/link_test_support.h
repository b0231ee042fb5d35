// Small helpers shared by the serial port and transaction tests.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/comm_port.h"
#include "log/debug_log.h"
#include "support/log_capture.h"

namespace linktest {

// Waits (up to a generous bound) for `condition`.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Sets a port up the way the program does for the diagnostic interface.
inline void PrepareDiagPort(zlink::CCommPort& port, int comNumber, uint8_t eventCharacter = 0x7E) {
    port.SetEventMask(zlink::kEventCharacterReceived);
    port.SetPortNumber(comNumber);
    port.SetBaudRate(115200);
    port.ConfigureLine(eventCharacter, 115200, 8, 0, 0);
}

using testsupport::LogCapture;

}  // namespace linktest
