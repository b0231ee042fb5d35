/*
 * Scans rows of 32-bit pixels for horizontal runs whose key-colour match equals the wanted side.
 * Each run becomes a rectangle one pixel high, listed row by row and left to right. The colour
 * test ignores the top byte of each pixel.
 */
#include "ui/skin_region_runs.h"

namespace zui {

namespace {

constexpr uint32_t kRgbMask = 0x00FFFFFFu;

}  // namespace

bool MatchesKeyColour(uint32_t pixel, uint32_t keyColour) {
    return (pixel & kRgbMask) == (keyColour & kRgbMask);
}

std::vector<RunRect> FindRegionRuns(const PixelRows& rows, uint32_t keyColour, RegionMode mode) {
    std::vector<RunRect> runs;
    // A null or empty buffer gives no runs, and so does a stride shorter than the width, since
    // successive rows would then share pixels.
    if (rows.pixels == nullptr || rows.width <= 0 || rows.height <= 0 || rows.stride < rows.width) {
        return runs;
    }
    const bool wantKey = mode == RegionMode::KeyColourOpaque;
    for (int y = 0; y < rows.height; ++y) {
        const uint32_t* row = rows.pixels + static_cast<std::ptrdiff_t>(y) * rows.stride;
        int x = 0;
        while (x < rows.width) {
            while (x < rows.width && MatchesKeyColour(row[x], keyColour) != wantKey) ++x;
            const int start = x;
            while (x < rows.width && MatchesKeyColour(row[x], keyColour) == wantKey) ++x;
            if (x > start) runs.push_back(RunRect{start, y, x - start, 1});
        }
    }
    return runs;
}

}  // namespace zui
