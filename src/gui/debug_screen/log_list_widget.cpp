#include "gui/debug_screen/log_list_widget.h"

namespace zlog {

LogListWidget::LogListWidget(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    // Every line is one text row: equal sizes keep adding a line cheap even
    // with thousands of lines, where measuring each item made every append
    // relayout the whole list.
    setUniformItemSizes(true);
}

void LogListWidget::WidenHorizontalExtent(int pixels) {
    if (pixels > horizontalExtent_) horizontalExtent_ = pixels;
}

}  // namespace zlog
