#include "ui/skin_message_box.h"

#include <QAbstractButton>
#include <QPainter>

#include "ui/font_mapping.h"
#include "ui/resources.h"

namespace zui {

namespace {

// The dialogs' slate background, stretched as the PIN dialog stretches it.
constexpr int kBackgroundBitmap = 175;

// The skin's palette (tools/make_assets draws the pictures with it): slate
// button faces with a dark edge, lit with the cyan accent under the mouse,
// sunk while pressed; the status text's light ink.
const char* const kStyle =
    "QLabel { color: rgb(214, 224, 242); }"
    "QPushButton {"
    "  color: rgb(214, 224, 242);"
    "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
    "    stop:0 rgb(62, 74, 94), stop:1 rgb(43, 52, 67));"
    "  border: 1px solid rgb(16, 20, 27);"
    "  border-radius: 5px;"
    "  padding: 4px 18px;"
    "  min-width: 48px;"
    "  font-weight: bold;"
    "}"
    "QPushButton:focus { border-color: rgb(20, 128, 176); }"
    "QPushButton:hover {"
    "  color: white;"
    "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
    "    stop:0 rgb(74, 90, 114), stop:1 rgb(52, 64, 82));"
    "  border-color: rgb(56, 200, 236);"
    "}"
    "QPushButton:pressed {"
    "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
    "    stop:0 rgb(26, 32, 42), stop:1 rgb(38, 46, 60));"
    "  border-color: rgba(56, 200, 236, 150);"
    "}";

const QColor kFallbackBackground(37, 44, 57);

}  // namespace

QString KoreanButtonText(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Ok:
            return QStringLiteral("확인");
        case QMessageBox::Cancel:
            return QStringLiteral("취소");
        case QMessageBox::Yes:
            return QStringLiteral("예");
        case QMessageBox::No:
            return QStringLiteral("아니요");
        case QMessageBox::Close:
            return QStringLiteral("닫기");
        case QMessageBox::Retry:
            return QStringLiteral("다시 시도");
        case QMessageBox::Ignore:
            return QStringLiteral("무시");
        case QMessageBox::Abort:
            return QStringLiteral("중단");
        default:
            return QString();
    }
}

CSkinMessageBox::CSkinMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                                 QMessageBox::StandardButtons buttons, QWidget* parent)
    : QMessageBox(icon, title, text, buttons, parent), background_(LoadBitmap(kBackgroundBitmap)) {
    setFont(WindowsFont(WindowsFontSpec{QStringLiteral("Gulim"), -12, 400}));
    setStyleSheet(QString::fromLatin1(kStyle));
    // Plain text: a message that happens to look like markup is shown as
    // written.
    setTextFormat(Qt::PlainText);
    for (QAbstractButton* button : this->buttons()) {
        const QString korean = KoreanButtonText(standardButton(button));
        if (!korean.isEmpty()) button->setText(korean);
        // Some desktop styles put stock pictures on the buttons; the skin's
        // faces carry words only.
        button->setIcon(QIcon());
    }
}

void CSkinMessageBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (background_.isNull())
        painter.fillRect(rect(), kFallbackBackground);
    else
        painter.drawPixmap(rect(), background_);
}

}  // namespace zui
