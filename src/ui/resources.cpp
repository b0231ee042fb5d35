/*
 * Looks up pictures by resource number in the kBitmaps and kIcons tables and loads them from the
 * compiled-in Qt resources. The resources are registered once, on the first load. Each loader
 * checks its table first, so an unknown number yields a null pixmap or icon without touching the
 * resources. The logo is the exception: it is read from a file in the program folder.
 */
#include "ui/resources.h"

#include <QDir>
#include <QFile>
#include <mutex>

// The resource file lives in a static library: nothing references its
// registration code, so the linker would drop it unless it is called.
static void RegisterCompiledPictures() {
    // Q_INIT_RESOURCE cannot be expanded inside a namespace, which is why this wrapper sits at
    // global scope.
    Q_INIT_RESOURCE(assets);
}

namespace zui {

namespace {

void EnsureRegistered() {
    static std::once_flag once;
    // call_once runs the registration only once, even when loads on several threads race.
    std::call_once(once, RegisterCompiledPictures);
}

}  // namespace

// Linear scan; if a number appears twice, the first entry wins.
const BitmapEntry* FindBitmap(int id) {
    for (const auto& entry : kBitmaps) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

const IconEntry* FindIcon(int id) {
    for (const auto& entry : kIcons) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

QString BitmapPath(int id) {
    return QStringLiteral(":/bitmaps/%1.png").arg(id);
}

QString IconPath(const IconEntry& icon, int size) {
    // The first listed size uses the plain file name and every other size gets a suffix. For id 7
    // with sizes {16, 32}, 16 gives ":/icons/7.png" and 32 gives ":/icons/7-32.png".
    if (size == icon.sizes[0]) return QStringLiteral(":/icons/%1.png").arg(icon.id);
    return QStringLiteral(":/icons/%1-%2.png").arg(icon.id).arg(size);
}

QPixmap LoadBitmap(int id) {
    if (FindBitmap(id) == nullptr) return {};
    EnsureRegistered();
    return QPixmap(BitmapPath(id));
}

QIcon LoadIcon(int id) {
    const IconEntry* icon = FindIcon(id);
    if (icon == nullptr) return {};
    EnsureRegistered();
    QIcon result;
    for (int size : icon->sizes) {
        // Sizes of zero or less are skipped.
        if (size > 0) result.addFile(IconPath(*icon, size), QSize(size, size));
    }
    return result;
}

QString LogoPath(const QString& programDir) {
    return QDir(programDir).filePath(QString::fromLatin1(kLogoFileName));
}

QPixmap LoadProgramLogo(const QString& programDir) {
    const QString path = LogoPath(programDir);
    if (!QFile::exists(path)) return {};
    // The file is always decoded as BMP, whatever its name says.
    return QPixmap(path, "BMP");
}

}  // namespace zui
