// The pictures of the windows by resource number: skins, button strips,
// indicators and icons compiled into the program (assets/assets.qrc), and the
// logo file read from the program folder. picture_table.h lists them.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

#include "ui/picture_table.h"

namespace zui {

// The bitmap with resource number `id`; a null pixmap for a number that has
// no picture.
QPixmap LoadBitmap(int id);

// The icon with resource number `id` at every size drawn for it; a null icon
// for a number that has none.
QIcon LoadIcon(int id);

// The entry of `id` in the bitmap table, or nullptr.
const BitmapEntry* FindBitmap(int id);
const IconEntry* FindIcon(int id);

// The resource path of a bitmap (":/bitmaps/<id>.png") and of one icon size.
QString BitmapPath(int id);
QString IconPath(const IconEntry& icon, int size);

// The path of the logo file in `programDir`, and the logo itself (null when
// the file is missing or unreadable: the window then shows no logo).
QString LogoPath(const QString& programDir);
QPixmap LoadProgramLogo(const QString& programDir);

// The colour that skins use for "outside the window": 0x030101 as 0x00RRGGBB.
inline constexpr unsigned kSkinKeyColour =
    (static_cast<unsigned>(kSkinKeyRed) << 16) | (kSkinKeyGreen << 8) | kSkinKeyBlue;

}  // namespace zui
