// The worker's network, radio, power and call items; the work table
// (work_table.inc) names each.
#pragma once

#include <cstdint>

namespace modem {

class CommandWorker;

// Network search and selection (network_items.cpp).
void RunPlmnInit(CommandWorker& worker);        // DM_SET_PLMN_INIT
void RunPlmnCheck(CommandWorker& worker);       // DM_GET_PLMN_CHECK
void RunPlmnRead(CommandWorker& worker);        // DM_GET_PLMN_READ
void RunPlmnSelect(CommandWorker& worker);      // DM_SET_PLMN_SEL
void RunPlmnSelectAuto(CommandWorker& worker);  // DM_SET_PLMN_SEL_AUTO
void RunPlmnSetCheck(CommandWorker& worker);    // DM_PLMN_SET_CHECK
// The service status of one status exchange; 5 when the exchange failed or
// the modem refused it.
int GetServiceStatus(CommandWorker& worker);

// Polls after which the search and the registration wait give up.
inline constexpr int kSearchPollLimit = 160;
inline constexpr int kRegistrationPollLimit = 150;

// Radio settings in the modem's non-volatile items (radio_items.cpp).
void RunSetForcedChannel(CommandWorker& worker);       // DM_SET_FORCE_CH
void RunGetForcedChannel(CommandWorker& worker);       // DM_GET_FORCE_CH
void RunSetServiceDomain(CommandWorker& worker);       // DM_SET_SRV_DOMANI
void RunGetServiceDomain(CommandWorker& worker);       // DM_GET_SRV_DOMANI
void RunSetSecurityMode(CommandWorker& worker);        // DM_SET_SCRMODE
void RunGetSecurityMode(CommandWorker& worker);        // DM_GET_SCRMODE
void RunSetUeCategory(CommandWorker& worker);          // DM_SET_FORCE_UECAT
void RunGetUeCategory(CommandWorker& worker);          // DM_GET_FORCE_UECAT
void RunSetHsdpa(CommandWorker& worker);               // DM_SET_HSDPA
void RunGetHsdpa(CommandWorker& worker);               // DM_GET_HSDPA
void RunClearAcquisitionLists(CommandWorker& worker);  // DM_SET_ACQ_LIST_CL

// Power (power_reset_command.cpp).
void RunPowerOff(CommandWorker& worker);         // DM_SET_POWER_OFF
void RunPowerOffStandby(CommandWorker& worker);  // DM_SET_POWER_OFF_STANDBY

// The dial pad's requests, as key presses of family 0x20 (call_key_items.cpp).
void RunVoiceCall(CommandWorker& worker);  // DM_VOICE_CALL: the number's keys, then SEND
void RunPadKey(CommandWorker& worker);     // DM_PAD_KEY: the oldest key the pad holds

// Sub-function DM_CALL_SWAP (control_items.cpp).
uint16_t CallSwapSubFunction(CommandWorker& worker, uint32_t argument, uintptr_t data);

}  // namespace modem
