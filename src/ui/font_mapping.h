// Maps the Windows font families named by the dialog templates and the
// controls to fonts installed here. Every such family goes through this one
// table, and every mapped font falls back to a Korean font for Hangul.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace zui {

// A font as the controls describe it: a Windows face name, a height in the
// Windows sense (negative: character height in pixels; positive: cell
// height in pixels; 0: the default size) and a weight from 1 to 1000
// (400 normal, 600 semi-bold, 700 bold; 0: normal).
struct WindowsFontSpec {
    QString face = QStringLiteral("MS Sans Serif");
    int height = -11;
    int weight = 400;
};

// The families to ask for in place of `windowsFamily`: the first installed
// stand-in (or the family itself when none is known or installed), then the
// Korean fallbacks.
QStringList MappedFamilies(const QString& windowsFamily);

// The fonts that draw Hangul when the mapped family has no such glyphs.
const QStringList& KoreanFallbackFamilies();

// A font for `windowsFamily` at `pointSize`: the first installed substitute
// of a known family ("Courier New" -> a metric-compatible monospace font),
// otherwise the family itself and Qt's own matching.
QFont MappedFont(const QString& windowsFamily, int pointSize);

// The font for a Windows font description.
QFont WindowsFont(const WindowsFontSpec& font);

}  // namespace zui
