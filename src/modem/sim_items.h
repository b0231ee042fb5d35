// The USIM commands of the worker and of SubDmFunction; the work table
// (work_table.inc) names them.
#pragma once

#include <cstdint>

namespace modem {

class CommandWorker;

// Asks for the card state up to 60 times, 500 ms apart, until the USIM is
// there (card state 1 to 7), with progress in the info line. True when it
// was found.
bool WaitSimPresent(CommandWorker& worker);

namespace sim {

// Worker items.
void StatusItem(CommandWorker& worker);            // DM_SIM_STATUS: card state, PIN or PUK request
void VerifyItem(CommandWorker& worker);            // DM_SIM_VERIFY
void UnblockItem(CommandWorker& worker);           // DM_SIM_UNBLOCK
void ReadItem(CommandWorker& worker);              // DM_SIM_READ
void RealItem(CommandWorker& worker);              // DM_SIM_REAL
void GetPlmnActItem(CommandWorker& worker);        // DM_GET_EFPLMNWACT
void SetPlmnActItem(CommandWorker& worker);        // DM_SET_EFPLMNWACT
void GetSmspItem(CommandWorker& worker);           // DM_GET_EFSMSP
void GetSmspAtStartupItem(CommandWorker& worker);  // DM_GET_EFSMSP_STARTUP
void SetSmspItem(CommandWorker& worker);           // DM_SET_EFSMSP
void GetServiceTableItem(CommandWorker& worker);   // DM_GET_EFUST
void GetEnabledServicesItem(CommandWorker& worker);  // DM_GET_EFEST
void GetFplmnItem(CommandWorker& worker);            // DM_GET_EFFPLMN

// Sub-functions.
uint16_t StatusSub(CommandWorker& worker, uint32_t argument, uintptr_t data);
uint16_t VerifySub(CommandWorker& worker, uint32_t argument, uintptr_t data);
uint16_t RealSub(CommandWorker& worker, uint32_t argument, uintptr_t data);

// The "main <name>" line every worker item writes first.
void LogItemStart(const char* name);

}  // namespace sim

// Bit 31 of the DM_SIM_VERIFY argument: show no message box.
inline constexpr uint32_t kVerifyWithoutBox = 0x80000000u;

}  // namespace modem
