// Maps the Windows font families named by the dialog templates to fonts
// installed here.
#pragma once

#include <QFont>
#include <QString>

namespace zui {

// A font for `windowsFamily` at `pointSize`: the first installed substitute
// of a known family ("Courier New" -> a metric-compatible monospace font),
// otherwise the family itself and Qt's own matching.
QFont MappedFont(const QString& windowsFamily, int pointSize);

}  // namespace zui
