// The power commands. DM_SET_POWER_RESET: the modem restarts. It then
// leaves the USB bus and comes back, which the device-presence watch turns
// into DM_DEVICE_NULL and a new start of the worker; the worker parks behind
// the reset meanwhile. DM_SET_POWER_OFF turns the radio off, from the
// engineering page (37) or before the system stands by (80).
#include "log/debug_log.h"
#include "modem/cf_apn_power_packets.h"
#include "modem/command_worker.h"
#include "modem/device_command_items.h"
#include "modem/startup_commands.h"
#include "modem/work_ids.h"

namespace modem {

namespace {

constexpr uint32_t kAfterResetMs = 1000;
constexpr uint32_t kAfterPowerOffMs = 2000;

uint8_t SendPower(CommandWorker& worker, cf_device::PowerAction action) {
    const cf_device::PowerRequest request = cf_device::MakePowerRequest(action);
    WorkerLocal& local = worker.Local();
    return worker.Exchange(cf_device::PacketBytes(request), sizeof request, local.reply.data(),
                           local.reply.size(), local.replyLength);
}

}  // namespace

void PowerResetItem(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_SET_POWER_RESET));
    if (!worker.LinkOpen()) return;

    if (SendPower(worker, cf_device::PowerAction::Reset) != 0) {
        // Not counted: the worker goes on with the next item.
        DebugLog(LEVEL_ERR, "DM POWER RESET Com error ");
        return;
    }
    worker.SetStatusText("");
    worker.Clock().Sleep(kAfterResetMs);
    worker.Queue(DM_STOP_WORK, QueueEnd::Tail);
}

void RunPowerOff(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_SET_POWER_OFF));
    if (SendPower(worker, cf_device::PowerAction::Off) != 0) {
        DebugLog(LEVEL_ERR, "DM POWER OFF Com Error ");
        return;
    }
    worker.Clock().Sleep(kAfterPowerOffMs);
}

// The worker parks until the system resumes.
void RunPowerOffStandby(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_SET_POWER_OFF_STANDBY));
    if (SendPower(worker, cf_device::PowerAction::Off) != 0) {
        DebugLog(LEVEL_ERR, "DM POWER OFF S3 Com Error ");
        return;
    }
    worker.Queue(DM_STOP_WORK, QueueEnd::Head);
}

}  // namespace modem
