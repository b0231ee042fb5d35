// The header of the list views: each section a raised button face in the
// owner's header colour with its title in white, centred on one line.
#pragma once

#include <QColor>
#include <QHeaderView>

namespace zui {

class CSkinHeader : public QHeaderView {
    Q_OBJECT
  public:
    explicit CSkinHeader(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    void SetHeaderColour(const QColor& colour);
    QColor HeaderColour() const { return headerColour_; }
    static QColor TextColour() { return QColor(Qt::white); }

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

  private:
    QColor headerColour_{128, 128, 128};
};

}  // namespace zui
