// An in-memory dial-up service for the client's and the thread's tests: the
// test lists the devices, scripts how a dial goes, sets a connection's
// counters, adds connections of "other programs" and hides connections from
// the enumeration. Every call is recorded; all of it under one lock, as the
// real service is called from several threads.
#pragma once

#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ras/dial_service.h"
#include "ras/ras_errors.h"
#include "ras/ras_states.h"

namespace dialuptest {

// Holds phonebook entries and accounts keyed by name and live connections keyed by handle, all
// behind mutex_. Dial turns the current script into a connection, and the test's setters and
// readers work on those same maps, so a test can steer and inspect a client that runs on another
// thread.
class FakeDialService : public ras::DialService {
  public:
    // One notification of a dial.
    struct Step {
        // Passed to the notifier as its first argument, and the last step's value becomes the
        // connection's state.
        uint32_t state = 0;
        // A non-zero error in the last step means Dial keeps no connection. A non-zero error in an
        // earlier step only reaches the notifier.
        uint32_t error = 0;
        uint32_t extended = 0;
    };

    // A new service lists one device of type "modem". SetDevices replaces the whole list rather
    // than adding to it.
    FakeDialService() { devices_.push_back({"modem", "Velmora HSDPA USB Modem", "COM4"}); }

    // --- What the test sets ------------------------------------------------
    void SetDevices(std::vector<ras::DialUpDevice> devices) {
        std::lock_guard lock(mutex_);
        devices_ = std::move(devices);
    }
    // How the next dials go: their notifications in order. The connection
    // rests in the last step's state (a dial ending in an error is gone).
    void ScriptDial(std::vector<Step> steps) {
        std::lock_guard lock(mutex_);
        // The script stays until it is replaced, and each Dial copies it, so the same steps play
        // for every later dial.
        script_ = std::move(steps);
    }
    // Dial refuses to start with this error (0: starts).
    void FailDialStart(uint32_t error) {
        std::lock_guard lock(mutex_);
        // Dial checks this before it looks up the entry, so the error wins even for an unknown
        // entry name. The dial is still counted and its request recorded.
        dialStartError_ = error;
    }
    // Moves a connection on (a dial waiting in "authenticate" connects).
    void SetState(ras::ConnectionHandle handle, uint32_t state) {
        std::lock_guard lock(mutex_);
        // An unknown handle, for instance one already hung up, is ignored without an error.
        if (auto it = connections_.find(handle); it != connections_.end()) it->second.state = state;
    }
    void SetTraffic(ras::ConnectionHandle handle, uint32_t sent, uint32_t received,
                    uint32_t durationMs) {
        std::lock_guard lock(mutex_);
        // ClearConnectionStatistics later zeroes the two byte counts but leaves durationMs as set
        // here.
        if (auto it = connections_.find(handle); it != connections_.end()) {
            it->second.bytesSent = sent;
            it->second.bytesReceived = received;
            it->second.durationMs = durationMs;
        }
    }
    // A connection another program made; its handle.
    ras::ConnectionHandle AddForeignConnection(const std::string& entry,
                                               const std::string& device) {
        std::lock_guard lock(mutex_);
        ras::ActiveConnection c;
        // Uses the same counter as Dial, so foreign and dialled handles never collide and rise in
        // creation order.
        c.handle = nextHandle_++;
        // One above this process's id, so it differs from the ownerPid that Dial stores.
        c.ownerPid = ::getpid() + 1;
        c.entryName = entry;
        c.deviceType = "modem";
        c.deviceName = device;
        c.state = ras::kConnected;
        connections_[c.handle] = c;
        return c.handle;
    }
    // The next `calls` enumerations leave every connection out (-1: all of
    // them from now on); the connections themselves stay.
    void HideFromEnum(int calls) {
        std::lock_guard lock(mutex_);
        // EnumConnections only counts positive values down. Any negative value, not just -1,
        // therefore hides connections for good, and 0 stops the hiding.
        hiddenEnums_ = calls;
    }

    // --- What the test reads -------------------------------------------------
    int DialCount() const { return Locked(dials_); }
    int HiddenEnumsServed() const { return Locked(hiddenServed_); }
    int EnumCount() const { return Locked(enumCount_); }
    // Has one handle per HangUp call, in call order, including repeats and handles that were not
    // connected.
    std::vector<ras::ConnectionHandle> HungUp() const {
        std::lock_guard lock(mutex_);
        return hungUp_;
    }
    // Enumerations made before the first hang-up.
    int EnumsBeforeHangUp() const { return Locked(enumsBeforeHangUp_); }
    // Hidden enumerations served before the first hang-up.
    int HiddenBeforeHangUp() const { return Locked(hiddenBeforeHangUp_); }
    // Set even when the script's last step fails and no connection is kept. It stays 0 until a
    // dial gets past the start error and entry checks.
    ras::ConnectionHandle LastDialled() const {
        std::lock_guard lock(mutex_);
        return lastDialled_;
    }
    ras::DialRequest LastRequest() const {
        std::lock_guard lock(mutex_);
        return lastRequest_;
    }
    // Returns a copy taken under the lock, so the test can read while a client thread is still
    // writing.
    std::map<std::string, ras::PhonebookEntry> Entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    std::map<std::string, ras::DialParams> Accounts() const {
        std::lock_guard lock(mutex_);
        return accounts_;
    }
    // Overwrites unconditionally, unlike CreateEntry, which refuses an existing name, and
    // SetEntry, which needs one.
    void PutEntry(const ras::PhonebookEntry& entry) {
        std::lock_guard lock(mutex_);
        entries_[entry.name] = entry;
    }
    bool Connected(ras::ConnectionHandle handle) const {
        std::lock_guard lock(mutex_);
        return connections_.count(handle) != 0;
    }

    // --- The service ---------------------------------------------------------
    ras::PppBackend Backend() const override { return ras::PppBackend::LineStandIn; }
    std::vector<ras::DialUpDevice> EnumDevices() const override {
        std::lock_guard lock(mutex_);
        return devices_;
    }
    // Takes no lock because it reads no state. An empty name or one containing '[' (e.g. "[bad]")
    // is refused.
    uint32_t ValidateEntryName(const std::string& name) const override {
        return name.empty() || name.find('[') != std::string::npos ? ras::kInvalidName
                                                                   : ras::kSuccess;
    }
    uint32_t CreateEntry(const ras::PhonebookEntry& entry) override {
        std::lock_guard lock(mutex_);
        if (entries_.count(entry.name)) return ras::kAlreadyExists;
        entries_[entry.name] = entry;
        return ras::kSuccess;
    }
    uint32_t GetEntry(const std::string& name, ras::PhonebookEntry& out) const override {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(name);
        if (it == entries_.end()) return ras::kCannotFindEntry;
        out = it->second;
        return ras::kSuccess;
    }
    uint32_t SetEntry(const ras::PhonebookEntry& entry) override {
        std::lock_guard lock(mutex_);
        if (!entries_.count(entry.name)) return ras::kCannotFindEntry;
        entries_[entry.name] = entry;
        return ras::kSuccess;
    }
    uint32_t DeleteEntry(const std::string& name) override {
        std::lock_guard lock(mutex_);
        // erase returns how many were removed (0 or 1), which picks the result code.
        return entries_.erase(name) ? ras::kSuccess : ras::kCannotFindEntry;
    }
    uint32_t GetDialParams(const std::string& entryName, ras::DialParams& out) const override {
        std::lock_guard lock(mutex_);
        auto it = accounts_.find(entryName);
        if (it == accounts_.end()) return ras::kCannotFindEntry;
        out = it->second;
        return ras::kSuccess;
    }
    // Always succeeds and creates or replaces the account, whether or not a phonebook entry of
    // that name exists.
    uint32_t SetDialParams(const ras::DialParams& params) override {
        std::lock_guard lock(mutex_);
        accounts_[params.entryName] = params;
        return ras::kSuccess;
    }
    // All bookkeeping happens under the lock, and the notifications run only after it is released.
    // The mutex is not recursive, so a notifier that calls back into the service would otherwise
    // deadlock.
    uint32_t Dial(const ras::DialRequest& request, ras::DialNotifier notifier,
                  ras::ConnectionHandle& handle) override {
        std::vector<Step> steps;
        {
            std::lock_guard lock(mutex_);
            ++dials_;
            lastRequest_ = request;
            // Returns before a handle is taken, so the caller's handle is left untouched.
            if (dialStartError_ != 0) return dialStartError_;
            if (!entries_.count(request.entryName)) return ras::kCannotFindEntry;
            steps = script_;
            ras::ActiveConnection c;
            c.handle = nextHandle_++;
            c.ownerPid = ::getpid();
            c.entryName = request.entryName;
            c.deviceType = "modem";
            c.deviceName = entries_[request.entryName].deviceName;
            // An empty script leaves the connection in kOpenPort. With the default script the
            // state is kConnected, the last step's state.
            c.state = steps.empty() ? ras::kOpenPort : steps.back().state;
            handle = lastDialled_ = c.handle;
            // A failed dial still hands out a handle and sets lastDialled_, but Connected on that
            // handle is false and status calls return kInvalidHandle.
            const bool failed = !steps.empty() && steps.back().error != 0;
            if (!failed) connections_[c.handle] = c;
        }
        // Notifications run synchronously on the caller's thread, in script order, before Dial
        // returns.
        for (const Step& step : steps) notifier(step.state, step.error, step.extended);
        return ras::kSuccess;
    }
    std::vector<ras::ActiveConnection> EnumConnections() const override {
        std::lock_guard lock(mutex_);
        ++enumCount_;
        // Counts hidden enumerations too, as long as no HangUp has been recorded.
        if (hungUp_.empty()) ++enumsBeforeHangUp_;
        if (hiddenEnums_ != 0) {
            if (hiddenEnums_ > 0) --hiddenEnums_;
            ++hiddenServed_;
            if (hungUp_.empty()) ++hiddenBeforeHangUp_;
            // An empty result only; the connections stay in connections_ and still answer status
            // and statistics calls.
            return {};
        }
        std::vector<ras::ActiveConnection> all;
        // std::map iterates in ascending handle order, so later-created connections come last.
        for (const auto& [handle, c] : connections_) all.push_back(c);
        return all;
    }
    uint32_t GetConnectStatus(ras::ConnectionHandle handle,
                              ras::ConnectionStatus& out) const override {
        std::lock_guard lock(mutex_);
        auto it = connections_.find(handle);
        if (it == connections_.end()) return ras::kInvalidHandle;
        out.state = it->second.state;
        out.deviceType = it->second.deviceType;
        out.deviceName = it->second.deviceName;
        return ras::kSuccess;
    }
    uint32_t GetConnectionStatistics(ras::ConnectionHandle handle,
                                     ras::ConnectionStatistics& out) const override {
        std::lock_guard lock(mutex_);
        auto it = connections_.find(handle);
        if (it == connections_.end()) return ras::kInvalidHandle;
        // Fields go in aggregate order: bytes sent, bytes received, duration.
        out = {it->second.bytesSent, it->second.bytesReceived, it->second.durationMs};
        return ras::kSuccess;
    }
    uint32_t ClearConnectionStatistics(ras::ConnectionHandle handle) override {
        std::lock_guard lock(mutex_);
        auto it = connections_.find(handle);
        if (it == connections_.end()) return ras::kInvalidHandle;
        it->second.bytesSent = it->second.bytesReceived = 0;
        return ras::kSuccess;
    }
    uint32_t HangUp(ras::ConnectionHandle handle) override {
        std::lock_guard lock(mutex_);
        // Recorded before the erase, so even a hang-up of an unknown handle ends the "before
        // hang-up" counts in EnumConnections.
        hungUp_.push_back(handle);
        return connections_.erase(handle) ? ras::kSuccess : ras::kInvalidHandle;
    }

  private:
    // Copies one field under the lock for the const readers.
    template <typename T>
    T Locked(const T& value) const {
        std::lock_guard lock(mutex_);
        return value;
    }

    // Mutable so the const readers and EnumConnections can lock it.
    mutable std::mutex mutex_;
    std::vector<ras::DialUpDevice> devices_;
    std::map<std::string, ras::PhonebookEntry> entries_;
    std::map<std::string, ras::DialParams> accounts_;
    std::map<ras::ConnectionHandle, ras::ActiveConnection> connections_;
    // The default script has three steps without errors and ends connected.
    std::vector<Step> script_{{ras::kOpenPort}, {ras::kAuthenticate}, {ras::kConnected}};
    uint32_t dialStartError_ = 0;
    // Handles start at 100, so 0 can mean "none" for lastDialled_ and for clients.
    ras::ConnectionHandle nextHandle_ = 100;
    ras::ConnectionHandle lastDialled_ = 0;
    ras::DialRequest lastRequest_;
    int dials_ = 0;
    // These counters are mutable because EnumConnections is a const override and still counts each
    // call.
    mutable int enumCount_ = 0;
    mutable int enumsBeforeHangUp_ = 0;
    mutable int hiddenEnums_ = 0;
    mutable int hiddenServed_ = 0;
    mutable int hiddenBeforeHangUp_ = 0;
    std::vector<ras::ConnectionHandle> hungUp_;
};

}  // namespace dialuptest
