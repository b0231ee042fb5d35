// The active connections, visible to every process: one file per connection
// in "<root>/ras/connections/", written by the process that owns the line
// (it dialled and keeps the port open) and read by anyone. A file whose
// owner has died is ignored and removed. Another process asks the owner to
// hang up through a request file beside the connection's file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine_root.h"

namespace ras {

using ConnectionHandle = uint64_t;  // 0: none

struct ActiveConnection {
    ConnectionHandle handle = 0;
    pid_t ownerPid = 0;
    std::string entryName;
    std::string deviceType;
    std::string deviceName;
    uint32_t state = 0;
    uint32_t error = 0;
    uint32_t bytesSent = 0;
    uint32_t bytesReceived = 0;
    uint32_t durationMs = 0;
};

std::string FormatConnection(const ActiveConnection& connection);
// Nothing for a file that Publish could not have written: no handle, no
// owner, a number that does not read, a text with a control character.
std::optional<ActiveConnection> ParseConnection(std::string_view text);

// A handle no other live process uses: the process id above a counter.
ConnectionHandle NewConnectionHandle();
bool ProcessAlive(pid_t pid);

class ConnectionTable {
  public:
    explicit ConnectionTable(platform::MachineRoot root);

    bool Publish(const ActiveConnection& connection) const;
    void Remove(ConnectionHandle handle) const;
    std::optional<ActiveConnection> Get(ConnectionHandle handle) const;
    // The connections of live owners, ordered by handle; files of dead owners are removed.
    std::vector<ActiveConnection> Enum() const;

    void RequestHangUp(ConnectionHandle handle) const;
    bool HangUpRequested(ConnectionHandle handle) const;
    // Another process asks the owner to clear the counters; the owner takes
    // the request (true once, the file removed).
    void RequestClearStatistics(ConnectionHandle handle) const;
    bool TakeClearStatisticsRequest(ConnectionHandle handle) const;

  private:
    std::filesystem::path FileOf(ConnectionHandle handle, const char* suffix) const;

    platform::MachineRoot root_;
};

}  // namespace ras
