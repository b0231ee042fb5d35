// Which commands the diagnostic port received, in order of arrival: tests
// check the sequence a program sent, benchmarks count one command's rate.
// Only the newest requests are kept, so a simulator that runs for days does
// not grow; the totals per command are kept whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <span>
#include <vector>

namespace zsim {

struct DiagCommand {
    uint8_t family = 0;
    uint16_t subCommand = 0;  // 0 for a packet too short to carry one

    friend bool operator==(const DiagCommand&, const DiagCommand&) = default;
};

class DiagRequestLog {
  public:
    static constexpr size_t kKeptRequests = 4096;

    // A packet with a good FCS (family first, sub-command little-endian).
    void Record(std::span<const uint8_t> packet) {
        if (packet.empty()) return;
        DiagCommand command{packet[0], 0};
        if (packet.size() >= 3)
            command.subCommand = static_cast<uint16_t>(packet[1] | (packet[2] << 8));
        std::lock_guard lock(mutex_);
        if (recent_.size() == kKeptRequests) recent_.pop_front();
        recent_.push_back(command);
        ++totals_[Key(command)];
    }

    // The newest requests, oldest first.
    std::vector<DiagCommand> Recent() const {
        std::lock_guard lock(mutex_);
        return {recent_.begin(), recent_.end()};
    }

    // How many requests of this command arrived since the simulator was made.
    uint64_t CountOf(uint8_t family, uint16_t subCommand) const {
        std::lock_guard lock(mutex_);
        auto it = totals_.find(Key({family, subCommand}));
        return it == totals_.end() ? 0 : it->second;
    }

  private:
    static uint32_t Key(const DiagCommand& command) {
        return (uint32_t{command.family} << 16) | command.subCommand;
    }

    mutable std::mutex mutex_;
    std::deque<DiagCommand> recent_;
    std::map<uint32_t, uint64_t> totals_;
};

}  // namespace zsim
