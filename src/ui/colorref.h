// Colours are written in the windows' descriptions as Windows colour values
// (0x00BBGGRR); this turns one into a QColor.
#pragma once

#include <QColor>
#include <cstdint>

namespace zui {

constexpr int RedOf(uint32_t colorRef) {
    return static_cast<int>(colorRef & 0xFF);
}
constexpr int GreenOf(uint32_t colorRef) {
    return static_cast<int>((colorRef >> 8) & 0xFF);
}
constexpr int BlueOf(uint32_t colorRef) {
    return static_cast<int>((colorRef >> 16) & 0xFF);
}

inline QColor FromColorRef(uint32_t colorRef) {
    return QColor(RedOf(colorRef), GreenOf(colorRef), BlueOf(colorRef));
}

}  // namespace zui
