/*
 * Shared helpers for painting the generated skin pictures. A picture is drawn on a transparent
 * canvas from NewCanvas with a painter set up by PrepareSmooth, using the palette, the fonts and
 * the button-face helpers. FlattenOverKey then turns its alpha into the skin key colour, and
 * SavePng writes the result. The fonts come from the first installed family in a fixed list of
 * preferences.
 */
#include "art_style.h"

#include <QFontDatabase>
#include <QImageWriter>

#include "ui/picture_table.h"

namespace art {

QImage NewCanvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // Untouched pixels keep alpha 0, so FlattenOverKey later turns them into the key colour.
    image.fill(Qt::transparent);
    return image;
}

void PrepareSmooth(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

namespace {

QFont PixelFont(const QString& family, double pixelSize, int weight) {
    QFont font(family);
    // The size is rounded to whole pixels, for example 10.6 becomes 11.
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Families are tried in the given order with an exact, case-sensitive name match. If none is
// installed, the generic "Sans Serif" is used.
QString FirstInstalled(std::initializer_list<const char*> families) {
    const QStringList installed = QFontDatabase::families();
    for (const char* family : families) {
        if (installed.contains(QString::fromLatin1(family))) return QString::fromLatin1(family);
    }
    return QStringLiteral("Sans Serif");
}

}  // namespace

QFont BoldSans(double pixelSize) {
    return PixelFont(FirstInstalled({"DejaVu Sans", "Liberation Sans", "NanumGothic"}), pixelSize,
                     QFont::Bold);
}

QFont WordmarkFont(double pixelSize, int weight) {
    return PixelFont(FirstInstalled({"NanumSquareRound", "NanumSquare", "DejaVu Sans"}), pixelSize,
                     weight);
}

QColor Mix(const QColor& a, const QColor& b, double t) {
    // Each channel, alpha included, moves linearly from a (t = 0) to b (t = 1). For example,
    // halfway from 0 to 255 is 127.5, which qRound makes 128.
    auto blend = [t](int x, int y) { return qRound(x + (y - x) * t); };
    return QColor(blend(a.red(), b.red()), blend(a.green(), b.green()), blend(a.blue(), b.blue()),
                  blend(a.alpha(), b.alpha()));
}

QImage FlattenOverKey(const QImage& shaped) {
    // Converting to non-premultiplied ARGB makes the colour channels read below their full values,
    // not values scaled down by alpha.
    const QImage source = shaped.convertToFormat(QImage::Format_ARGB32);
    QImage flat(source.size(), QImage::Format_RGB32);
    const QRgb key = qRgb(zui::kSkinKeyRed, zui::kSkinKeyGreen, zui::kSkinKeyBlue);
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(flat.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            // Coverage below half (alpha under 128) becomes the key colour, which leaves the pixel
            // outside the shape.
            if (qAlpha(in[x]) < 128) {
                out[x] = key;
                continue;
            }
            QRgb opaque = qRgb(qRed(in[x]), qGreen(in[x]), qBlue(in[x]));
            // Raising each channel by one keeps a drawn pixel from matching the key and being cut
            // out of the shape.
            if (opaque == key)
                opaque = qRgb(zui::kSkinKeyRed + 1, zui::kSkinKeyGreen + 1, zui::kSkinKeyBlue + 1);
            out[x] = opaque;
        }
    }
    return flat;
}

bool SavePng(const QImage& image, const QString& path) {
    QImageWriter writer(path, "png");
    writer.setQuality(0);  // PNG: quality 0 is the strongest zlib level
    return writer.write(image);
}

QLinearGradient ButtonFaceFill(const QRectF& face, ButtonFrame frame) {
    // The gradient runs straight down the face, from position 0 at the top edge to 1 at the
    // bottom.
    QLinearGradient fill(face.topLeft(), face.bottomLeft());
    switch (frame) {
        case ButtonFrame::Normal:
            fill.setColorAt(0, colour::kButtonTop);
            fill.setColorAt(1, colour::kButtonBottom);
            break;
        case ButtonFrame::Hover:
            fill.setColorAt(0, colour::kButtonHoverTop);
            fill.setColorAt(1, colour::kButtonHoverBottom);
            break;
        case ButtonFrame::Pressed:
            fill.setColorAt(0, colour::kButtonPressedTop);
            fill.setColorAt(1, colour::kButtonPressedBottom);
            break;
    }
    return fill;
}

void PaintButtonFace(QPainter& painter, const QRectF& face, ButtonFrame frame, double radius) {
    // The half-pixel inset puts the 1-pixel edge on pixel centres, so the edge lands on one row or
    // column of pixels instead of being smeared across two.
    const QRectF r = face.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(frame == ButtonFrame::Hover ? colour::kAccent : colour::kButtonEdge, 1.0));
    painter.setBrush(ButtonFaceFill(r, frame));
    painter.drawRoundedRect(r, radius, radius);
}

}  // namespace art
