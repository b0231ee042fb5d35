// DM_SET_SMS: the message-centre address the modem sends messages through.
// Run through SubDmFunction, mostly by the worker's start-up steps; while the
// settings panel is being opened the settings window hears the outcome.
#include <array>
#include <cstring>

#include "log/debug_log.h"
#include "modem/command_worker.h"
#include "modem/d0_packets.h"
#include "modem/sms_centre_number.h"
#include "modem/startup_commands.h"
#include "modem/work_ids.h"
#include "settings/settings_file.h"

namespace modem {

namespace {

// The settings window's codes for the outcome.
constexpr int64_t kCentreAccepted = 2;
constexpr int64_t kCentreFailed = -1;

std::string FieldText(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

}  // namespace

uint16_t SetSmsCentreSubFunction(CommandWorker& worker, uint32_t, uintptr_t) {
    const SmsCentreAddress address =
        NormaliseSmsCentre(settings::Read(settings::kSmsCentreForSetting));
    const d0::SetCentreRequest request =
        d0::MakeSetCentreRequest(address.number, address.typeOfAddress);
    DebugLog(LEVEL_SMS, "scaddress=%s, toscaddress=%s",
             FieldText(request.address, sizeof request.address).c_str(),
             FieldText(request.typeOfAddress, sizeof request.typeOfAddress).c_str());

    std::array<uint8_t, kReplyBufferSize> reply{};
    size_t replyLength = 0;
    const uint8_t result = worker.Exchange(d0::PacketBytes(request), sizeof request, reply.data(),
                                           reply.size(), replyLength);
    ModemState& state = worker.State();
    uint16_t outcome = DM_SET_SMS;
    int64_t panelCode = kCentreAccepted;
    if (result != 0) {
        DebugLog(LEVEL_ERR, "sms service center address error  ");
        outcome = SUB_COM_ERROR;
        panelCode = kCentreFailed;
        state.modemInitFlags.fetch_and(~static_cast<uint32_t>(kInitSmsCentreAccepted));
    } else {
        state.modemInitFlags.fetch_or(kInitSmsCentreAccepted);
    }

    if (state.modalMarker.load() == ModalMarker::SmsCentre)
        worker.Settings().Post(kMsgSettingsResult, static_cast<uint64_t>(panelCode), 0);
    return outcome;
}

}  // namespace modem
