// The look shared by every picture: palette, fonts and canvas helpers.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRectF>

namespace art {

// Palette: a dark slate body, a near-black display, cyan as the one accent.
namespace colour {
inline const QColor kBodyTop{46, 55, 71};
inline const QColor kBodyBottom{28, 33, 43};
inline const QColor kBodyEdge{10, 12, 17};
inline const QColor kBodyHighlight{255, 255, 255, 34};
// The display behind the status labels is one flat colour so that a label
// painting its own background in this colour (or none) sits seamlessly.
inline const QColor kDisplay{12, 17, 26};
inline const QColor kDisplayEdge{62, 74, 94};
inline const QColor kDisplayDivider{35, 45, 61};
inline const QColor kRail{22, 27, 36};
inline const QColor kGroove{9, 12, 18};

inline const QColor kGlyph{214, 224, 242};  // the status text's own colour
inline const QColor kGlyphDim{122, 136, 160};
inline const QColor kInactive{52, 64, 84};
inline const QColor kAccent{56, 200, 236};
inline const QColor kAccentDeep{20, 128, 176};
inline const QColor kGreen{52, 211, 153};
inline const QColor kAmber{251, 191, 36};
inline const QColor kRed{248, 96, 96};
inline const QColor kRedDeep{200, 48, 56};
inline const QColor kMagenta{247, 70, 211};  // the progress bar's colour

inline const QColor kButtonTop{62, 74, 94};
inline const QColor kButtonBottom{43, 52, 67};
inline const QColor kButtonHoverTop{74, 90, 114};
inline const QColor kButtonHoverBottom{52, 64, 82};
inline const QColor kButtonPressedTop{26, 32, 42};
inline const QColor kButtonPressedBottom{38, 46, 60};
inline const QColor kButtonEdge{16, 20, 27};
}  // namespace colour

// The three frames of a button strip, side by side in this order.
enum class ButtonFrame { Normal = 0, Hover = 1, Pressed = 2 };

// The slate fill of a button face in one frame, top to bottom of `face`.
QLinearGradient ButtonFaceFill(const QRectF& face, ButtonFrame frame);
// A plain rounded face: the frame's fill, an edge lit in the accent colour
// while hovered.
void PaintButtonFace(QPainter& painter, const QRectF& face, ButtonFrame frame, double radius);

// A transparent premultiplied canvas of the given size.
QImage NewCanvas(int width, int height);

// A painter with antialiasing for shapes and text.
void PrepareSmooth(QPainter& painter);

// A bold sans font at a pixel size (DejaVu Sans, else the nearest sans).
QFont BoldSans(double pixelSize);
// The rounded geometric face of the wordmarks (NanumSquareRound, else sans).
QFont WordmarkFont(double pixelSize, int weight);

QColor Mix(const QColor& a, const QColor& b, double t);

// Lays a shape-with-alpha over the key colour: pixels covered less than half
// become exactly the key colour, the rest fully opaque. An opaque pixel that
// happens to equal the key is nudged so it never punches a hole.
QImage FlattenOverKey(const QImage& shaped);

// Writes a PNG with the strongest compression; false on failure.
bool SavePng(const QImage& image, const QString& path);

}  // namespace art
