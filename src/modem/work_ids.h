// Work identifiers of the command worker: the modem commands and the control
// values that steer the worker.
#pragma once

#include <cstdint>

namespace modem {

enum WorkId : uint16_t {
    // Status and identity.
    DM_STATUS = 1,
    DM_GET_OWNER_NUM = 38,
    DM_GET_INFO_VER = 39,
    DM_SET_TIME = 41,
    DM_GET_TIME = 42,
    DM_GET_ETC = 68,
    DM_STATUS_CHECK = 79,
    DM_GET_SERVICE = 0x8001,
    // USIM.
    DM_GET_EFPLMNWACT = 58,
    DM_SET_EFPLMNWACT = 59,
    DM_GET_EFSMSP = 60,
    DM_GET_EFSMSP_STARTUP = 78,
    DM_SET_EFSMSP = 61,
    DM_GET_EFUST = 62,
    DM_GET_EFEST = 63,
    DM_GET_EFFPLMN = 64,
    DM_SIM_STATUS = 0x800A,
    DM_SIM_VERIFY = 0x800B,
    DM_SIM_UNBLOCK = 0x800E,
    DM_SIM_READ = 0x800F,
    DM_SIM_REAL = 0x8010,
    // Network, radio, call and device.
    DM_CALL_SWAP = 8,
    DM_SET_APN = 27,
    DM_SET_PLMN_INIT = 33,
    DM_GET_PLMN_CHECK = 34,
    DM_GET_PLMN_READ = 35,
    DM_SET_PLMN_SEL = 36,
    DM_SET_POWER_OFF = 37,
    DM_SET_POWER_OFF_STANDBY = 80,
    DM_SET_FORCE_CH = 43,
    DM_SET_SRV_DOMANI = 46,
    DM_SET_SCRMODE = 47,
    DM_SET_FORCE_UECAT = 48,
    DM_SET_HSDPA = 49,
    DM_GET_FORCE_CH = 50,
    DM_GET_SRV_DOMANI = 53,
    DM_GET_SCRMODE = 54,
    DM_GET_FORCE_UECAT = 55,
    DM_GET_HSDPA = 56,
    DM_SET_POWER_RESET = 57,
    DM_SET_ACQ_LIST_CL = 67,
    DM_SET_PLMN_SEL_AUTO = 72,
    DM_PLMN_SET_CHECK = 77,
    // Messages and phone book.
    DM_SMS_SEND = 16,
    DM_SMS_GET_LIST = 18,
    DM_SMS_SETTAG = 19,
    DM_SMS_WRITE = 20,
    DM_SMS_REMOVEALL = 22,
    DM_SMS_INFO = 26,
    DM_SET_SMS = 28,
    DM_SMS_REMOVENVALL = 73,
    DM_SMS_REMOVEATNV = 74,
    DM_SMS_REMOVEATSIM = 75,
    DM_SMS_ONE_READ = 76,
    DM_PBOOK_READ = 144,
    DM_PBOOK_WRITE = 145,
    DM_PBOOK_DEL = 146,
    DM_PBOOK_DELALL = 147,
    DM_PBOOK_INFO = 148,
    // Control values.
    DM_STOP_WORK = 5,
    DM_WAIT_WORK = 0x8005,
    DM_STOPPED = 0xFFF0,
    DM_END_WORK = 0xFFF1,
    DM_DEVICE_NULL = 0xFFF2,
};

// Results of SubDmFunction besides the command's own identifier.
enum SubResult : uint16_t {
    SUB_PIN_BLOCKED_OR_UNBLOCKED = 0x8008,
    SUB_COM_ERROR = 0x7001,
    SUB_REFUSED = 0x7002,
    SUB_DATABASE_ERROR = 0x7003,
    SUB_EMPTY = 0x7004,
    SUB_BAD_ARGUMENT = 0x700A,
    SUB_WORKER_STOPPED = 0x7FF0,
};

// True for DM_STOPPED, DM_END_WORK and DM_DEVICE_NULL: the worker is stopped
// or ending.
inline bool IsStoppedOrEnding(uint16_t work) {
    return (work & 0xFFF0) == 0xFFF0;
}

// The name logged for an identifier ("DM_STATUS"), or "DM_0x%04X" style
// text for one without a name.
const char* WorkName(uint16_t work);

}  // namespace modem
