// DM_SET_POWER_RESET: the modem restarts. It then leaves the USB bus and
// comes back, which the device-presence watch turns into DM_DEVICE_NULL and a
// new start of the worker; the worker parks behind the reset meanwhile.
#include "log/debug_log.h"
#include "modem/cf_apn_power_packets.h"
#include "modem/command_worker.h"
#include "modem/startup_commands.h"
#include "modem/work_ids.h"

namespace modem {

namespace {

constexpr uint32_t kAfterResetMs = 1000;

}  // namespace

void PowerResetItem(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_SET_POWER_RESET));
    if (!worker.LinkOpen()) return;

    const cf_device::PowerRequest request =
        cf_device::MakePowerRequest(cf_device::PowerAction::Reset);
    WorkerLocal& local = worker.Local();
    const uint8_t result =
        worker.Exchange(cf_device::PacketBytes(request), sizeof request, local.reply.data(),
                        local.reply.size(), local.replyLength);
    if (result != 0) {
        // Not counted: the worker goes on with the next item.
        DebugLog(LEVEL_ERR, "DM POWER RESET Com error ");
        return;
    }
    worker.SetStatusText("");
    worker.Clock().Sleep(kAfterResetMs);
    worker.Queue(DM_STOP_WORK, QueueEnd::Tail);
}

}  // namespace modem
