// Small helpers shared by the serial port and transaction tests.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/comm_port.h"
#include "log/debug_log.h"

namespace linktest {

// Waits (up to a generous bound) for `condition`.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Sets a port up the way the program does for the diagnostic interface.
inline void PrepareDiagPort(zlink::CCommPort& port, int comNumber, uint8_t eventCharacter = 0x7E) {
    port.SetEventMask(zlink::kEventCharacterReceived);
    port.SetPortNumber(comNumber);
    port.SetBaudRate(115200);
    port.ConfigureLine(eventCharacter, 115200, 8, 0, 0);
}

// Turns the log on for every level and keeps the lines while it lives.
class LogCapture : public zlog::LineSink {
  public:
    LogCapture() {
        zlog::InstallSink(this);
        zlog::SetLevelMask(0xFFFFFFFFu);
        zlog::ResumeWriting();
        zlog::State().screenVisible.store(true);
    }
    ~LogCapture() override {
        zlog::State().screenVisible.store(false);
        zlog::SuspendWriting();
        zlog::SetLevelMask(0);
        zlog::UninstallSink(this);
    }
    void AddLine(std::string line) override {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
    }
    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Index of the first line containing `text`, or -1.
    int Find(const std::string& text) const {
        std::lock_guard lock(mutex_);
        for (size_t i = 0; i < lines_.size(); ++i)
            if (lines_[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace linktest
