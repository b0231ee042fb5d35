// The pictures themselves, each drawn at the size the resource table names.
#pragma once

#include <QImage>
#include <QString>

namespace art {

// Skin 129: opaque, everything outside the window's outline the key colour.
QImage DrawMainSkin();
// The logo file: drawn over the skin's own pixels at its place, so the
// window shows it without a seam. Opaque.
QImage DrawLogo(const QImage& mainSkin);

// The PIN dialog's background (175): opaque and without an outline of its
// own, since the dialog stretches it over either of its two heights.
QImage DrawPinDialogBackground();

// The settings panel's skin (178): opaque, the key colour outside its
// outline, a light band where the pages are.
QImage DrawSettingsSkin();
// The settings panel's tabs and worded buttons; null for any other id.
QImage DrawSettingsStrip(int id);

// A button strip (normal, hover, pressed frames side by side); null for an
// id that is no button.
QImage DrawButtonStrip(int id);
// A status indicator on a transparent ground; null for an unknown id.
QImage DrawIndicator(int id);
// A square icon at `size` pixels; null for an unknown id.
QImage DrawIcon(int id, int size);

// Every picture of `assetsDir`, scaled up, beside a mock of the main window
// put together from them: for looking at the artwork as a whole.
QImage DrawContactSheet(const QString& assetsDir, int scale);

}  // namespace art
