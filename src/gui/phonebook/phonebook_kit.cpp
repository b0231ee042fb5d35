#include "gui/phonebook/phonebook_kit.h"

#include <iconv.h>

#include <QPushButton>

#include "gui/shell/product_box.h"
#include "startup/application.h"
#include "ui/skin_message_box.h"

namespace app::pbkit {

namespace {

// One conversion with iconv; what the target cannot take is skipped, so a
// stray byte never loses the rest of the text.
std::string Convert(const char* to, const char* from, const std::string& in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out(in.size() * 4 + 8, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) break;
        // EILSEQ or EINVAL: skip one byte of the input and go on.
        ++src;
        --srcLeft;
    }
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return out;
}

}  // namespace

QString FromLocal(const std::string& bytes) {
    return QString::fromStdString(Convert("UTF-8", "CP949", bytes));
}

std::string ToLocal(const QString& text) {
    return Convert("CP949", "UTF-8", text.toStdString());
}

int Tell(QWidget* parent, const QString& text, QMessageBox::Icon icon,
         QMessageBox::StandardButtons buttons) {
    return app::ShowProductBox(parent, text, icon, buttons);
}

QPushButton* MakeButton(QWidget* parent, int id, const char* utf8Text, const QRect& where) {
    auto* button = new QPushButton(QString::fromUtf8(utf8Text), parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    button->setGeometry(where);
    QFont font = button->font();
    font.setPixelSize(11);
    button->setFont(font);
    return button;
}

QColor PanelBackground() {
    return QColor(58, 74, 104);
}

QColor PanelBand() {
    return QColor(214, 224, 242);
}

}  // namespace app::pbkit
