/*
 * Derives a progress bar's palette from one colour: the base without its alpha, then three lighter
 * and two darker shades. Each shade is stepped by kStep from the shade before it, not from the
 * base. For base (0,102,204) the lighter shades are (51,153,255), (102,204,255) and (153,255,255),
 * and the darker shades are (0,51,153) and (0,0,102).
 */
#include "ui/progress_shades.h"

namespace zui {

namespace {

int StepChannel(int value, int step) {
    const int stepped = value + step;
    // An out-of-range channel is not clamped; it keeps its old value. So 230 + 51 = 281 stays 230,
    // while 204 + 51 = 255 is taken.
    return stepped < 0 || stepped > 255 ? value : stepped;
}

QColor StepColour(const QColor& colour, int step) {
    return QColor(StepChannel(colour.red(), step), StepChannel(colour.green(), step),
                  StepChannel(colour.blue(), step));
}

}  // namespace

ProgressShades ComputeProgressShades(const QColor& base) {
    ProgressShades shades;
    // Rebuilt from the RGB channels alone, so the shades start from an opaque colour.
    shades.base = QColor(base.red(), base.green(), base.blue());
    QColor previous = shades.base;
    for (QColor& shade : shades.lighter) {
        shade = StepColour(previous, ProgressShades::kStep);
        previous = shade;
    }
    previous = shades.base;
    for (QColor& shade : shades.darker) {
        shade = StepColour(previous, -ProgressShades::kStep);
        previous = shade;
    }
    return shades;
}

}  // namespace zui
