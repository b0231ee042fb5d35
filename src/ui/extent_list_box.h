// A list that keeps its horizontal extent at the width of its widest line
// plus three border widths, whichever way lines are added or removed.
#pragma once

#include <QListWidget>
#include <QString>

namespace zui {

class CExtentListBox : public QListWidget {
    Q_OBJECT
  public:
    static constexpr int kBorderWidth = 1;
    static constexpr int kExtentPadding = 3 * kBorderWidth;

    explicit CExtentListBox(QWidget* parent = nullptr);
    ~CExtentListBox() override;

    void AddLine(const QString& text);
    void InsertLine(int row, const QString& text);
    void DeleteLine(int row);
    void ResetContent();

    // 0 for an empty list.
    int HorizontalExtent() const { return horizontalExtent_; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void WidenForRows(int first, int last);
    void RemeasureAll();
    int ExtentOf(const QString& text) const;

    int horizontalExtent_ = 0;
};

}  // namespace zui
