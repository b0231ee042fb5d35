// The levelled diagnostic log. Every part of the program reports through
// DebugLog; a line goes only to the debug screen's list, and only while the
// screen is visible, writing is not suspended and the level passes the mask.
// Those three tests are lock-free reads done before any formatting, so a
// masked call costs a few nanoseconds.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>

#include "log/log_levels.h"

namespace zlog {

inline constexpr size_t kMaxLineChars = 1024;
inline constexpr size_t kSourceNameWidth = 20;
// The source name field holds at most this many characters of the base name.
inline constexpr size_t kMaxSourceNameChars = 259;

// Receives finished lines. Called on the logging thread: an implementation
// must hand the line over (queue, post) and never wait for another thread.
class LineSink {
  public:
    virtual ~LineSink() = default;
    virtual void AddLine(std::string line) = 0;
};

// Returns "now"; replaceable so tests get a fixed time of day.
using Clock = std::time_t (*)();

// The debug screen's state that DebugLog reads. One instance for the program.
struct LogState {
    std::atomic<bool> screenVisible{false};
    std::atomic<int32_t> writingSuspended{1};
    std::atomic<uint32_t> levelMask{0};
    std::atomic<LineSink*> sink{nullptr};
    // Writers between loading `sink` and returning from AddLine; lets
    // UninstallSink wait until no thread still uses the old sink.
    std::atomic<int> sinkUsers{0};
    // nullptr: the system clock.
    std::atomic<Clock> clock{nullptr};
};

extern constinit LogState gLogState;

inline LogState& State() {
    return gLogState;
}

// Control operations of the rest of the program.
inline void SetLevelMask(uint32_t mask) {
    State().levelMask.store(mask);
}
inline void SuspendWriting() {
    State().writingSuspended.store(1);
}
inline void ResumeWriting() {
    State().writingSuspended.store(0);
}

// Makes `sink` receive every written line.
void InstallSink(LineSink* sink);

// Removes `sink` if it is the installed one and returns once no other thread
// is still handing a line to it, so the caller may destroy it afterwards.
// Must not be called from inside LineSink::AddLine.
void UninstallSink(LineSink* sink);

// Local time of the log's clock in strftime format ("%H:%M:%S").
std::string LocalTimeText(const char* format);

// The ten-character label of an exact level value ("LEVEL_SUM " for
// combinations, 0 and unknown bits).
const char* LevelLabel(uint32_t level);

// The base name after the last '\\' or '/', padded with spaces to 20
// characters (a longer name stays whole).
std::string SourceName(const char* sourcePath);

// "%H:%M:%S LABEL: %5d  <source>  <message>", cut at 1024 characters.
std::string ComposeLine(const char* timeText, uint32_t level, int sourceLine,
                        const char* sourcePath, const char* message);

// The decimal conversion of the screen's "SET": leading white space and a
// sign accepted, stops at the first non-digit, no digits gives 0.
uint32_t ParseMaskText(const std::string& text);

// Formats and writes one line; see the file comment for when it is dropped.
void DebugLogWrite(uint32_t level, const char* sourcePath, int sourceLine, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

inline bool Passes(uint32_t level) {
    LogState& s = State();
    return s.screenVisible.load(std::memory_order_relaxed) &&
           s.writingSuspended.load(std::memory_order_relaxed) != 1 &&
           (level & s.levelMask.load(std::memory_order_relaxed)) != 0;
}

}  // namespace zlog

// The one logging call: DebugLog(LEVEL_DM, "main %s", name).
#define DebugLog(level, ...)                                                    \
    do {                                                                        \
        const ::std::uint32_t zlogLevel_ = static_cast<::std::uint32_t>(level); \
        if (::zlog::Passes(zlogLevel_))                                         \
            ::zlog::DebugLogWrite(zlogLevel_, __FILE__, __LINE__, __VA_ARGS__); \
    } while (0)
