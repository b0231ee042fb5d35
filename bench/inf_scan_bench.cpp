// How long the driver-removal tool takes to search an inf folder of the size
// a real Windows directory has (about 1500 INF and PNF files, most of them
// not naming the maker), and how fast the block search runs over one file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "driverremoval/inf_cleanup.h"
#include "driverremoval/text_search.h"
#include "scratch_root.h"

namespace {

std::string InfLikeText(size_t bytes) {
    const std::string line = "HKR,,EnumPropPages32,,\"MsPorts.dll,SerialPortPropPageProvider\"\r\n";
    std::string text;
    while (text.size() < bytes) text += line;
    text.resize(bytes);
    return text;
}

// `files` files of `bytes` each, none naming the maker: every file is read
// to its end, the worst case.
void BM_SearchInfFolder(benchmark::State& state) {
    ScratchRoot root;
    const auto files = static_cast<int>(state.range(0));
    const auto bytes = static_cast<size_t>(state.range(1));
    const std::filesystem::path inf = root.Path() / "windows" / "inf";
    std::filesystem::create_directories(inf);
    const std::string text = InfLikeText(bytes);
    for (int i = 0; i < files; ++i)
        std::ofstream(inf / ("oem" + std::to_string(i) + ".inf")) << text;
    for (auto _ : state) {
        auto found = driverremoval::FindFilesContaining(root.Path(), "VELMORA");
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(state.iterations() * files * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_SearchInfFolder)->Args({1500, 40 * 1024})->Unit(benchmark::kMillisecond);

void BM_BlockSearchOneFile(benchmark::State& state) {
    const std::string text = InfLikeText(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        size_t position = 0;
        const bool found = driverremoval::ContainsText(
            [&](uint8_t* buffer, size_t capacity) {
                const size_t n = std::min(capacity, text.size() - position);
                std::copy_n(text.data() + position, n, buffer);
                position += n;
                return n;
            },
            "VELMORA");
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BlockSearchOneFile)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
