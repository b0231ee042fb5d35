/*
 * Turns the USIM file page's actions into work for the command worker and maps the worker's result
 * codes back to a file and a direction. Reads are posted at the head of the queue. A write posts
 * the write at the head and a read-back at the tail. Only the preferred-network list and the
 * message parameters can be written.
 */
#include "modem/usim_file_requests.h"

#include "modem/command_worker.h"
#include "modem/d2_packets.h"
#include "modem/usim_file_edits.h"
#include "modem/work_ids.h"

namespace modem::usim_files {

uint16_t ReadCommandOf(UsimFile file) {
    switch (file) {
        case UsimFile::PlmnAct:
            return DM_GET_EFPLMNWACT;
        case UsimFile::Smsp:
            return DM_GET_EFSMSP;
        case UsimFile::ServiceTable:
            return DM_GET_EFUST;
        case UsimFile::EnabledServices:
            return DM_GET_EFEST;
        case UsimFile::Fplmn:
            return DM_GET_EFFPLMN;
    }
    // Reached only for a value outside the enum; it falls back to reading the service table.
    return DM_GET_EFUST;
}

void RequestUsimFile(CommandWorker& worker, UsimFile file) {
    worker.PostDmWork(ReadCommandOf(file), QueueEnd::Head);
}

std::optional<UsimFileResult> UsimFileResultOf(int64_t code) {
    switch (code) {
        case d2::kReadPlmnAct:
            return UsimFileResult{UsimFile::PlmnAct, false};
        case d2::kWritePlmnAct:
            return UsimFileResult{UsimFile::PlmnAct, true};
        case d2::kReadSmsp:
            return UsimFileResult{UsimFile::Smsp, false};
        case d2::kWriteSmsp:
            return UsimFileResult{UsimFile::Smsp, true};
        case d2::kReadServiceTable:
            return UsimFileResult{UsimFile::ServiceTable, false};
        // The enabled-services file and the forbidden list have only read codes here, so no result
        // maps them to a write.
        case d2::kReadEnabledServices:
            return UsimFileResult{UsimFile::EnabledServices, false};
        case d2::kReadFplmn:
            return UsimFileResult{UsimFile::Fplmn, false};
        default:
            return std::nullopt;
    }
}

WriteOutcome WriteUsimFile(CommandWorker& worker, UsimFile file, std::string_view centreText) {
    switch (file) {
        case UsimFile::PlmnAct:
            worker.PostDmWork(DM_SET_EFPLMNWACT, QueueEnd::Head);
            // The read-back refreshes the kept image from the card after the write has run.
            worker.PostDmWork(DM_GET_EFPLMNWACT, QueueEnd::Tail);
            return WriteOutcome::Queued;
        case UsimFile::Smsp: {
            CentreOutcome stored = CentreOutcome::Stored;
            // The centre is stored inside UpdateRecords, and the outcome leaves the lambda through
            // the captured variable.
            worker.State().UpdateRecords([&](ModemRecords& records) {
                stored = StoreMessageCentre(records.smsp, centreText);
            });
            // On TooLong the image was left unchanged, and nothing is queued.
            if (stored != CentreOutcome::Stored) return WriteOutcome::CentreTooLong;
            worker.PostDmWork(DM_SET_EFSMSP, QueueEnd::Head);
            worker.PostDmWork(DM_GET_EFSMSP, QueueEnd::Tail);
            return WriteOutcome::Queued;
        }
        default:
            return WriteOutcome::NotWritable;
    }
}

}  // namespace modem::usim_files
