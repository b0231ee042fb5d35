// The list of log lines. It keeps the horizontal extent: the pixel width of
// the widest line added since the last clear. The scroll range itself comes
// from the items, whose widths are those same lines, so both grow together
// and both drop to nothing on clear.
#pragma once

#include <QListWidget>

namespace zlog {

class LogListWidget : public QListWidget {
    Q_OBJECT
  public:
    explicit LogListWidget(QWidget* parent);

    int HorizontalExtent() const { return horizontalExtent_; }
    // Only ever widens; ResetHorizontalExtent() starts again from 0.
    void WidenHorizontalExtent(int pixels);
    void ResetHorizontalExtent() { horizontalExtent_ = 0; }

  private:
    int horizontalExtent_ = 0;
};

}  // namespace zlog
