// The skinned label: a solid background, one text colour and a font given
// the Windows way, with the text placed by one of four alignment modes.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include "ui/font_mapping.h"

namespace zui {

// Flags of the Windows text drawing format that the labels use.
namespace draw_text {
inline constexpr unsigned kLeft = 0x0000;
inline constexpr unsigned kCenter = 0x0001;
inline constexpr unsigned kRight = 0x0002;
inline constexpr unsigned kVCenter = 0x0004;
inline constexpr unsigned kBottom = 0x0008;
inline constexpr unsigned kWordBreak = 0x0010;
inline constexpr unsigned kSingleLine = 0x0020;
inline constexpr unsigned kNoPrefix = 0x0800;
}  // namespace draw_text

// Qt text flags for a Windows drawing format. As there, vertical centring
// and bottom alignment hold only for single-line text, and "&" marks a
// mnemonic unless kNoPrefix is given.
int TextFlagsForDrawFormat(unsigned format);

enum class LabelAlignment : int {
    Centred = 0,
    Left = 1,
    Right = 2,
    StoredFormat = 3,
};

class CSkinLabel : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kMaxTextLength = 1023;
    static constexpr unsigned kDefaultDrawFormat = draw_text::kCenter | draw_text::kVCenter;

    explicit CSkinLabel(QWidget* parent = nullptr);

    // Keeps at most kMaxTextLength characters; an empty text clears it.
    void SetText(const QString& text);
    QString Text() const { return text_; }

    void SetAlignment(LabelAlignment alignment);
    LabelAlignment Alignment() const { return alignment_; }
    // The format StoredFormat draws with.
    void SetDrawFormat(unsigned format);
    unsigned DrawFormat() const { return drawFormat_; }
    // The Qt text flags the current alignment draws with.
    int TextFlags() const;

    void SetColours(const QColor& background, const QColor& text);
    QColor BackgroundColour() const { return background_; }
    QColor TextColour() const { return textColour_; }

    void SetFontDescription(const WindowsFontSpec& font);
    void SetFontWeight(int weight);
    WindowsFontSpec FontDescription() const { return fontSpec_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    LabelAlignment alignment_ = LabelAlignment::Centred;
    unsigned drawFormat_ = kDefaultDrawFormat;
    QColor background_{0, 0, 1};
    QColor textColour_{Qt::white};
    WindowsFontSpec fontSpec_;
};

}  // namespace zui
