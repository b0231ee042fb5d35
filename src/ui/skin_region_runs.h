// Finds the pixel runs that make up a skinned window's shape. Plain C++ over
// a pixel buffer so it can be checked without any window or image class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zui {

// Which runs form the shape. The values are the ones the windows pass.
enum class RegionMode : int {
    KeyColourOpaque = 0,       // runs of key-coloured pixels form the shape
    KeyColourTransparent = 1,  // runs of every other colour form the shape
};

// Rows of 32-bit pixels laid out as 0xAARRGGBB values (what a
// little-endian BGRA bitmap holds in memory); stride is in pixels.
struct PixelRows {
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

struct RunRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 1;

    friend bool operator==(const RunRect&, const RunRect&) = default;
};

// True when the pixel's red, green and blue bytes equal bits 16-23, 8-15 and
// 0-7 of `keyColour`; the top byte of both is ignored.
bool MatchesKeyColour(uint32_t pixel, uint32_t keyColour);

// One rectangle per run, one pixel high, rows top to bottom and runs left to
// right: the order a banded region wants.
std::vector<RunRect> FindRegionRuns(const PixelRows& rows, uint32_t keyColour, RegionMode mode);

}  // namespace zui
