/*
 * Measures how many pixels a control's text lacks. The widget is sorted into a button, label or
 * combo box, the style is asked for the rectangle it leaves for text, and the font's advance of
 * the text is compared with that width. WidenToFitText grows the control by the shortfall and
 * keeps its height.
 */
#include "ui/text_fit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <algorithm>

namespace zui {

namespace {

int TextWidth(const QWidget& control, const QString& text) {
    return control.fontMetrics().horizontalAdvance(text);
}

// Fills a style option from the widget's state plus its text, icon and icon size, so the style
// computes the contents rectangle from the same data it paints with.
QStyleOptionButton ButtonOption(const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    return option;
}

int MissingInButton(const QAbstractButton& button) {
    if (button.text().isEmpty()) return 0;
    QStyleOptionButton option = ButtonOption(button);
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    // Check boxes and radio buttons have their own contents sub-elements; any button that is none
    // of these three kinds is not measured and gives 0.
    if (qobject_cast<const QCheckBox*>(&button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(&button))
        contents = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<const QPushButton*>(&button))
        return 0;
    int room = button.style()->subElementRect(contents, &option, &button).width();
    if (contents == QStyle::SE_PushButtonContents) {
        // The label is drawn across the whole contents; a text that touches
        // the face's edge looks cut, so the style's button margin is kept
        // free too, as its size hint keeps it.
        room -= button.style()->pixelMetric(QStyle::PM_ButtonMargin, &option, &button);
    }
    return std::max(0, TextWidth(button, button.text()) - room);
}

int MissingInLabel(const QLabel& label) {
    // Wrapped and rich-text labels give 0 without being measured. The margin is taken on both
    // sides and the indent once, only when positive; for example, margin 2 and indent 4 leave the
    // contents width minus 8.
    if (label.text().isEmpty() || label.wordWrap() || label.textFormat() == Qt::RichText) return 0;
    const int margins = 2 * label.margin() + std::max(0, label.indent());
    const int room = label.contentsRect().width() - margins;
    int widest = 0;
    // Each line of a multi-line label is measured on its own, and the widest line decides.
    for (const QString& line : label.text().split(QLatin1Char('\n')))
        widest = std::max(widest, TextWidth(label, line));
    return std::max(0, widest - room);
}

int MissingInCombo(const QComboBox& combo) {
    int widest = 0;
    for (int i = 0; i < combo.count(); ++i)
        widest = std::max(widest, TextWidth(combo, combo.itemText(i)));
    if (widest == 0) return 0;
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    // The edit field is the part of the combo box where the entry's text is drawn, so its width is
    // the room the text has.
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, &combo);
    return std::max(0, widest - field.width());
}

}  // namespace

int MissingTextWidth(const QWidget& control) {
    if (auto* button = qobject_cast<const QAbstractButton*>(&control))
        return MissingInButton(*button);
    if (auto* label = qobject_cast<const QLabel*>(&control)) return MissingInLabel(*label);
    if (auto* combo = qobject_cast<const QComboBox*>(&control)) return MissingInCombo(*combo);
    return 0;
}

int WidenToFitText(QWidget& control) {
    const int missing = MissingTextWidth(control);
    if (missing > 0) control.resize(control.width() + missing, control.height());
    return missing;
}

}  // namespace zui
