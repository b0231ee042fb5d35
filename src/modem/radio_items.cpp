// The radio settings of the engineering page, kept in the modem's
// non-volatile items. A write takes effect when the modem restarts, so each
// write item queues the power reset. A read marks its value as read only
// when every item behind it was read: the page then never shows a value the
// modem did not give.
#include <array>

#include "log/debug_log.h"
#include "modem/command_worker.h"
#include "modem/device_command_items.h"
#include "modem/le_bytes.h"
#include "modem/nv_access.h"
#include "modem/nv_packets.h"

namespace modem {

namespace {

constexpr uint32_t kAfterWriteMs = 300;
constexpr uint32_t kAfterServiceDomainWriteMs = 100;
constexpr uint32_t kBetweenSecurityReadsMs = 100;
constexpr uint32_t kBetweenChannelReadsMs = 300;
// Firmware from this minor version on has the second forced-channel setting.
constexpr uint16_t kSecondChannelSettingFromMinor = 7;

// Returns a copy of the kept settings; writes send from this copy, and reads start from it so
// fields not read keep their kept values.
EngineeringSettings CurrentSettings(CommandWorker& worker) {
    return worker.State().Records().engineering;
}

template <typename Fn>
void UpdateSettings(CommandWorker& worker, Fn&& change) {
    worker.State().UpdateRecords([&](ModemRecords& records) { change(records.engineering); });
}

// fetch_or only adds bits, so the marks left by earlier reads stay set.
void MarkRead(CommandWorker& worker, uint8_t mark) {
    worker.State().engineeringReadMarks.fetch_or(mark);
}

// Minor version 7 and above; below it neither the write nor the read touches the second channel
// item.
bool HasSecondChannelSetting(CommandWorker& worker) {
    return worker.State().Records().firmware.minor >= kSecondChannelSettingFromMinor;
}

void WriteByte(CommandWorker& worker, uint16_t item, uint8_t value, uint32_t pauseMs) {
    const uint8_t bytes[1] = {value};
    NvWrite(worker, item, bytes);
    worker.Clock().Sleep(pauseMs);
}

// True when the item was read into `value`.
bool ReadByte(CommandWorker& worker, uint16_t item, uint8_t& value) {
    std::array<uint8_t, 1> bytes{};
    if (NvRead(worker, item, bytes) != kNvDone) return false;
    value = bytes[0];
    return true;
}

void RequestReset(CommandWorker& worker) {
    // Queued at the head, so the restart runs before any work already waiting.
    worker.Queue(DM_SET_POWER_RESET, QueueEnd::Head);
}

// The write items share one shape: log, write, restart the modem.
template <typename Write>
void WriteItem(CommandWorker& worker, uint16_t work, Write&& write) {
    DebugLog(LEVEL_DM, "main %s", WorkName(work));
    // The settings are taken once as a copy, so a change made while the writes run does not alter
    // what is sent.
    write(CurrentSettings(worker));
    RequestReset(worker);
}

}  // namespace

// Writes the mode, then the second setting when the firmware has it, then the 4-byte channel
// number little-endian, pausing after each.
void RunSetForcedChannel(CommandWorker& worker) {
    WriteItem(worker, DM_SET_FORCE_CH, [&](const EngineeringSettings& s) {
        WriteByte(worker, nv::kForcedChannelMode, s.forcedChannelMode, kAfterWriteMs);
        if (HasSecondChannelSetting(worker))
            WriteByte(worker, nv::kForcedChannelSecond, s.forcedChannelSecond, kAfterWriteMs);
        std::array<uint8_t, 4> number{};
        StoreLe32(number.data(), s.forcedChannelNumber);
        NvWrite(worker, nv::kForcedChannelNumber, number);
        worker.Clock().Sleep(kAfterWriteMs);
    });
}

void RunGetForcedChannel(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_GET_FORCE_CH));
    EngineeringSettings read = CurrentSettings(worker);
    // complete starts from the first read and any later failure clears it; the remaining reads
    // still run after a failure.
    bool complete = ReadByte(worker, nv::kForcedChannelMode, read.forcedChannelMode);
    worker.Clock().Sleep(kBetweenChannelReadsMs);
    if (HasSecondChannelSetting(worker)) {
        complete &= ReadByte(worker, nv::kForcedChannelSecond, read.forcedChannelSecond);
        worker.Clock().Sleep(kBetweenChannelReadsMs);
    }
    std::array<uint8_t, 4> number{};
    if (NvRead(worker, nv::kForcedChannelNumber, number) == kNvDone)
        read.forcedChannelNumber = LoadLe32(number.data());
    else
        complete = false;
    // One failed read keeps all three values as they were and leaves the mark unset.
    if (!complete) return;
    UpdateSettings(worker, [&](EngineeringSettings& s) {
        s.forcedChannelMode = read.forcedChannelMode;
        // Without the second setting this stores back the kept value that CurrentSettings copied
        // into read.
        s.forcedChannelSecond = read.forcedChannelSecond;
        s.forcedChannelNumber = read.forcedChannelNumber;
    });
    MarkRead(worker, kReadForcedChannel);
}

void RunSetServiceDomain(CommandWorker& worker) {
    WriteItem(worker, DM_SET_SRV_DOMANI, [&](const EngineeringSettings& s) {
        std::array<uint8_t, 3> value{};
        // Byte 0 stays zero and the domain goes little-endian into bytes 1 and 2: domain 2 gives
        // {0, 2, 0}.
        StoreLe16(value.data() + 1, s.serviceDomain);
        NvWrite(worker, nv::kServiceDomain, value);
        worker.Clock().Sleep(kAfterServiceDomainWriteMs);
    });
}

void RunGetServiceDomain(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_GET_SRV_DOMANI));
    std::array<uint8_t, 3> value{};
    if (NvRead(worker, nv::kServiceDomain, value) != kNvDone) return;
    // Only bytes 1 and 2 carry the domain; byte 0 of the value is not used.
    const uint16_t domain = LoadLe16(value.data() + 1);
    UpdateSettings(worker, [&](EngineeringSettings& s) { s.serviceDomain = domain; });
    MarkRead(worker, kReadServiceDomain);
    DebugLog(LEVEL_ST, "DM_GET_SRV_DOMANI: %d", domain);
}

namespace {

struct SecurityItem {
    uint16_t item;
    uint8_t bit;
    const char* logLine;
};

// One bit of securityMode per item. Mode 5 (0x01 | 0x04) writes 1 to integrity, 0 to ciphering and
// 1 to fake security.
constexpr SecurityItem kSecurityItems[] = {
    {nv::kIntegrityEnabled, 0x01, "DM_GET_SCRMODE: rrc_integrity_enabled"},
    {nv::kCipheringEnabled, 0x02, "DM_GET_SCRMODE: rrc_ciphering_enabled"},
    {nv::kFakeSecurityEnabled, 0x04, "DM_GET_SCRMODE: rrc_fake_security_enabled"},
};

}  // namespace

void RunSetSecurityMode(CommandWorker& worker) {
    WriteItem(worker, DM_SET_SCRMODE, [&](const EngineeringSettings& s) {
        for (const SecurityItem& item : kSecurityItems)
            WriteByte(worker, item.item, (s.securityMode & item.bit) != 0 ? 1 : 0, kAfterWriteMs);
    });
}

void RunGetSecurityMode(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_GET_SCRMODE));
    uint8_t mode = 0;
    bool complete = true;
    for (size_t i = 0; i < std::size(kSecurityItems); ++i) {
        // Pauses only between reads, so three items take two pauses.
        if (i > 0) worker.Clock().Sleep(kBetweenSecurityReadsMs);
        uint8_t value = 0;
        if (!ReadByte(worker, kSecurityItems[i].item, value)) {
            complete = false;
            // Goes on so the other items are still read and logged, but the mode is not stored and
            // the mark stays unset.
            continue;
        }
        // Any nonzero byte counts as enabled: read values 1, 0, 3 give mode 0x05.
        if (value != 0) {
            mode |= kSecurityItems[i].bit;
            DebugLog(LEVEL_ST, "%s", kSecurityItems[i].logLine);
        }
    }
    if (!complete) return;
    UpdateSettings(worker, [&](EngineeringSettings& s) { s.securityMode = mode; });
    MarkRead(worker, kReadSecurityMode);
    DebugLog(LEVEL_ST, "DM_GET_SCRMODE: %d", mode);
}

void RunSetUeCategory(CommandWorker& worker) {
    WriteItem(worker, DM_SET_FORCE_UECAT, [&](const EngineeringSettings& s) {
        WriteByte(worker, nv::kForcedUeCategory, s.forcedUeCategory, kAfterWriteMs);
    });
}

void RunGetUeCategory(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_GET_FORCE_UECAT));
    uint8_t value = 0;
    if (!ReadByte(worker, nv::kForcedUeCategory, value)) return;
    UpdateSettings(worker, [&](EngineeringSettings& s) { s.forcedUeCategory = value; });
    MarkRead(worker, kReadUeCategory);
    DebugLog(LEVEL_ST, "DM_GET_FORCE_UECAT: %d", value);
}

void RunSetHsdpa(CommandWorker& worker) {
    WriteItem(worker, DM_SET_HSDPA, [&](const EngineeringSettings& s) {
        WriteByte(worker, nv::kHsdpaSetting, s.hsdpaSetting, kAfterWriteMs);
    });
}

void RunGetHsdpa(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_GET_HSDPA));
    uint8_t value = 0;
    if (!ReadByte(worker, nv::kHsdpaSetting, value)) return;
    UpdateSettings(worker, [&](EngineeringSettings& s) { s.hsdpaSetting = value; });
    MarkRead(worker, kReadHsdpa);
    DebugLog(LEVEL_ST, "DM_GET_HSDPA: %d", value);
}

void RunClearAcquisitionLists(CommandWorker& worker) {
    DebugLog(LEVEL_DM, "main %s", WorkName(DM_SET_ACQ_LIST_CL));
    // 95 zero bytes; NvWrite cuts them to each list's size, 93 or 62.
    const std::array<uint8_t, nv::kValueField> zeros{};
    for (uint16_t item : {nv::kAcquisitionListA, nv::kAcquisitionListB, nv::kAcquisitionListC,
                          nv::kAcquisitionListD}) {
        NvWrite(worker, item, zeros);
        worker.Clock().Sleep(kAfterWriteMs);
    }
    // A single reset is queued after all four lists are written.
    RequestReset(worker);
    DebugLog(LEVEL_ST, "DM_SET_ACQ_LIST_CL  ");
}

}  // namespace modem
