// The USIM file commands the settings pages ask for: read and write the
// preferred networks and the message parameters, read the service tables
// and the forbidden networks. Each tells the settings window its result
// code when it is done; a failure is only logged.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "log/debug_log.h"
#include "modem/command_worker.h"
#include "modem/d2_packets.h"
#include "modem/sim_exchange.h"
#include "modem/sim_items.h"
#include "modem/usim_file_views.h"
#include "settings/settings_file.h"

namespace modem::sim {

namespace {

// Sends the settings window the result code of a finished file command
// (the command's sub-command number); the worker waits until it is handled.
void ReportToSettings(CommandWorker& worker, uint16_t subCommand) {
    // The message's first parameter is the sub-command, for example kWritePlmnAct after a
    // preferred-network write; the last is always 0.
    worker.Settings().Send(kMsgSettingsResult, subCommand, 0);
}

// A file read: the record from the reply, or nothing when the exchange
// failed or the modem refused it.
template <typename Record>
bool ReadRecord(CommandWorker& worker, uint16_t subCommand, Record& record) {
    // This is the worker's shared reply buffer, so the record is copied out before the next
    // exchange can reuse it.
    auto& reply = worker.Local().reply;
    size_t& length = worker.Local().replyLength;
    using Reply = d2::RecordReply<Record>;
    // Asking for the full reply size makes TransactD2 reject an accepted but short reply, so the
    // record is never taken from missing bytes.
    if (SendBareD2(worker, subCommand, reply.data(), reply.size(), sizeof(Reply), length) != 0)
        return false;
    const auto layout = d2::ReadLayout<Reply>(reply.data(), length);
    // A refused request may carry only a header; returning here leaves the caller's record
    // untouched.
    if (d2::StatusOf(layout.header) != 0) return false;
    record = layout.record;
    return true;
}

template <typename Record>
bool WriteRecord(CommandWorker& worker, uint16_t subCommand, const Record& record) {
    auto& reply = worker.Local().reply;
    size_t& length = worker.Local().replyLength;
    // The request is the header followed directly by the record bytes.
    const d2::RecordRequest<Record> request{d2::MakeHeader(subCommand), record};
    // Only a reply header is required, because success is judged by its status alone.
    if (TransactD2(worker, &request, sizeof request, reply.data(), reply.size(),
                   sizeof(d2::ReplyHeader), length) != 0)
        return false;
    return d2::StatusOf(d2::ReadLayout<d2::ReplyHeader>(reply.data(), length)) == 0;
}

template <typename Record, size_t N>
Record FromBytes(const std::array<uint8_t, N>& bytes) {
    // Ties each stored byte array in ModemRecords to its record layout, so a size change fails to
    // compile instead of copying past either end.
    static_assert(sizeof(Record) == N);
    Record record;
    std::memcpy(&record, bytes.data(), N);
    return record;
}

template <typename Record, size_t N>
void ToBytes(const Record& record, std::array<uint8_t, N>& bytes) {
    static_assert(sizeof(Record) == N);
    std::memcpy(bytes.data(), &record, N);
}

// Entries from the record's count on are unused: they read as 0xFF.
void PadUnusedEntries(d2::PlmnActRecord& record) {
    // With count 2, entries 2 onward become 0xFF. A count at or above kPlmnActEntries pads
    // nothing.
    for (size_t entry = record.count; entry < d2::kPlmnActEntries; ++entry)
        std::memset(&record.entries[entry], 0xFF, sizeof record.entries[entry]);
}

template <typename Record>
void ReadIntoRecords(CommandWorker& worker, uint16_t subCommand, const char* failureLine,
                     void (*store)(ModemRecords&, const Record&)) {
    Record record;
    // On failure nothing is stored and the settings window gets no result, only the log line.
    if (!ReadRecord(worker, subCommand, record)) {
        DebugLog(LEVEL_ERR, "%s", failureLine);
        return;
    }
    // The record is stored before the settings window is told, so the window finds the new bytes
    // when it handles the result.
    worker.State().UpdateRecords([&](ModemRecords& records) { store(records, record); });
    ReportToSettings(worker, subCommand);
}

}  // namespace

void GetPlmnActItem(CommandWorker& worker) {
    LogItemStart("DM_GET_EFPLMNWACT");
    ReadIntoRecords<d2::PlmnActRecord>(worker, d2::kReadPlmnAct, "DM_GET_EFPLMNWACT: Com Error ",
                                       [](ModemRecords& records, const d2::PlmnActRecord& read) {
                                           // The read record is copied and padded before storing,
                                           // so the stored image holds 0xFF past the record's
                                           // count.
                                           d2::PlmnActRecord record = read;
                                           PadUnusedEntries(record);
                                           ToBytes(record, records.plmnAct);
                                       });
}

void SetPlmnActItem(CommandWorker& worker) {
    LogItemStart("DM_SET_EFPLMNWACT");
    // Writes the preferred-network bytes the settings pages last left in the records; the count is
    // not checked here.
    const auto record = FromBytes<d2::PlmnActRecord>(worker.State().Records().plmnAct);
    if (!WriteRecord(worker, d2::kWritePlmnAct, record)) {
        DebugLog(LEVEL_ERR, "DM_SET_EFPLMNWACT: Com Error ");
        return;
    }
    ReportToSettings(worker, d2::kWritePlmnAct);
}

void GetSmspItem(CommandWorker& worker) {
    LogItemStart("DM_GET_EFSMSP");
    ReadIntoRecords<d2::SmspRecord>(
        worker, d2::kReadSmsp, "DM_GET_EFSMSP: Com Error ",
        [](ModemRecords& records, const d2::SmspRecord& record) { ToBytes(record, records.smsp); });
}

void GetSmspAtStartupItem(CommandWorker& worker) {
    LogItemStart("DM_GET_EFSMSP");
    auto& reply = worker.Local().reply;
    size_t& length = worker.Local().replyLength;
    using Reply = d2::RecordReply<d2::SmspRecord>;
    // The full reply size is required here too, so a short accepted reply counts as a
    // communication error.
    if (SendBareD2(worker, d2::kReadSmsp, reply.data(), reply.size(), sizeof(Reply), length) != 0) {
        // The start-up order ends here; the status poll takes over.
        DebugLog(LEVEL_ERR, "DM_GET_EFSMSP: Com Error ");
        return;
    }
    const auto layout = d2::ReadLayout<Reply>(reply.data(), length);
    // The operator's default centre stays in place when the modem refuses the read.
    std::string centre(settings::kOperatorMessageCentre);
    if (d2::StatusOf(layout.header) == 0) {
        usim_files::SmspImage image;
        ToBytes(layout.record, image);
        centre = usim_files::MessageCentreText(image);
    }
    // The centre is stored whether it was read or defaulted. DM_SET_SMS then runs synchronously,
    // before the status check goes to the head of the queue.
    settings::Write(settings::kSmsCentreStored, centre);
    worker.SubDmFunction(DM_SET_SMS, 0, FromWorker::Yes, 0);
    worker.Queue(DM_STATUS_CHECK, QueueEnd::Head);
}

void SetSmspItem(CommandWorker& worker) {
    LogItemStart("DM_SET_EFSMSP");
    const auto record = FromBytes<d2::SmspRecord>(worker.State().Records().smsp);
    if (!WriteRecord(worker, d2::kWriteSmsp, record)) {
        DebugLog(LEVEL_ERR, "DM_SET_EFSMSP: Com Error ");
        return;
    }
    ReportToSettings(worker, d2::kWriteSmsp);
}

void GetServiceTableItem(CommandWorker& worker) {
    LogItemStart("DM_GET_EFUST");
    ReadIntoRecords<d2::ServiceTableRecord>(
        worker, d2::kReadServiceTable, "DM_GET_EFUST: Com Error  ",
        [](ModemRecords& records, const d2::ServiceTableRecord& record) {
            ToBytes(record, records.serviceTable);
        });
}

void GetEnabledServicesItem(CommandWorker& worker) {
    LogItemStart("DM_GET_EFEST");
    // This read lands in the same serviceTable bytes as DM_GET_EFUST, so whichever of the two ran
    // last is what the records hold.
    ReadIntoRecords<d2::ServiceTableRecord>(
        worker, d2::kReadEnabledServices, "DM_GET_EFEST: Com Error ",
        [](ModemRecords& records, const d2::ServiceTableRecord& record) {
            ToBytes(record, records.serviceTable);
        });
}

void GetFplmnItem(CommandWorker& worker) {
    LogItemStart("DM_GET_EFFPLMN");
    ReadIntoRecords<d2::FplmnRecord>(worker, d2::kReadFplmn, "DM_GET_EFFPLMN: Com Error  ",
                                     [](ModemRecords& records, const d2::FplmnRecord& record) {
                                         ToBytes(record, records.fplmn);
                                     });
}

}  // namespace modem::sim
