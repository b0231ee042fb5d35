// A push button drawn from a strip of bitmap frames: normal, hovered,
// pressed (and, with three frames, the current-page look of a disabled tab).
// Sized other than one frame, the frame is stretched with its corners kept;
// a button with text draws it centred over the frame.
#pragma once

#include <QPixmap>
#include <QPushButton>
#include <QString>

class QEnterEvent;
class QPainter;

namespace zui {

// A QPushButton underneath, so that it can be a dialog's default button.
class CHoverButton : public QPushButton {
    Q_OBJECT
  public:
    static constexpr int kDefaultFrameCount = 3;
    // Set by the owner on the tab of the page that is shown.
    static constexpr unsigned kCurrentPageState = 0x01;
    // ClearState with this value clears every bit.
    static constexpr unsigned kAllStates = 0xFF;

    explicit CHoverButton(QWidget* parent = nullptr);

    // The frames lie side by side; the button takes the size of one.
    void SetBitmap(const QPixmap& strip);
    // The strip with resource number `id` (see resources.h).
    void SetBitmapResource(int id);
    // 2 or 3; any other count is ignored and false returned.
    bool SetFrameCount(int count);
    void SetToolTipText(const QString& text);
    void SetState(unsigned bits);
    void ClearState(unsigned bits);

    unsigned State() const { return state_; }
    int FrameCount() const { return frameCount_; }
    QSize FrameSize() const { return frameSize_; }
    bool IsHovered() const { return hovered_; }
    // The frame the next paint draws.
    int CurrentFrame() const;

    QSize sizeHint() const override { return frameSize_; }
    QSize minimumSizeHint() const override { return frameSize_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // Corner size kept unstretched when the button is not the frame's size.
    static constexpr int kStretchCorner = 8;
    // Room kept free of text at each end of a worded face.
    static constexpr int kTextMargin = 4;
    static constexpr int kSmallestTextPixels = 9;
    static constexpr qreal kSmallestTextPoints = 6.5;

    void ResizeToFrame();
    void DrawStretchedFrame(QPainter& painter, const QRect& source) const;
    QFont FontThatFits() const;
    void StartHover();

    QPixmap strip_;
    int frameCount_ = kDefaultFrameCount;
    QSize frameSize_;
    bool hovered_ = false;
    unsigned state_ = 0;
};

}  // namespace zui
