// DM_SET_APN: the APN of the data connection, from the settings file to the
// modem. Run through SubDmFunction (by the settings window's Apply and by the
// worker's DM_GET_SERVICE step).
#include <array>

#include "log/debug_log.h"
#include "modem/cf_apn_power_packets.h"
#include "modem/command_worker.h"
#include "modem/startup_commands.h"
#include "modem/work_ids.h"
#include "settings/settings_file.h"

namespace modem {

uint16_t SetApnSubFunction(CommandWorker& worker, uint32_t, uintptr_t) {
    const cf_device::ApnRequest request =
        cf_device::MakeApnRequest(settings::Read(settings::kApnInWorker));
    std::array<uint8_t, kReplyBufferSize> reply{};
    size_t replyLength = 0;
    const uint8_t result = worker.Exchange(cf_device::PacketBytes(request), sizeof request,
                                           reply.data(), reply.size(), replyLength);
    if (result != 0) {
        worker.State().apnSet.store(false);
        DebugLog(LEVEL_ERR, "apn name error ");
        return SUB_COM_ERROR;
    }
    worker.State().apnSet.store(true);
    return DM_SET_APN;
}

}  // namespace modem
