// The pens of the themed progress bar: a base colour with three lighter and
// two darker shades, 51 per channel apart.
#pragma once

#include <QColor>
#include <array>

namespace zui {

struct ProgressShades {
    static constexpr int kStep = 51;

    QColor base;
    std::array<QColor, 3> lighter;  // each one step above the one before
    std::array<QColor, 2> darker;   // each one step below the one before

    friend bool operator==(const ProgressShades&, const ProgressShades&) = default;
};

// A channel that would leave 0..255 keeps the value it had.
ProgressShades ComputeProgressShades(const QColor& base);

}  // namespace zui
