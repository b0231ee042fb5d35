#include <cstdio>

#include "modem/work_ids.h"

namespace modem {

const char* WorkName(uint16_t work) {
    switch (work) {
#define NAME(id) \
    case id:     \
        return #id;
        NAME(DM_STATUS)
        NAME(DM_GET_OWNER_NUM) NAME(DM_GET_INFO_VER) NAME(DM_SET_TIME) NAME(DM_GET_TIME) NAME(
            DM_GET_ETC) NAME(DM_STATUS_CHECK) NAME(DM_GET_SERVICE) NAME(DM_GET_EFPLMNWACT)
            NAME(DM_SET_EFPLMNWACT) NAME(DM_GET_EFSMSP) NAME(DM_GET_EFSMSP_STARTUP) NAME(
                DM_SET_EFSMSP) NAME(DM_GET_EFUST) NAME(DM_GET_EFEST) NAME(DM_GET_EFFPLMN)
                NAME(DM_SIM_STATUS) NAME(DM_SIM_VERIFY) NAME(DM_SIM_UNBLOCK) NAME(DM_SIM_READ) NAME(
                    DM_SIM_REAL) NAME(DM_CALL_SWAP) NAME(DM_SET_APN) NAME(DM_SET_PLMN_INIT)
                    NAME(DM_GET_PLMN_CHECK) NAME(DM_GET_PLMN_READ) NAME(DM_SET_PLMN_SEL) NAME(
                        DM_SET_POWER_OFF) NAME(DM_SET_POWER_OFF_STANDBY) NAME(DM_SET_FORCE_CH)
                        NAME(DM_SET_SRV_DOMANI) NAME(DM_SET_SCRMODE) NAME(DM_SET_FORCE_UECAT)
                            NAME(DM_SET_HSDPA) NAME(DM_GET_FORCE_CH) NAME(DM_GET_SRV_DOMANI) NAME(
                                DM_GET_SCRMODE) NAME(DM_GET_FORCE_UECAT) NAME(DM_GET_HSDPA)
                                NAME(DM_SET_POWER_RESET) NAME(DM_SET_ACQ_LIST_CL) NAME(
                                    DM_SET_PLMN_SEL_AUTO) NAME(DM_PLMN_SET_CHECK) NAME(DM_SMS_SEND)
                                    NAME(DM_SMS_GET_LIST) NAME(DM_SMS_SETTAG) NAME(DM_SMS_WRITE)
                                        NAME(DM_SMS_REMOVEALL) NAME(DM_SMS_INFO) NAME(DM_SET_SMS)
                                            NAME(DM_SMS_REMOVENVALL) NAME(DM_SMS_REMOVEATNV)
                                                NAME(DM_SMS_REMOVEATSIM) NAME(DM_SMS_ONE_READ)
                                                    NAME(DM_PBOOK_READ) NAME(DM_PBOOK_WRITE)
                                                        NAME(DM_PBOOK_DEL) NAME(DM_PBOOK_DELALL)
                                                            NAME(DM_PBOOK_INFO) NAME(DM_STOP_WORK)
                                                                NAME(DM_WAIT_WORK) NAME(DM_STOPPED)
                                                                    NAME(DM_END_WORK)
                                                                        NAME(DM_DEVICE_NULL)
#undef NAME
                                                                            default : break;
    }
    // Identifiers without a name read as their number; one buffer per
    // thread keeps concurrent callers apart.
    thread_local char unnamed[16];
    std::snprintf(unnamed, sizeof unnamed, "DM_0x%04X", work);
    return unnamed;
}

}  // namespace modem
