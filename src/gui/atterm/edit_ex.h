// The terminal's output pane: a read-only multi-line edit with its own text
// and background colours (white on RGB(0,0,1)), lines that are not wrapped
// (it scrolls sideways), and the standard edit menu.
#pragma once

#include <QColor>
#include <QPlainTextEdit>

namespace atterm {

class CEditEx : public QPlainTextEdit {
    Q_OBJECT
  public:
    static constexpr QRgb kTextColour = qRgb(255, 255, 255);
    static constexpr QRgb kBackgroundColour = qRgb(0, 0, 1);

    explicit CEditEx(QWidget* parent = nullptr);

    void SetColours(const QColor& text, const QColor& background);
    QColor TextColour() const { return text_; }
    QColor BackgroundColour() const { return background_; }

    // Replaces the whole text and scrolls so that its end is visible.
    void ShowAndScrollToEnd(const QString& text);

  private:
    QColor text_;
    QColor background_;
};

}  // namespace atterm
