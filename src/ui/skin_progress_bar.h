// A progress bar that draws itself in shades of one base colour, with a
// marquee mode for work of unknown length.
#pragma once

#include <QBasicTimer>
#include <QProgressBar>

#include "ui/progress_shades.h"

namespace zui {

enum class MarqueeMode { Off, On };

class CSkinProgressBar : public QProgressBar {
    Q_OBJECT
  public:
    static constexpr int kMarqueeIntervalMs = 25;
    static constexpr int kMarqueePhases = 20;

    explicit CSkinProgressBar(QWidget* parent = nullptr);

    void SetBaseColour(const QColor& base);
    const ProgressShades& Shades() const { return shades_; }

    void SetMarquee(MarqueeMode mode);
    bool IsMarqueeRunning() const { return marqueeTimer_.isActive(); }
    int MarqueePhase() const { return marqueePhase_; }
    // One marquee step, as the marquee timer takes it.
    void AdvanceMarquee();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    void PaintBar(QPainter& painter, const QRect& bar) const;
    QRect FilledRect(const QRect& inside) const;

    ProgressShades shades_;
    QBasicTimer marqueeTimer_;
    int marqueePhase_ = 0;
};

}  // namespace zui
