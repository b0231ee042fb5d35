/*
 * Empties the modem's message store with two delete-store requests sent straight over a ModemLink,
 * and leaves the link open or closed as it found it.
 */
#include "modem/modem_store_clear.h"

#include <array>

#include "log/debug_log.h"
#include "modem/command_worker.h"
#include "modem/message_requests.h"

namespace modem {

namespace {
constexpr uint32_t kDeleteStoreTimeoutMs = 10000;
}

// Selector 1 goes before selector 2, and both share one reply buffer. Transaction results are
// ignored, so true only means the link was usable.
bool ClearModemStore(ModemLink& link, const LinkSettings& settings) {
    const bool wasOpen = link.IsOpen();
    if (!wasOpen && !link.Open(settings)) {
        DebugLog(LEVEL_ERR, "ClearModemStore: the diagnostic port does not open");
        return false;
    }
    std::array<uint8_t, kReplyBufferSize> reply{};
    for (uint8_t selector : {uint8_t{1}, uint8_t{2}}) {
        const d0::DeleteStoreRequest request = MakeDeleteStoreRequest(selector);
        size_t length = 0;
        link.Transact(reinterpret_cast<const uint8_t*>(&request), sizeof request, reply.data(),
                      reply.size(), kDeleteStoreTimeoutMs, length);
    }
    if (!wasOpen) link.Close();
    return true;
}

}  // namespace modem
