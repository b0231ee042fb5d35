// Cost of one DebugLog call on the worker's polling path: dropped while the
// screen is hidden, dropped by the level mask, and fully written to a sink
// that discards the line.
#include <benchmark/benchmark.h>

#include "log/debug_log.h"

namespace {

class DiscardingSink : public zlog::LineSink {
  public:
    void AddLine(std::string line) override { benchmark::DoNotOptimize(line.data()); }
};

// Puts the log state the benchmark needs in place and restores it after.
class LogStateScope {
  public:
    LogStateScope(bool visible, uint32_t mask, zlog::LineSink* sink) {
        zlog::LogState& s = zlog::State();
        s.screenVisible.store(visible);
        s.writingSuspended.store(0);
        s.levelMask.store(mask);
        zlog::InstallSink(sink);
        sink_ = sink;
    }
    ~LogStateScope() {
        zlog::UninstallSink(sink_);
        zlog::State().screenVisible.store(false);
        zlog::SuspendWriting();
        zlog::SetLevelMask(0);
    }

  private:
    zlog::LineSink* sink_;
};

void BM_DebugLogScreenHidden(benchmark::State& state) {
    DiscardingSink sink;
    LogStateScope scope(false, 0xFFFFFFFFu, &sink);
    int i = 0;
    for (auto _ : state) DebugLog(LEVEL_DM, "main %s %d", "DM_STATUS", i++);
}
BENCHMARK(BM_DebugLogScreenHidden);

void BM_DebugLogLevelMasked(benchmark::State& state) {
    DiscardingSink sink;
    LogStateScope scope(true, LEVEL_ERR, &sink);
    int i = 0;
    for (auto _ : state) DebugLog(LEVEL_STU, "status %d rssi %d", i++, -73);
}
BENCHMARK(BM_DebugLogLevelMasked);

void BM_DebugLogLineWritten(benchmark::State& state) {
    DiscardingSink sink;
    LogStateScope scope(true, 0xFFFFFFFFu, &sink);
    int i = 0;
    for (auto _ : state) DebugLog(LEVEL_DM, "main %s %d 0x%02X", "DM_STATUS", i++, 0x7E);
}
BENCHMARK(BM_DebugLogLineWritten);

}  // namespace
