// Our dial-up networking service: what the dial-up client calls where a
// Windows program calls the system's remote access service. One object per
// process; every call is safe from any thread. Numbers, states and meanings
// follow the system service the client was written against: errors in its
// numbering (ras_errors.h), connection states of ras_states.h, a notifier
// called on a thread of the service.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine_root.h"
#include "ras/connections.h"
#include "ras/credentials.h"
#include "ras/devices.h"
#include "ras/phonebook.h"

namespace ras {

// What a dial uses beyond the entry: the number, the account and the domain
// (the domain is accepted and unused).
struct DialRequest {
    std::string entryName;
    std::string phoneNumber;
    std::string userName;
    std::string password;
    std::string domain;
};

// Called on the service's dial thread for every state the dial passes
// through, with the error (0 when none) and the extended error. After a
// notification with a non-zero error, or with kConnected, no more follow for
// this dial. It must not call back into the service's Dial or HangUp.
using DialNotifier = std::function<void(uint32_t state, uint32_t error, uint32_t extendedError)>;

struct ConnectionStatus {
    uint32_t state = 0;  // RasConnState
    uint32_t error = 0;  // 0, or the error that ended the dial
    std::string deviceType;
    std::string deviceName;
};

struct ConnectionStatistics {
    uint32_t bytesSent = 0;
    uint32_t bytesReceived = 0;
    uint32_t durationMs = 0;  // since the connection came up
};

// How the connection carries data once the modem answered CONNECT.
enum class PppBackend {
    Automatic,    // pppd where the kernel offers PPP and pppd is installed, else the line stand-in
    Pppd,         // pppd on the tty; IP up/down and counters from pppd and its interface
    LineStandIn,  // our handshake and byte counting over the line itself (simulator, CI)
};
const char* PppBackendName(PppBackend backend);

class DialService {
  public:
    virtual ~DialService() = default;

    // The backend in use (never Automatic once opened).
    virtual PppBackend Backend() const = 0;

    virtual std::vector<DialUpDevice> EnumDevices() const = 0;

    // Phonebook: 0 or an error of ras_errors.h (183 when the entry exists on
    // create, 623 when it is missing, 123 for an invalid name).
    virtual uint32_t ValidateEntryName(const std::string& name) const = 0;
    virtual uint32_t CreateEntry(const PhonebookEntry& entry) = 0;
    virtual uint32_t GetEntry(const std::string& name, PhonebookEntry& out) const = 0;
    virtual uint32_t SetEntry(const PhonebookEntry& entry) = 0;
    virtual uint32_t DeleteEntry(const std::string& name) = 0;

    // The account kept with an entry, in the owner-only credentials file.
    virtual uint32_t GetDialParams(const std::string& entryName, DialParams& out) const = 0;
    virtual uint32_t SetDialParams(const DialParams& params) = 0;

    // Starts a dial and returns at once: 0 and the new handle, or an error
    // (623 no entry, 608 no device, 633 port busy...). The progress comes
    // through `notifier` and GetConnectStatus. Empty request fields take the
    // entry's number and the stored account.
    virtual uint32_t Dial(const DialRequest& request, DialNotifier notifier,
                          ConnectionHandle& handle) = 0;

    // Every live connection of every process on this machine root.
    virtual std::vector<ActiveConnection> EnumConnections() const = 0;
    // 601 for a handle that is not (or no longer) a connection.
    virtual uint32_t GetConnectStatus(ConnectionHandle handle, ConnectionStatus& out) const = 0;
    virtual uint32_t GetConnectionStatistics(ConnectionHandle handle,
                                             ConnectionStatistics& out) const = 0;
    virtual uint32_t ClearConnectionStatistics(ConnectionHandle handle) = 0;
    // Ends the connection (ours: at once, waiting for the line and pppd to
    // end; another process's: asks its owner and waits a bounded time).
    virtual uint32_t HangUp(ConnectionHandle handle) = 0;
};

// The service on a machine root with the backend asked for (Automatic picks
// as described above and logs the choice).
std::unique_ptr<DialService> OpenDialService(const platform::MachineRoot& root,
                                             PppBackend backend = PppBackend::Automatic);

}  // namespace ras
