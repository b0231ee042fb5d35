/*
 * Wraps the dial service for one connection attempt: every method first checks the service pointer
 * and, without it, returns a neutral failure (kInvalidHandle, false or 0). Dial stores the new
 * connection handle in the atomic handle_, which GetStatusText, GetStatistics and HangUp then
 * read, and HangUp clears it again. Without a handle of its own, HangUp falls back to
 * FindConnection. The entry methods read a phonebook entry or its dial parameters, change only the
 * requested fields and write them back. Init sets the statistics flag and Unload clears it; the
 * flag gates both reading statistics and clearing them before a hang-up.
 */
#include "dialup/ras_client.h"

#include "dialup/device_rule.h"
#include "dialup/status_text.h"
#include "log/debug_log.h"
#include "ras/ras_errors.h"
#include "ras/ras_states.h"

namespace dialup {

bool RasClient::Init() {
    // The flag follows the service pointer; once Unload clears it, GetStatistics returns false and
    // HangUp skips clearing statistics even though the service is still there.
    statistics_ = service_ != nullptr;
    return service_ != nullptr;
}

bool RasClient::Unload() {
    statistics_ = false;
    return true;
}

// Counts every device that passes IsModemDevice, but `matches++ == 0` is true only once, so `name`
// gets the first match: with two modem devices it returns 2 and names the first. With no match,
// `name` is left untouched.
int RasClient::FindModemDevice(std::string& name) const {
    if (!service_) return 0;
    int matches = 0;
    for (const ras::DialUpDevice& device : service_->EnumDevices()) {
        if (!IsModemDevice(device.type, device.name)) continue;
        DebugLog(LEVEL_ST, "%s", device.name.c_str());
        if (matches++ == 0) name = device.name;
    }
    return matches;
}

uint32_t RasClient::CreateEntry(const std::string& entryName, const std::string& deviceType,
                                const std::string& deviceName, uint32_t netProtocols,
                                uint32_t framing, const std::string& phoneNumber) {
    if (!service_) return ras::kInvalidHandle;
    // A name the service rejects returns the validator's own code, and nothing is created.
    if (uint32_t invalid = service_->ValidateEntryName(entryName); invalid != ras::kSuccess)
        return invalid;
    ras::PhonebookEntry entry;
    entry.name = entryName;
    entry.deviceType = deviceType;
    entry.deviceName = deviceName;
    entry.phoneNumber = phoneNumber;
    entry.netProtocols = netProtocols;
    entry.framingProtocol = framing;
    return service_->CreateEntry(entry);
}

// Read-modify-write changes only the given bits: options 0x001 with kEntryOptions (0x318) switched
// On become 0x319, and switched Off return to 0x001.
uint32_t RasClient::SetEntryOption(const std::string& entryName, uint32_t bits, OptionSwitch on) {
    if (!service_) return ras::kInvalidHandle;
    ras::PhonebookEntry entry;
    if (service_->GetEntry(entryName, entry) != ras::kSuccess) return ras::kCannotReadEntry;
    if (on == OptionSwitch::On)
        entry.options |= bits;
    else
        entry.options &= ~bits;
    return service_->SetEntry(entry);
}

bool RasClient::UpdateEntryDevice(const std::string& entryName, const std::string& deviceName,
                                  const std::string& phoneNumber) {
    if (!service_) return false;
    ras::PhonebookEntry entry;
    if (uint32_t error = service_->GetEntry(entryName, entry); error != ras::kSuccess) {
        DebugLog(LEVEL_ST, "setusermodem (ret=%ld)", static_cast<long>(error));
        return false;
    }
    // Fields are assigned only when they differ; SetEntry is still called whenever the entry could
    // be read.
    if (entry.deviceName != deviceName) entry.deviceName = deviceName;
    if (entry.phoneNumber != phoneNumber) entry.phoneNumber = phoneNumber;
    return service_->SetEntry(entry) == ras::kSuccess;
}

bool RasClient::SetDialParams(const std::string& entryName, const std::string& userName,
                              const std::string& password) {
    if (!service_) return false;
    ras::DialParams params;
    // An entry without an account yet starts from an empty one.
    if (service_->GetDialParams(entryName, params) != ras::kSuccess) params = {};
    // Set even on the reset path, so empty parameters still name the entry they are written to.
    params.entryName = entryName;
    if (params.userName != userName) params.userName = userName;
    if (params.password != password) params.password = password;
    return service_->SetDialParams(params) == ras::kSuccess;
}

uint32_t RasClient::DeleteEntry(const std::string& entryName) {
    if (!service_) return ras::kInvalidHandle;
    const uint32_t error = service_->DeleteEntry(entryName);
    if (error != ras::kSuccess)
        DebugLog(LEVEL_ST, "RasDeleteEntry failed: Error = %d", static_cast<int>(error));
    else
        DebugLog(LEVEL_ST, "Entry %s deleted successfully", entryName.c_str());
    return error;
}

uint32_t RasClient::Dial(const std::string& entryName, std::shared_ptr<DialErrorRecord> errors,
                         const std::string& phoneNumber, const std::string& userName,
                         const std::string& password, const std::string& domain) {
    if (!service_) return ras::kInvalidHandle;
    ras::DialRequest request{entryName, phoneNumber, userName, password, domain};
    // Zeroed before dialling so that a start that fails leaves no stale handle for GetStatusText
    // or HangUp to use.
    handle_.store(0);
    // A previous dial's error must not show up as this dial's.
    if (errors) errors->Clear();
    ras::ConnectionHandle handle = 0;
    const uint32_t error = service_->Dial(
        request,
        [errors](uint32_t, uint32_t error, uint32_t extended) {
            if (errors) errors->Record(error, extended);
        },
        handle);
    // The handle is stored only when the dial started; on an error it stays 0.
    if (error == ras::kSuccess) handle_.store(handle);
    return error;
}

bool RasClient::GetStatusText(std::string& text, bool& connected) const {
    // Cleared first so every early return reports "not connected"; without a service the dial is
    // also reported as not final.
    connected = false;
    if (!service_) return false;
    ras::ConnectionStatus status;
    const uint32_t error = service_->GetConnectStatus(handle_.load(), status);
    if (error != ras::kSuccess) {
        // The connection is gone (hung up elsewhere, or its dial failed
        // without a notification): waiting for a final state would wait for
        // ever.
        LogRasError(error);
        text = StatusTextFor(ras::kDisconnectedState).text;
        return true;
    }
    // A state above 21, other than the two final ones, leaves `text` unchanged. A state up to 21
    // without a text of its own (for example 7) sets it empty.
    const StatusText shown = StatusTextFor(status.state);
    if (shown.known) text = shown.text;
    connected = shown.connected;
    return shown.final;
}

uint32_t RasClient::GetErrorText(uint32_t error, uint32_t extendedError, std::string& text) const {
    return ras::GetErrorText(error, extendedError, text);
}

bool RasClient::FindConnection(const std::string& entryName, ras::ConnectionHandle& handle) const {
    if (!service_) return false;
    bool found = false;
    // Every match overwrites `handle`, so the last matching connection wins; with no match
    // `handle` keeps its old value.
    for (const ras::ActiveConnection& connection : service_->EnumConnections()) {
        if (!IsOurConnection(connection.entryName, connection.deviceName, entryName)) continue;
        handle = connection.handle;
        found = true;
    }
    return found;
}

bool RasClient::GetStatistics(ras::ConnectionStatistics& out) const {
    // Loaded once so the zero check and the query use the same handle even if another thread
    // clears it in between.
    const ras::ConnectionHandle handle = handle_.load();
    if (!service_ || !statistics_ || handle == 0) return false;
    return service_->GetConnectionStatistics(handle, out) == ras::kSuccess;
}

bool RasClient::HangUp(const std::string& entryName) {
    if (!service_) return false;
    ras::ConnectionHandle handle = handle_.load();
    if (handle != 0) {
        // The fail message is also logged when statistics are not available at all.
        if (statistics_ && service_->ClearConnectionStatistics(handle) == ras::kSuccess)
            DebugLog(LEVEL_ST, "Clear ConnectionStatistic Success !!");
        else
            DebugLog(LEVEL_ST, "Clear ConnectionStatistic Fail !!");
        const uint32_t error = service_->HangUp(handle);
        // Cleared whatever the hang-up returned, so the client no longer treats the connection as
        // its own.
        handle_.store(0);
        return error == ras::kSuccess;
    }
    // Without a handle of its own: a connection that another program made
    // on the entry or on the modem.
    if (!FindConnection(entryName, handle)) return false;
    // The found handle is hung up without being stored in handle_.
    return service_->HangUp(handle) == ras::kSuccess;
}

void RasClient::LogRasError(uint32_t error) const {
    // When no text exists for the code, the log shows kNoErrorString instead of the original
    // error.
    if (std::optional<std::string> text = ras::ErrorText(error))
        DebugLog(LEVEL_ST, "Error %d: %s\n", static_cast<int>(error), text->c_str());
    else
        DebugLog(LEVEL_ST, "RasGetErrorString failed, Return Value: %d\n",
                 static_cast<int>(ras::kNoErrorString));
}

}  // namespace dialup
