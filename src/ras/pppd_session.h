// The pppd backend's process: pppd started on the tty that answered
// CONNECT, its log read from a pipe to learn the interface and when IP is
// up, its counters read from the interface, and its end awaited. The
// account goes through an owner-only options file in an owner-only folder,
// removed as soon as pppd is done with it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ras {

// What one line of pppd's log tells.
struct PppdLogEvent {
    enum Kind { None, Interface, IpUp, Terminated } kind = None;
    std::string value;  // the interface ("ppp0") or the local address
};
PppdLogEvent ParsePppdLogLine(std::string_view line);

// The error a pppd exit status stands for, given whether IP was up.
uint32_t PppdExitError(int exitStatus, bool wasUp);

// pppd as installed here, or nothing.
std::optional<std::filesystem::path> FindPppd();
// The kernel offers PPP and pppd is installed.
bool PppdUsable();

// The interface's counters from /sys/class/net/<ifname>/statistics.
bool ReadInterfaceCounters(const std::string& interfaceName, uint64_t& sent, uint64_t& received);

class PppdSession {
  public:
    ~PppdSession();

    // Starts pppd; false with the error (kPppNoProtocols when it cannot start).
    uint32_t Start(const std::filesystem::path& pppd, const std::filesystem::path& tty,
                   uint32_t entryOptions, const std::filesystem::path& privateDir,
                   std::string_view userName, std::string_view password);
    // Reads pppd's log for up to `timeoutMs`. Returns false once pppd has
    // ended (ExitError then tells why).
    bool Pump(int timeoutMs);
    bool IpUp() const { return ipUp_; }
    const std::string& Interface() const { return interface_; }
    uint32_t ExitError() const { return exitError_; }
    // SIGTERM, its exit awaited (SIGKILL after `graceMs`).
    void Stop(int graceMs = 5000);

  private:
    void Reap(int status);
    void RemoveOptionsFile();

    pid_t pid_ = -1;
    int logFd_ = -1;
    std::string partial_;
    std::filesystem::path optionsFile_;
    std::string interface_;
    bool ipUp_ = false;
    uint32_t exitError_ = 0;
};

}  // namespace ras
