/*
 * Writes a status reply to the debug log at LEVEL_STU as three lines: the mode and call fields,
 * then the service fields with the six ons_record bytes in hex and the provider name, then the
 * registration flags.
 */
#include "modem/status_log.h"

#include <cstring>

#include "log/debug_log.h"

namespace modem {

void LogStatusReply(const cf::StatusReply& r) {
    // NewSmsCount() is logged as it is returned; the status poll clamps the same value at zero
    // only before storing it.
    DebugLog(LEVEL_STU,
             "sys_mode=%d, rf_mode=%d, state=%d, call_state=%d, new_sms_cnt=%d, roam_state=%d",
             r.sysMode, r.rfMode, r.state, r.callState, r.NewSmsCount(), r.roamState);
    // prv_name fills its whole field when it has no terminator; the dump stops
    // at the field's end.
    const char* name = reinterpret_cast<const char*>(r.prvName);
    // The bounded length is passed to %.*s, so the print reads exactly these bytes and never looks
    // for a terminator beyond the field.
    const int nameLength = static_cast<int>(strnlen(name, sizeof r.prvName));
    const uint8_t* ons = r.onsRecord;
    DebugLog(LEVEL_STU,
             "srv_status=%d, wcdma_rssi=%d, data_state=%d, "
             "ons_record=%02X%02X%02X%02X%02X%02X, prv_name=%.*s",
             r.srvStatus, r.wcdmaRssi, r.dataState, ons[0], ons[1], ons[2], ons[3], ons[4], ons[5],
             nameLength, name);
    DebugLog(LEVEL_STU,
             "any_reg_to_sim=%d, any_input_fail_to_sim=%d, any_cause_err=%d, not_reg_to_sim=%d",
             r.anyRegToSim, r.anyInputFailToSim, r.anyCauseErr, r.notRegToSim);
}

}  // namespace modem
