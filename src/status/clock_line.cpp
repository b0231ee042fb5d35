/*
 * Decides when the clock may take the info line, advances the clock base and formats it.
 */
#include "status/clock_line.h"

#include "modem/work_ids.h"

namespace app {

bool ClockMayWriteInfoLine(uint16_t dmWork, const std::string& infoLine) {
    switch (dmWork) {
        case modem::DM_GET_PLMN_CHECK:
        case modem::DM_STATUS_CHECK:
        case modem::DM_PBOOK_INFO:
            return false;
        default:
            break;
    }
    const bool searchProgress = infoLine.find(kSearchProgressLabel) != std::string::npos &&
                                infoLine.find(kProgressMarks) != std::string::npos;
    return !searchProgress;
}

std::tm AdvanceOneSecond(const std::tm& base) {
    std::tm copy = base;
    copy.tm_isdst = 0;
    // timegm reads the fields as UTC, so no daylight-saving shift applies, and the last second of
    // a year rolls into the first second of the next.
    const std::time_t next = ::timegm(&copy) + 1;
    std::tm result{};
    ::gmtime_r(&next, &result);
    result.tm_isdst = -1;
    return result;
}

std::string ClockLineText(const std::tm& base) {
    char text[32];
    const size_t length = std::strftime(text, sizeof text, "%Y.%m.%d %H:%M:%S", &base);
    // strftime returns 0 when the text does not fit the 32 bytes, which gives an empty string.
    return std::string(text, length);
}

}  // namespace app
