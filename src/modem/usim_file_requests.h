// The USIM file page's work for the command worker: read the chosen file,
// and Set EF (write the preferred networks or the message centre, then read
// the file back). Called on the user-interface thread; the worker answers
// with the settings window's result codes (0x5F7, 7 to 13).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "modem/usim_file_views.h"

namespace modem {

class CommandWorker;

namespace usim_files {

// The read command of a file.
uint16_t ReadCommandOf(UsimFile file);

// Queues the file's read at the head of the work queue.
void RequestUsimFile(CommandWorker& worker, UsimFile file);

// The result code (0x5F7) of a read or write, as the file and whether it
// was a write; nothing for other codes.
struct UsimFileResult {
    UsimFile file;
    bool written;
};
std::optional<UsimFileResult> UsimFileResultOf(int64_t code);

enum class WriteOutcome {
    Queued,        // the write at the head, the read-back at the tail
    NotWritable,   // the service tables and the forbidden list: nothing
    CentreTooLong  // more than 32 digits: nothing stored or sent
};
// Set EF. The preferred networks are written as the kept image stands
// (with the page's additions and deletions); the message parameters with
// `centreText` stored into them first.
WriteOutcome WriteUsimFile(CommandWorker& worker, UsimFile file, std::string_view centreText);

}  // namespace usim_files
}  // namespace modem
