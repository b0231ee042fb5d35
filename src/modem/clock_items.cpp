// The modem's clock: read once at the end of the start-up into the main
// window's clock base, and set from the clock base by the settings window.
#include "log/debug_log.h"
#include "modem/cf_exchange.h"
#include "modem/command_worker.h"
#include "modem/status_items.h"

namespace modem {

namespace {

constexpr uint32_t kClockTickMs = 1000;

std::tm ToTm(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
             uint16_t second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;  // local time; daylight saving as the system knows it
    return tm;
}

void SetClockBase(ModemState& state, const std::tm& base) {
    state.UpdateRecords([&](ModemRecords& r) {
        r.clockBase = base;
        r.clockBaseSet = true;
    });
}

// Takes the modem's date and time as the clock base; a reply with any field 0
// is not a usable date and leaves the clock base as it was.
void KeepModemTime(CommandWorker& worker, const cf::TimeReply& reply) {
    const cf::ClockFields& c = reply.clock;
    const uint16_t values[6] = {LoadLe16(c.year), LoadLe16(c.month),  LoadLe16(c.day),
                                LoadLe16(c.hour), LoadLe16(c.minute), LoadLe16(c.second)};
    DebugLog(LEVEL_DM, "GET TIME : %d,%d,%d,%d,%d,%d", values[0], values[1], values[2], values[3],
             values[4], values[5]);
    for (uint16_t value : values)
        if (value == 0) return;
    SetClockBase(worker.State(),
                 ToTm(values[0], values[1], values[2], values[3], values[4], values[5]));
}

}  // namespace

void RunGetTime(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_GET_TIME));
    const uint8_t result = cf::Send(worker, cf::kGetTime);
    if (result == 0) {
        worker.CountExchange(result);
        const auto reply = cf::LastReply<cf::TimeReply>(worker);
        if (reply.header.Status() == 0)
            KeepModemTime(worker, reply);
        else
            SetClockBase(worker.State(), worker.Clock().LocalTime());
        worker.View().StopTimer(kTimerClock);
        worker.View().StartTimer(kTimerClock, kClockTickMs);
    } else {
        DebugLog(LEVEL_ERR, "DM_GET_TIME: Com Error ");
    }
    // The modem is ready for use from here on.
    worker.Queue(DM_STATUS, QueueEnd::Head);
    worker.View().EnableButton(kButtonDisconnect, Enable::On);
    worker.View().EnableButton(kButtonConnect, Enable::On);
    worker.View().EnableButton(kButtonSettings, Enable::On);
}

void RunSetTime(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_SET_TIME));
    const std::tm base = worker.State().Records().clockBase;
    cf::SetTimeRequest request{};
    request.header = cf::MakeRequest(cf::kSetTime);
    StoreLe16(request.clock.year, static_cast<uint16_t>(base.tm_year + 1900));
    StoreLe16(request.clock.month, static_cast<uint16_t>(base.tm_mon + 1));
    StoreLe16(request.clock.day, static_cast<uint16_t>(base.tm_mday));
    StoreLe16(request.clock.hour, static_cast<uint16_t>(base.tm_hour));
    StoreLe16(request.clock.minute, static_cast<uint16_t>(base.tm_min));
    StoreLe16(request.clock.second, static_cast<uint16_t>(base.tm_sec));
    StoreLe16(request.trailer, 0);

    const uint8_t result = cf::Send(worker, request);
    if (result == 0) {
        worker.CountExchange(result);
        DebugLog(LEVEL_ST, "Set Time OK ");
    } else {
        DebugLog(LEVEL_ERR, "DM_SET_TIME : Com Error ");
    }
}

}  // namespace modem
