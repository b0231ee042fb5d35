// The program icon and the tray icons.
#include "art_style.h"
#include "artwork.h"
#include "glyphs.h"

namespace art {

namespace {

constexpr int kFirstTrayIcon = 252;  // + signal level 0..5 while connected
constexpr int kTrayNotConnected = 258;
constexpr int kTrayNoNetwork = 259;
constexpr int kTrayAtCreation = 217;
constexpr int kProgramIcon = 128;

// Tray pictures stand on a small dark tile so they read on light and dark
// panels alike.
void PaintTrayTile(QPainter& p, double size) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(24, 30, 41));
    const double radius = size * 0.2;
    p.drawRoundedRect(QRectF(0, 0, size, size), radius, radius);
}

QRectF TrayBarsBox(double size) {
    const double margin = size / 8;  // 2 px at 16, 4 px at 32
    return QRectF(margin, margin, size - 2 * margin, size - 2 * margin);
}

}  // namespace

QImage DrawIcon(int id, int size) {
    QImage canvas = NewCanvas(size, size);
    QPainter p(&canvas);
    PrepareSmooth(p);
    const QRectF whole(0, 0, size, size);
    if (id == kProgramIcon || id == kTrayAtCreation) {
        const double margin = size >= 32 ? size / 16.0 : 0.0;
        DrawProductMark(p, whole.adjusted(margin, margin, -margin, -margin), false);
    } else if (id >= kFirstTrayIcon && id < kFirstTrayIcon + 6) {
        PaintTrayTile(p, size);
        DrawSignalBars(p, TrayBarsBox(size), id - kFirstTrayIcon, colour::kAccent,
                       QColor(74, 88, 112));
    } else if (id == kTrayNotConnected) {
        DrawProductMark(p, whole, true);
    } else if (id == kTrayNoNetwork) {
        PaintTrayTile(p, size);
        DrawSignalBars(p, TrayBarsBox(size), 0, colour::kAccent, QColor(74, 88, 112));
        DrawCrossBadge(p, QRectF(0, 0, size * 0.56, size * 0.56), colour::kRed, Qt::white);
    } else {
        return {};
    }
    p.end();
    return canvas;
}

}  // namespace art
