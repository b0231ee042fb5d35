#include "ui/extent_list_box.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetrics>
#include <algorithm>

namespace zui {

CExtentListBox::CExtentListBox(QWidget* parent) : QListWidget(parent) {
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    // The model's own signals, so lines added through the plain list calls
    // are measured as well.
    QAbstractItemModel* lines = model();
    connect(lines, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { WidenForRows(first, last); });
    connect(lines, &QAbstractItemModel::rowsRemoved, this, [this] { RemeasureAll(); });
    connect(lines, &QAbstractItemModel::modelReset, this, [this] { RemeasureAll(); });
    connect(lines, &QAbstractItemModel::dataChanged, this, [this] { RemeasureAll(); });
}

CExtentListBox::~CExtentListBox() {
    // The list empties its model while it is destroyed; by then this object
    // is no longer a CExtentListBox, so the measuring must not run.
    disconnect(model(), nullptr, this, nullptr);
}

void CExtentListBox::AddLine(const QString& text) {
    addItem(text);
}

void CExtentListBox::InsertLine(int row, const QString& text) {
    insertItem(std::clamp(row, 0, count()), text);
}

void CExtentListBox::DeleteLine(int row) {
    if (row < 0 || row >= count()) return;
    delete takeItem(row);
}

void CExtentListBox::ResetContent() {
    clear();
    horizontalExtent_ = 0;
}

void CExtentListBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) RemeasureAll();
    QListWidget::changeEvent(event);
}

void CExtentListBox::WidenForRows(int first, int last) {
    for (int row = first; row <= last; ++row) {
        if (const QListWidgetItem* line = item(row)) {
            horizontalExtent_ = std::max(horizontalExtent_, ExtentOf(line->text()));
        }
    }
}

void CExtentListBox::RemeasureAll() {
    int widest = 0;
    for (int row = 0; row < count(); ++row) widest = std::max(widest, ExtentOf(item(row)->text()));
    horizontalExtent_ = widest;
}

int CExtentListBox::ExtentOf(const QString& text) const {
    return QFontMetrics(font()).horizontalAdvance(text) + kExtentPadding;
}

}  // namespace zui
