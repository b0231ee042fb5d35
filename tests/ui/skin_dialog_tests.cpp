// The kit's message box, the measure of a control's text against its room,
// and where a second window goes beside the first.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ui/skin_message_box.h"
#include "ui/text_fit.h"
#include "ui/window_placement.h"

namespace {

using zui::CSkinMessageBox;

QStringList ButtonTexts(QMessageBox& box) {
    QStringList texts;
    for (QAbstractButton* button : box.buttons()) texts << button->text();
    texts.sort();
    return texts;
}

TEST(SkinMessageBox, ButtonsSpeakKoreanWhateverTheSystemLanguage) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        QMessageBox::StandardButtons buttons;
        QStringList texts;  // sorted
    } cases[] = {
        {QMessageBox::Ok, {QStringLiteral("확인")}},
        {QMessageBox::Ok | QMessageBox::Cancel, {QStringLiteral("취소"), QStringLiteral("확인")}},
        {QMessageBox::Yes | QMessageBox::No, {QStringLiteral("아니요"), QStringLiteral("예")}},
    };
    for (const auto& c : cases) {
        CSkinMessageBox box(QMessageBox::Information, QStringLiteral("Zanto"),
                            QStringLiteral("본문"), c.buttons);
        QStringList expected = c.texts;
        expected.sort();
        EXPECT_EQ(ButtonTexts(box), expected);
    }
    QLocale::setDefault(before);
}

TEST(SkinMessageBox, AnswersWithTheStandardButtonAndShowsMarkupAsWritten) {
    CSkinMessageBox box(QMessageBox::Question, QStringLiteral("Zanto"),
                        QStringLiteral("<b>/tmp/a&b</b>"), QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.textFormat(), Qt::PlainText);
    QTimer::singleShot(0, &box, [&box] { box.button(QMessageBox::No)->click(); });
    EXPECT_EQ(box.exec(), QMessageBox::No);
}

TEST(SkinMessageBox, DrawsOnTheSkinNotTheStockBackground) {
    CSkinMessageBox box(QMessageBox::Critical, QStringLiteral("Zanto"),
                        QStringLiteral("모뎀이 연결되지 않았습니다."));
    box.show();
    QTest::qWait(20);
    const QImage image = box.grab().toImage();
    // A corner away from the text and buttons: the slate of the skin.
    const QColor corner = image.pixelColor(2, 2);
    EXPECT_LT(corner.lightness(), 80) << corner.name().toStdString();
    EXPECT_GT(corner.blue(), corner.red());
    QDir().mkpath(QStringLiteral(ZANTO_SCREENSHOT_DIR));
    image.save(QStringLiteral(ZANTO_SCREENSHOT_DIR "/message-box.png"));
}

// A text that the control's room cuts is missing pixels; given its size
// hint's width (or more) it is not.
TEST(TextFit, MeasuresTheTextAgainstTheRoomTheStyleLeavesIt) {
    QCheckBox check(QStringLiteral("Auto Scroll"));
    QPushButton push(QStringLiteral("CLEAR"));
    QLabel label(QStringLiteral("MASK VALUE"));
    QComboBox combo;
    combo.addItems({QStringLiteral("All View"), QStringLiteral("Level DataBase")});
    QLabel empty;
    QWidget plain;
    for (QWidget* control : std::initializer_list<QWidget*>{&check, &push, &label, &combo}) {
        SCOPED_TRACE(control->metaObject()->className());
        control->resize(20, control->sizeHint().height());
        EXPECT_GT(zui::MissingTextWidth(*control), 0);
        const int added = zui::WidenToFitText(*control);
        EXPECT_GT(added, 0);
        EXPECT_EQ(zui::MissingTextWidth(*control), 0);
        control->resize(control->sizeHint().width() + 10, control->height());
        EXPECT_EQ(zui::MissingTextWidth(*control), 0);
        EXPECT_EQ(zui::WidenToFitText(*control), 0);
    }
    empty.resize(1, 10);
    plain.resize(1, 10);
    EXPECT_EQ(zui::MissingTextWidth(empty), 0);
    EXPECT_EQ(zui::MissingTextWidth(plain), 0);
}

TEST(WindowPlacement, BesideTheWindowWhereItFitsElseTheCornerThatCoversItLeast) {
    const QRect screen(0, 0, 1024, 768);
    const QSize debug(430, 280);
    const struct {
        const char* name;
        QRect occupied;
        QPoint expected;
    } cases[] = {
        {"right of it", {100, 100, 340, 248}, {448, 100}},
        {"left of it", {560, 100, 340, 248}, {122, 100}},
        {"below it", {342, 10, 340, 248}, {342, 266}},
        {"above it", {342, 480, 340, 248}, {342, 192}},
        // Centred on a small screen nothing fits beside it: the top-left
        // corner covers it least (and first).
        {"a corner", {342, 260, 340, 248}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = zui::PlaceBeside(c.occupied, debug, screen);
        EXPECT_EQ(at, c.expected);
        EXPECT_TRUE(screen.contains(QRect(at, debug)));
    }
    // A window larger than the screen keeps its top-left corner on it.
    EXPECT_EQ(zui::PlaceBeside({0, 0, 100, 100}, {2000, 2000}, screen), QPoint(0, 0));
}

}  // namespace
