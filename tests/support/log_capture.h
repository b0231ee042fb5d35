// Turns the log on for every level while it lives, keeps the lines it gets,
// and puts the log's state (and any previous sink) back afterwards.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "log/debug_log.h"

namespace testsupport {

class LogCapture : public zlog::LineSink {
  public:
    LogCapture() {
        zlog::LogState& s = zlog::State();
        visible_ = s.screenVisible.load();
        suspended_ = s.writingSuspended.load();
        mask_ = s.levelMask.load();
        previousSink_ = s.sink.load();
        if (previousSink_ != nullptr) zlog::UninstallSink(previousSink_);
        zlog::InstallSink(this);
        s.levelMask.store(0xFFFFFFFFu);
        s.writingSuspended.store(0);
        s.screenVisible.store(true);
    }
    ~LogCapture() override {
        zlog::LogState& s = zlog::State();
        s.screenVisible.store(visible_);
        s.writingSuspended.store(suspended_);
        s.levelMask.store(mask_);
        zlog::UninstallSink(this);
        if (previousSink_ != nullptr) zlog::InstallSink(previousSink_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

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
    bool Has(const std::string& text) const { return Find(text) >= 0; }
    // The full line whose message is `message` at `level`, or "".
    std::string Find(uint32_t level, const std::string& message) const {
        std::lock_guard lock(mutex_);
        const std::string label = zlog::LevelLabel(level);
        for (const std::string& line : lines_)
            if (line.find(label) != std::string::npos && line.size() >= message.size() &&
                line.compare(line.size() - message.size(), message.size(), message) == 0)
                return line;
        return "";
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    bool visible_ = false;
    int32_t suspended_ = 1;
    uint32_t mask_ = 0;
    zlog::LineSink* previousSink_ = nullptr;
};

}  // namespace testsupport
