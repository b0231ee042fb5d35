#include "ui/font_mapping.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <algorithm>
#include <array>

namespace zui {

namespace {

struct FamilyMapping {
    const char* windowsFamily;
    QFont::StyleHint hint;
    std::array<const char*, 5> standIns;  // closest metrics first
};

// The Windows families the programs name, with installed stand-ins.
constexpr FamilyMapping kMappings[] = {
    {"Courier New",
     QFont::Monospace,
     {"Liberation Mono", "Cousine", "Nimbus Mono PS", "DejaVu Sans Mono", "Noto Mono"}},
    {"MS Sans Serif",
     QFont::SansSerif,
     {"Liberation Sans", "Arimo", "DejaVu Sans", "Noto Sans", "NanumGothic"}},
    {"MS Shell Dlg",
     QFont::SansSerif,
     {"Liberation Sans", "Arimo", "DejaVu Sans", "Noto Sans", "NanumGothic"}},
    {"Arial",
     QFont::SansSerif,
     {"Liberation Sans", "Arimo", "Nimbus Sans", "DejaVu Sans", "Noto Sans"}},
    {"MS Serif",
     QFont::Serif,
     {"Liberation Serif", "Tinos", "Nimbus Roman", "DejaVu Serif", "Noto Serif"}},
    {"\xEA\xB5\xB4\xEB\xA6\xBC" /* Gulim in Hangul */,
     QFont::SansSerif,
     {"NanumGothic", "NanumBarunGothic", "Noto Sans CJK KR", "UnDotum", "DejaVu Sans"}},
    {"Gulim",
     QFont::SansSerif,
     {"NanumGothic", "NanumBarunGothic", "Noto Sans CJK KR", "UnDotum", "DejaVu Sans"}},
};

const FamilyMapping* FindMapping(const QString& windowsFamily) {
    for (const FamilyMapping& mapping : kMappings) {
        if (windowsFamily.compare(QString::fromUtf8(mapping.windowsFamily), Qt::CaseInsensitive) ==
            0) {
            return &mapping;
        }
    }
    return nullptr;
}

QString InstalledStandIn(const FamilyMapping& mapping) {
    const QStringList installed = QFontDatabase::families();
    for (const char* standIn : mapping.standIns) {
        const QString family = QString::fromLatin1(standIn);
        if (installed.contains(family, Qt::CaseInsensitive)) return family;
    }
    if (mapping.hint == QFont::Monospace) {
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }
    return QString();
}

QFont MappedFamilyFont(const QString& windowsFamily) {
    QFont font;
    font.setFamilies(MappedFamilies(windowsFamily));
    if (const FamilyMapping* mapping = FindMapping(windowsFamily)) {
        font.setStyleHint(mapping->hint);
    }
    return font;
}

QFont::Weight QtWeight(int windowsWeight) {
    // Zero or negative weights mean normal. Other values are clamped to 1..1000 and used as Qt
    // weights directly, since Qt uses the same scale (700 is Bold).
    if (windowsWeight <= 0) return QFont::Normal;
    return static_cast<QFont::Weight>(std::clamp(windowsWeight, 1, 1000));
}

// A positive Windows height is the cell height (ascent plus descent): pick
// the pixel size whose cell comes closest without exceeding it.
void ApplyCellHeight(QFont& font, int cellHeight) {
    font.setPixelSize(cellHeight);
    const int measured = QFontMetrics(font).height();
    if (measured <= cellHeight) return;
    // Scale once, then step down: metrics of the fallback families round
    // differently, so one proportional step may still be a pixel too tall.
    int size = std::max(1, (cellHeight * cellHeight + measured / 2) / measured);
    font.setPixelSize(size);
    while (size > 1 && QFontMetrics(font).height() > cellHeight) font.setPixelSize(--size);
}

}  // namespace

const QStringList& KoreanFallbackFamilies() {
    static const QStringList families = {QStringLiteral("NanumGothic"),
                                         QStringLiteral("NanumBarunGothic")};
    return families;
}

QStringList MappedFamilies(const QString& windowsFamily) {
    QString primary;
    if (const FamilyMapping* mapping = FindMapping(windowsFamily)) {
        primary = InstalledStandIn(*mapping);
    }
    if (primary.isEmpty()) primary = windowsFamily;
    QStringList families{primary};
    for (const QString& fallback : KoreanFallbackFamilies()) {
        // Duplicates are skipped: Gulim with NanumGothic installed yields just NanumGothic,
        // NanumBarunGothic.
        if (!families.contains(fallback, Qt::CaseInsensitive)) families << fallback;
    }
    return families;
}

QFont MappedFont(const QString& windowsFamily, int pointSize) {
    QFont font = MappedFamilyFont(windowsFamily);
    font.setPointSize(pointSize);
    return font;
}

QFont WindowsFont(const WindowsFontSpec& description) {
    QFont font = MappedFamilyFont(description.face);
    font.setWeight(QtWeight(description.weight));
    // A height of 0 leaves the default size; a height of -11 asks for 11-pixel characters.
    if (description.height < 0) {
        font.setPixelSize(-description.height);
    } else if (description.height > 0) {
        ApplyCellHeight(font, description.height);
    }
    return font;
}

}  // namespace zui
