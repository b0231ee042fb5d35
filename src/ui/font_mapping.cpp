#include "ui/font_mapping.h"

#include <QFontDatabase>
#include <QStringList>

namespace zui {

namespace {

bool IsCourierNew(const QString& family) {
    return family.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0;
}

// Installed stand-ins for "Courier New", closest metrics first.
const QStringList& CourierNewSubstitutes() {
    static const QStringList substitutes = {
        QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"),
        QStringLiteral("Nimbus Mono PS"), QStringLiteral("DejaVu Sans Mono"),
        QStringLiteral("Noto Mono")};
    return substitutes;
}

}  // namespace

QFont MappedFont(const QString& windowsFamily, int pointSize) {
    if (!IsCourierNew(windowsFamily)) return QFont(windowsFamily, pointSize);
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : CourierNewSubstitutes()) {
        if (installed.contains(family, Qt::CaseInsensitive)) return QFont(family, pointSize);
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(pointSize);
    return font;
}

}  // namespace zui
