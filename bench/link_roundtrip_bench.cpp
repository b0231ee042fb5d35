// Round trip of one status exchange (0xCF 0x0001) through the program's own
// serial port object against the in-process modem simulator, set beside the
// time its request and reply frames would take on a 115200-baud line
// (10 bits per byte with 8N1 framing). A ratio well below 1 means the link's
// own overhead (monitor thread, wake-ups, framing) hides behind the line.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "link/comm_port.h"
#include "link/frame_codec.h"
#include "modem_simulator.h"
#include "scratch_root.h"

namespace {

constexpr double kLineBitsPerSecond = 115200.0;
constexpr double kBitsPerByte = 10.0;
constexpr uint32_t kTransactTimeoutMs = 3000;
constexpr uint8_t kStatusRequest[] = {0xCF, 0x01, 0x00};

// Bytes of the frame a packet goes out as (escapes, FCS and flag included).
size_t FrameBytes(const uint8_t* packet, size_t length) {
    std::vector<uint8_t> frame(zlink::kFrameBufferSize);
    return zlink::BuildFrame(packet, length, frame.data(), frame.size());
}

double Median(std::vector<double> samples) {
    const size_t middle = samples.size() / 2;
    std::nth_element(samples.begin(), samples.begin() + middle, samples.end());
    if (samples.size() % 2 == 1) return samples[middle];
    const double upper = samples[middle];
    return (*std::max_element(samples.begin(), samples.begin() + middle) + upper) / 2.0;
}

void BM_StatusRoundTrip(benchmark::State& state) {
    ScratchRoot root;
    zsim::ModemSimulator simulator(*zsim::ProductModelFor(zsim::kDefaultProduct),
                                   zsim::ControlChannel::Disabled);
    std::string error;
    if (root.Path().empty() || !simulator.Start(root.Root(), error)) {
        state.SkipWithError(("the simulator did not start: " + error).c_str());
        return;
    }
    zlink::CCommPort port;
    port.SetEventMask(zlink::kEventCharacterReceived);
    port.SetPortNumber(
        (*simulator.ComNumbers())[static_cast<size_t>(zsim::UsbInterface::Diagnostic)]);
    port.ConfigureLine(zlink::kFrameFlag, 115200, 8, 0, 0);
    if (!port.OpenPort()) {
        state.SkipWithError("the diagnostic port did not open");
        return;
    }

    std::vector<uint8_t> reply(zlink::kReceiveBufferSize);
    std::vector<double> roundTrips;
    size_t replyLength = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const uint8_t result = port.Transact(kStatusRequest, sizeof kStatusRequest, reply.data(),
                                             reply.size(), kTransactTimeoutMs);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (result != zlink::TR_OK) {
            state.SkipWithError(("transaction result " + std::to_string(result)).c_str());
            break;
        }
        state.SetIterationTime(seconds);
        roundTrips.push_back(seconds);
        replyLength = port.ReplyLength();
    }
    port.ClosePort();
    simulator.Stop();
    if (roundTrips.empty()) return;

    const size_t lineBytes =
        FrameBytes(kStatusRequest, sizeof kStatusRequest) + FrameBytes(reply.data(), replyLength);
    const double lineSeconds = static_cast<double>(lineBytes) * kBitsPerByte / kLineBitsPerSecond;
    const double median = Median(roundTrips);
    state.counters["median_us"] = median * 1e6;
    state.counters["line_time_us"] = lineSeconds * 1e6;
    state.counters["line_bytes"] = static_cast<double>(lineBytes);
    // Round trip per line time of its frames: below 1, the link is faster
    // than the wire it stands for.
    state.counters["median_per_line_time"] = median / lineSeconds;
}

// Repetitions give the median across runs next to each run's own median.
BENCHMARK(BM_StatusRoundTrip)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

}  // namespace
