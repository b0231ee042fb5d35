// Throughput of the diagnostic frame codec, also shown as a multiple of what
// a 115200-baud line carries (11,520 bytes per second with 8N1 framing).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "link/frame_codec.h"

namespace {

constexpr double kLineBytesPerSecond = 115200.0 / 10.0;

std::vector<uint8_t> RandomPacket(size_t length) {
    std::mt19937 rng(static_cast<uint32_t>(length));
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<uint8_t> packet(length);
    for (uint8_t& b : packet) b = static_cast<uint8_t>(byte(rng));
    return packet;
}

void ReportThroughput(benchmark::State& state, size_t bytesPerIteration) {
    const double bytes = static_cast<double>(state.iterations()) * bytesPerIteration;
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["bytes_per_second"] = benchmark::Counter(bytes, benchmark::Counter::kIsRate);
    // A rate of (bytes / line rate) is the multiple of the line; the tool
    // prints it with a "/s" suffix.
    state.counters["x_115200_line"] =
        benchmark::Counter(bytes / kLineBytesPerSecond, benchmark::Counter::kIsRate);
}

void BM_BuildFrame(benchmark::State& state) {
    const std::vector<uint8_t> packet = RandomPacket(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> frame(zlink::kFrameBufferSize);
    for (auto _ : state) {
        size_t n = zlink::BuildFrame(packet.data(), packet.size(), frame.data(), frame.size());
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    ReportThroughput(state, packet.size());
}

void BM_ParseFrame(benchmark::State& state) {
    const std::vector<uint8_t> packet = RandomPacket(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> frame(zlink::kFrameBufferSize);
    frame.resize(zlink::BuildFrame(packet.data(), packet.size(), frame.data(), frame.size()));
    if (frame.empty()) {
        state.SkipWithError("packet does not fit a frame");
        return;
    }
    std::vector<uint8_t> payload(zlink::kFrameBufferSize);
    for (auto _ : state) {
        zlink::ParsedFrame parsed =
            zlink::ParseFrame(frame.data(), frame.size() - 1, payload.data(), payload.size());
        benchmark::DoNotOptimize(parsed);
        benchmark::ClobberMemory();
    }
    ReportThroughput(state, frame.size());
}

// What one exchange costs the codec: the packet framed, then parsed back
// (throughput counted in packet bytes).
void BM_BuildAndParse(benchmark::State& state) {
    const std::vector<uint8_t> packet = RandomPacket(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> frame(zlink::kFrameBufferSize);
    std::vector<uint8_t> payload(zlink::kFrameBufferSize);
    for (auto _ : state) {
        const size_t n =
            zlink::BuildFrame(packet.data(), packet.size(), frame.data(), frame.size());
        zlink::ParsedFrame parsed =
            zlink::ParseFrame(frame.data(), n - 1, payload.data(), payload.size());
        benchmark::DoNotOptimize(parsed);
        benchmark::ClobberMemory();
    }
    ReportThroughput(state, packet.size());
}

// Packet sizes: a status request, a typical reply, the worker's largest
// reply buffer, and close to the frame buffer's limit.
BENCHMARK(BM_BuildFrame)->Arg(3)->Arg(64)->Arg(1605)->Arg(4000);
BENCHMARK(BM_ParseFrame)->Arg(3)->Arg(64)->Arg(1605)->Arg(4000);
BENCHMARK(BM_BuildAndParse)->Arg(3)->Arg(64)->Arg(1605)->Arg(4000);

}  // namespace
