/*
 * Connects an AtResponder to a PortWorker on a pty master. The worker's callback hands each
 * received chunk to OnData, which feeds it to the responder and writes any answer back through the
 * same worker.
 */
#include "at_server.h"

#include <string>
#include <string_view>

#include "sim_log.h"

namespace zsim {

AtServer::AtServer(int masterFd, AtIdentity identity)
    : responder_(std::move(identity)),
      worker_(masterFd, [this](std::span<const uint8_t> bytes) { OnData(bytes); }) {}

void AtServer::OnData(std::span<const uint8_t> bytes) {
    const std::string answer = responder_.Feed(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // Bytes that complete no line give an empty answer, and nothing is logged or written.
    if (answer.empty()) return;
    SimLog("at: %zu bytes in, %zu bytes answered", bytes.size(), answer.size());
    if (!worker_.WriteAll(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(answer.data()),
                                                   answer.size())))
        SimLog("at: answer not written (nobody reads the port)");
}

}  // namespace zsim
