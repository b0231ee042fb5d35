/*
 * Builds and delivers log lines. DebugLogWrite formats the message and prefixes it with the local
 * time, a ten-character level label, the source line and a padded source base name, then passes
 * the result to the one installed sink. Installing and removing a sink are coordinated with
 * writers through the sink pointer and a count of the writers currently using it.
 */
#include "log/debug_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>

#include "log/utf8_cut.h"

namespace zlog {

// constinit fixes the initial values before any code runs, so a call from a static initializer
// sees writing suspended and the screen hidden.
constinit LogState gLogState;

namespace {

constexpr const char* kSumLabel = "LEVEL_SUM ";

struct LabelEntry {
    uint32_t level;
    const char* label;
};

constexpr LabelEntry kLabels[] = {
    {LEVEL_ST, "LEVEL_ST  "},  {LEVEL_ERR, "LEVEL_ERR "},  {LEVEL_RAS, "LEVEL_RAS "},
    {LEVEL_SIM, "LEVEL_SIM "}, {LEVEL_NOTI, "LEVEL_NOTI"}, {LEVEL_SMS, "LEVEL_SMS "},
    {LEVEL_DM, "LEVEL_DM  "},  {LEVEL_PB, "LEVEL_PB  "},   {LEVEL_STU, "LEVEL_STU "},
    {LEVEL_DB, "LEVEL_DB  "},  {LEVEL_COM, "LEVEL_COM "},
};

// Hands the line to the installed sink. The user count brackets the use of
// the sink pointer so UninstallSink can wait until nobody holds the old one.
void HandToSink(std::string line) {
    LogState& s = State();
    s.sinkUsers.fetch_add(1);
    if (LineSink* sink = s.sink.load()) sink->AddLine(std::move(line));
    s.sinkUsers.fetch_sub(1);
}

}  // namespace

void InstallSink(LineSink* sink) {
    State().sink.store(sink);
}

void UninstallSink(LineSink* sink) {
    LogState& s = State();
    LineSink* expected = sink;
    // When a different sink is installed, the exchange leaves it in place, but the wait below
    // still runs.
    s.sink.compare_exchange_strong(expected, nullptr);
    // A writer that loaded the old pointer incremented sinkUsers before that
    // load, so it is seen here until it has left AddLine.
    while (s.sinkUsers.load() != 0) std::this_thread::yield();
}

std::string LocalTimeText(const char* format) {
    const Clock clock = State().clock.load(std::memory_order_relaxed);
    // A clock set in the state replaces time(nullptr).
    const std::time_t now = clock ? clock() : std::time(nullptr);
    std::tm local{};
    char text[64];
    // The result is empty for a null format, a failed local-time conversion, or when strftime
    // produces nothing or needs more than 63 characters.
    if (format == nullptr || localtime_r(&now, &local) == nullptr ||
        std::strftime(text, sizeof text, format, &local) == 0) {
        return {};
    }
    return text;
}

const char* LevelLabel(uint32_t level) {
    for (const LabelEntry& entry : kLabels) {
        // Only an exact value finds its label; LEVEL_ST combined with LEVEL_ERR, for example, gets
        // the sum label.
        if (entry.level == level) return entry.label;
    }
    return kSumLabel;
}

std::string SourceName(const char* sourcePath) {
    if (sourcePath == nullptr) sourcePath = "";
    const char* base = sourcePath;
    for (const char* p = sourcePath; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/') base = p + 1;
    }
    // The base name is capped at 259 characters and then padded; "C:\\src\\a.cpp" becomes "a.cpp"
    // followed by 15 spaces.
    std::string name(base, strnlen(base, kMaxSourceNameChars));
    if (name.size() < kSourceNameWidth) name.append(kSourceNameWidth - name.size(), ' ');
    return name;
}

std::string ComposeLine(const char* timeText, uint32_t level, int sourceLine,
                        const char* sourcePath, const char* message) {
    char line[kMaxLineChars + 1];
    const int written = std::snprintf(line, sizeof line, "%s %s: %5d  %s  %s",
                                      timeText ? timeText : "", LevelLabel(level), sourceLine,
                                      SourceName(sourcePath).c_str(), message ? message : "");
    if (written < 0) return {};
    size_t length = static_cast<size_t>(written);
    // snprintf returns the full untruncated length, so a value above 1024 means the buffer holds a
    // cut line, whose final length Utf8CutLength settles.
    if (length > kMaxLineChars) length = Utf8CutLength(line, kMaxLineChars);
    return std::string(line, length);
}

uint32_t ParseMaskText(const std::string& text) {
    // The conversion of a 32-bit strtol: out-of-range values saturate.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    // The negative limit is one larger, so "-2147483648" survives while "99999999999" stops at
    // 2147483647.
    const int64_t limit = negative ? -int64_t{INT32_MIN} : int64_t{INT32_MAX};
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > limit) value = limit;
    }
    // "-1" becomes 0xFFFFFFFF, a mask with every bit set.
    return static_cast<uint32_t>(static_cast<int32_t>(negative ? -value : value));
}

void DebugLogWrite(uint32_t level, const char* sourcePath, int sourceLine, const char* format,
                   ...) {
    char message[kMaxLineChars + 1];
    message[0] = '\0';
    if (format != nullptr) {
        va_list args;
        va_start(args, format);
        const int written = std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
        if (written < 0) {
            message[0] = '\0';
        } else if (static_cast<size_t>(written) > kMaxLineChars) {
            // The same cut as in ComposeLine, applied to the message alone before it gets its
            // prefix.
            message[Utf8CutLength(message, kMaxLineChars)] = '\0';
        }
    }
    const std::string time = LocalTimeText("%H:%M:%S");
    HandToSink(ComposeLine(time.c_str(), level, sourceLine, sourcePath, message));
}

}  // namespace zlog
