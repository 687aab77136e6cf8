#include "media_library/LibraryGridView.h"

#include <QResizeEvent>
#include <QScrollBar>

LibraryGridView::LibraryGridView(QWidget* parent) : QListView(parent) {
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setItemDelegate(&m_delegate);
    setStyleSheet("QListView { background: black; }");
}

void LibraryGridView::resizeEvent(QResizeEvent* event) {
    const int scrollBar = verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0;
    m_side = sideForWidth(event->size().width() - scrollBar + 6 - 2);
    setGridSize(QSize(m_side, m_side));
    setIconSize(QSize(m_side, m_side));
    QListView::resizeEvent(event);
}
