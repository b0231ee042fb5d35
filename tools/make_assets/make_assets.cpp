// Draws every picture of the windows and writes them under an assets folder:
//   make_assets <assets-dir> [--sheet <contact-sheet.png>]
// bitmaps/<id>.png, bitmaps/Zantologo.bmp (and a .png copy), icons/<id>[-<size>].png
// and the resource file assets.qrc listing them. Each picture is checked
// against the resource table before it is written.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

#include "art_style.h"
#include "artwork.h"
#include "ui/picture_table.h"

namespace {

bool Fail(const QString& message) {
    std::fprintf(stderr, "make_assets: %s\n", qPrintable(message));
    return false;
}

bool WritePicture(const QImage& image, const QSize& expected, const QString& path) {
    if (image.isNull()) return Fail(QStringLiteral("nothing drawn for %1").arg(path));
    if (image.size() != expected) {
        return Fail(QStringLiteral("%1 is %2x%3, the table says %4x%5")
                        .arg(path)
                        .arg(image.width())
                        .arg(image.height())
                        .arg(expected.width())
                        .arg(expected.height()));
    }
    if (!art::SavePng(image, path)) return Fail(QStringLiteral("cannot write %1").arg(path));
    return true;
}

QImage DrawBitmap(int id, const QImage& mainSkin) {
    if (id == 129) return mainSkin;
    if (id == 175) return art::DrawPinDialogBackground();
    if (id == 178) return art::DrawSettingsSkin();
    if (QImage panel = art::DrawSettingsStrip(id); !panel.isNull()) return panel;
    QImage strip = art::DrawButtonStrip(id);
    return strip.isNull() ? art::DrawIndicator(id) : strip;
}

QString IconFileName(int id, int size, bool baseSize) {
    return baseSize ? QStringLiteral("icons/%1.png").arg(id)
                    : QStringLiteral("icons/%1-%2.png").arg(id).arg(size);
}

bool WriteAll(const QDir& assets, QStringList& resourceFiles) {
    if (!assets.mkpath(QStringLiteral("bitmaps")) || !assets.mkpath(QStringLiteral("icons"))) {
        return Fail(QStringLiteral("cannot create folders under %1").arg(assets.path()));
    }
    const QImage mainSkin = art::DrawMainSkin();
    for (const auto& entry : zui::kBitmaps) {
        const QString name = QStringLiteral("bitmaps/%1.png").arg(entry.id);
        if (!WritePicture(DrawBitmap(entry.id, mainSkin), QSize(entry.width, entry.height),
                          assets.filePath(name))) {
            return false;
        }
        resourceFiles << name;
    }
    for (const auto& icon : zui::kIcons) {
        for (size_t i = 0; i < icon.sizes.size() && icon.sizes[i] > 0; ++i) {
            const int size = icon.sizes[i];
            const QString name = IconFileName(icon.id, size, i == 0);
            if (!WritePicture(art::DrawIcon(icon.id, size), QSize(size, size),
                              assets.filePath(name))) {
                return false;
            }
            resourceFiles << name;
        }
    }
    // The logo is a file beside the executable, read from there at run time.
    const QImage logo = art::DrawLogo(mainSkin);
    const QString logoBmp = QStringLiteral("bitmaps/%1").arg(QLatin1String(zui::kLogoFileName));
    if (logo.size() != QSize(zui::kLogoWidth, zui::kLogoHeight)) {
        return Fail(
            QStringLiteral("the logo is not %1x%2").arg(zui::kLogoWidth).arg(zui::kLogoHeight));
    }
    if (!logo.convertToFormat(QImage::Format_RGB888).save(assets.filePath(logoBmp), "BMP")) {
        return Fail(QStringLiteral("cannot write %1").arg(logoBmp));
    }
    // A PNG copy for viewers that show no BMP; the program never reads it.
    const QString logoPng = QStringLiteral("bitmaps/Zantologo.png");
    if (!art::SavePng(logo, assets.filePath(logoPng))) {
        return Fail(QStringLiteral("cannot write %1").arg(logoPng));
    }
    return true;
}

bool WriteResourceFile(const QDir& assets, const QStringList& files) {
    QFile qrc(assets.filePath(QStringLiteral("assets.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        return Fail(QStringLiteral("cannot write %1").arg(qrc.fileName()));
    }
    QTextStream out(&qrc);
    out << "<!DOCTYPE RCC>\n<!-- Written by tools/make_assets; regenerate, do not edit. -->\n"
        << "<RCC version=\"1.0\">\n  <qresource prefix=\"/\">\n";
    for (const QString& file : files) out << "    <file>" << file << "</file>\n";
    out << "  </qresource>\n</RCC>\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Fonts need a GUI application; no display is needed to draw into images.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && !(args.size() == 4 && args[2] == QLatin1String("--sheet"))) {
        std::fprintf(stderr, "usage: make_assets <assets-dir> [--sheet <contact-sheet.png>]\n");
        return 2;
    }
    const QDir assets(args[1]);
    QStringList resourceFiles;
    if (!WriteAll(assets, resourceFiles) || !WriteResourceFile(assets, resourceFiles)) return 1;
    if (args.size() == 4) {
        const QImage sheet = art::DrawContactSheet(assets.path(), 3);
        if (!art::SavePng(sheet, args[3])) {
            Fail(QStringLiteral("cannot write %1").arg(args[3]));
            return 1;
        }
    }
    return 0;
}
