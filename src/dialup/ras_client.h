// The dial-up client: finds the modem among the dial-up devices, keeps the
// phonebook entry and its account, dials, reports a dial's progress as
// status texts, finds existing connections, reads and clears their
// statistics and hangs up. One object per connection attempt; the dial-up
// thread replaces it with a fresh one after every connection.
//
// Every call is safe from any thread: the service is, and the connection
// handle is the object's only state.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "dialup/dial_error_record.h"
#include "ras/dial_service.h"

namespace dialup {

// The entry's option bits set after creation: software compression, modem
// lights, remote default gateway, IP header compression.
inline constexpr uint32_t kEntryOptions = 0x318;
inline constexpr uint32_t kNetProtocolTcpIp = 4;
inline constexpr uint32_t kFramingPpp = 1;
inline constexpr const char* kModemDeviceType = "modem";

enum class OptionSwitch { Off, On };

class RasClient {
  public:
    // `service` may be null: Init then fails and the program runs without
    // the Internet function.
    explicit RasClient(ras::DialService* service) : service_(service) {}

    // True when the dial-up service is there. Statistics are available with it.
    bool Init();
    bool Unload();
    bool StatisticsAvailable() const { return statistics_; }

    // How many dial-up devices are the modem; the first one's name in `name`.
    int FindModemDevice(std::string& name) const;

    // 0, kAlreadyExists (the existing entry is left untouched), or the error.
    uint32_t CreateEntry(const std::string& entryName, const std::string& deviceType,
                         const std::string& deviceName, uint32_t netProtocols, uint32_t framing,
                         const std::string& phoneNumber);
    // kCannotReadEntry when the entry does not exist.
    uint32_t SetEntryOption(const std::string& entryName, uint32_t bits, OptionSwitch on);
    bool UpdateEntryDevice(const std::string& entryName, const std::string& deviceName,
                           const std::string& phoneNumber);
    bool SetDialParams(const std::string& entryName, const std::string& userName,
                       const std::string& password);
    uint32_t DeleteEntry(const std::string& entryName);

    // Starts a dial; the first error the notifier reports lands in
    // `errors`, which is cleared first. The record is shared so that a
    // late notification never outlives it. 0 when the dial started.
    uint32_t Dial(const std::string& entryName, std::shared_ptr<DialErrorRecord> errors,
                  const std::string& phoneNumber, const std::string& userName,
                  const std::string& password, const std::string& domain);

    // The dial's progress text (left unchanged for states without one) and
    // whether it is connected. True once the dial reached a final state. A
    // connection that cannot be queried any more counts as dropped.
    bool GetStatusText(std::string& text, bool& connected) const;
    uint32_t GetErrorText(uint32_t error, uint32_t extendedError, std::string& text) const;

    // The last active connection on the entry or on the modem.
    bool FindConnection(const std::string& entryName, ras::ConnectionHandle& handle) const;
    bool GetStatistics(ras::ConnectionStatistics& out) const;
    bool HangUp(const std::string& entryName);
    void LogRasError(uint32_t error) const;

    ras::ConnectionHandle Handle() const { return handle_.load(); }
    // A found connection becomes this client's.
    void Adopt(ras::ConnectionHandle handle) { handle_.store(handle); }
    void ClearHandle() { handle_.store(0); }

  private:
    ras::DialService* service_;
    bool statistics_ = false;
    std::atomic<ras::ConnectionHandle> handle_{0};
};

}  // namespace dialup
