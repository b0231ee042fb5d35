// A contact sheet of the written pictures: two mocks of the main window put
// together from them, then every picture scaled up with its number.
#include <QDir>

#include "art_style.h"
#include "artwork.h"
#include "main_window_layout.h"
#include "ui/picture_table.h"

namespace art {

namespace {

// One picture to place on a mock window: its table id, its top-left corner in window coordinates,
// and which slice of a button strip to show.
struct Placement {
    int id;
    QPoint at;
    int frame;  // button frame, or -1 for a whole picture
};

// Cuts slice `frame` from a strip split into kButtonFrameCount equal widths: a strip 90 wide with
// three frames gives frame 2 as x 60 to 89. A negative frame returns the picture whole.
QImage Frame(const QImage& strip, int frame) {
    if (frame < 0) return strip;
    const int w = strip.width() / zui::kButtonFrameCount;
    return strip.copy(frame * w, 0, w, strip.height());
}

// A file missing under bitmaps gives a null QImage rather than an error.
QImage LoadBitmapFile(const QString& dir, int id) {
    return QImage(QDir(dir).filePath(QStringLiteral("bitmaps/%1.png").arg(id)));
}

QImage Mock(const QString& dir, const std::vector<Placement>& placements, const QString& status,
            const QString& info, double progress) {
    // The skin is converted to premultiplied ARGB so it can carry the transparency set at the end.
    QImage window = LoadBitmapFile(dir, 129).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&window);
    PrepareSmooth(p);
    // The logo goes on before the placements, so any button drawn over its area lies on top.
    p.drawImage(layout::kLogo, QImage(QDir(dir).filePath(QStringLiteral("bitmaps/") +
                                                         QLatin1String(zui::kLogoFileName))));
    for (const Placement& place : placements) {
        p.drawImage(place.at, Frame(LoadBitmapFile(dir, place.id), place.frame));
    }
    QFont statusFont(QStringLiteral("DejaVu Serif"));
    statusFont.setPixelSize(13);
    statusFont.setWeight(QFont::DemiBold);
    p.setFont(statusFont);
    p.setPen(QColor(0xD6, 0xE0, 0xF2));
    p.drawText(layout::kStatusText, Qt::AlignCenter, status);
    QFont infoFont(QStringLiteral("DejaVu Sans"));
    infoFont.setPixelSize(11);
    p.setFont(infoFont);
    p.setPen(QColor(0xEE, 0xF2, 0xFA));
    p.drawText(layout::kInfoLine, Qt::AlignCenter, info);
    // The bar grows from the left to progress times kProgressBar's width: 0.4 fills two fifths;
    // zero or less draws nothing.
    if (progress > 0) {
        QRectF bar(layout::kProgressBar);
        bar.setWidth(bar.width() * progress);
        p.fillRect(bar, colour::kMagenta);
    }
    p.end();
    // Outside the outline the window is see-through: show that.
    const QRgb key = qRgb(zui::kSkinKeyRed, zui::kSkinKeyGreen, zui::kSkinKeyBlue);
    // Clears to fully transparent each fully opaque pixel whose colour is exactly the skin key;
    // anything painted over the key area in another colour keeps it.
    for (int y = 0; y < window.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(window.scanLine(y));
        for (int x = 0; x < window.width(); ++x) {
            if ((line[x] | 0xff000000u) == key && qAlpha(line[x]) == 255) line[x] = 0;
        }
    }
    return window;
}

QImage Scaled(const QImage& image, int scale) {
    // Nearest-neighbour scaling by a whole factor keeps each source pixel a crisp square block.
    return image.scaled(image.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace

QImage DrawContactSheet(const QString& dir, int scale) {
    using namespace layout;
    // Frame 1 is a strip's second slice and 2 its third; the two lists show the buttons in
    // different states and different indicator ids.
    const std::vector<Placement> online{
        {150, kCloseButton, 0},    {151, kMinimiseButton, 0}, {153, kConnectButton, 0},
        {156, kSettingsButton, 1}, {262, kNetworkMode, -1},   {185, kSignal, -1},
        {143, kCall, -1},          {144, kMessage, -1},       {229, kUsim, -1},
        {227, kCharge, -1},
    };
    const std::vector<Placement> offline{
        {150, kCloseButton, 1},    {151, kMinimiseButton, 0}, {152, kConnectButton, 1},
        {156, kSettingsButton, 2}, {275, kNetworkMode, -1},   {191, kSignal, -1},
        {229, kUsim, -1},
    };
    // Both mocks are doubled whatever `scale` is, and their height sets where the grid of cells
    // begins.
    const QImage mockOnline = Scaled(
        Mock(dir, online, QStringLiteral("\n\nZanto"), QStringLiteral("2024-05-01  12:34"), 0), 2);
    const QImage mockOffline =
        Scaled(Mock(dir, offline, QStringLiteral("\n모뎀 초기화 중..."), QString(), 0.4), 2);

    // The pictures in table order, wrapped into rows.
    struct Cell {
        QImage image;
        QString caption;
        bool lightGround;
    };
    std::vector<Cell> cells;
    for (const auto& entry : zui::kBitmaps) {
        // Skin 129 is left out here since it already fills both mocks; the logo follows the table
        // bitmaps.
        if (entry.id == 129) continue;
        cells.push_back(
            {Scaled(LoadBitmapFile(dir, entry.id), scale), QString::number(entry.id), false});
    }
    cells.push_back({Scaled(QImage(QDir(dir).filePath(QStringLiteral("bitmaps/") +
                                                      QLatin1String(zui::kLogoFileName))),
                            scale),
                     QStringLiteral("logo"), false});
    // Each icon appears twice with the same caption, first on the dark kDisplay ground, then on
    // light grey.
    for (const auto& icon : zui::kIcons) {
        const QString base = QDir(dir).filePath(QStringLiteral("icons/%1.png").arg(icon.id));
        cells.push_back({Scaled(QImage(base), scale), QString::number(icon.id), false});
        cells.push_back({Scaled(QImage(base), scale), QString::number(icon.id), true});
    }

    const int margin = 16;
    // At least 1100 px wide, or wide enough for both mocks with a margin before, between and after
    // them.
    const int sheetWidth = std::max(2 * mockOnline.width() + 3 * margin, 1100);
    // First pass lays the cells out, second paints them.
    std::vector<QRect> spots;
    int x = margin;
    int y = mockOnline.height() + 2 * margin;
    int rowHeight = 0;
    for (const Cell& cell : cells) {
        // A cell is the image plus 6 px of padding left, right and top, 4 px below, and a 20-px
        // caption strip: a 32 x 32 image takes 44 x 62.
        const QSize size = cell.image.size() + QSize(12, 30);
        // A cell that would cross the right margin starts a new row 10 px below the tallest cell
        // of the current one, and rowHeight restarts at zero.
        if (x + size.width() > sheetWidth - margin) {
            x = margin;
            y += rowHeight + 10;
            rowHeight = 0;
        }
        spots.push_back(QRect(QPoint(x, y), size));
        x += size.width() + 10;
        rowHeight = std::max(rowHeight, size.height());
    }
    // The height ends a margin below the last row; RGB32 since the sheet is opaque and filled grey
    // before painting.
    QImage sheet(sheetWidth, y + rowHeight + margin, QImage::Format_RGB32);
    sheet.fill(QColor(90, 96, 108));
    QPainter p(&sheet);
    PrepareSmooth(p);
    p.drawImage(margin, margin, mockOnline);
    p.drawImage(2 * margin + mockOnline.width(), margin, mockOffline);
    p.setFont(BoldSans(12));
    for (size_t i = 0; i < cells.size(); ++i) {
        const QRect spot = spots[i];
        const QRect ground = spot.adjusted(0, 0, 0, -20);
        p.fillRect(ground, cells[i].lightGround ? QColor(226, 230, 236) : colour::kDisplay);
        p.drawImage(ground.topLeft() + QPoint(6, 6), cells[i].image);
        p.setPen(Qt::white);
        p.drawText(QRect(spot.left(), ground.bottom() + 2, spot.width(), 18), Qt::AlignCenter,
                   cells[i].caption);
    }
    p.end();
    return sheet;
}

}  // namespace art
