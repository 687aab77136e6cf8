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
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSpacing(0);
    setFrameShape(QFrame::NoFrame);
    setItemDelegate(&m_delegate);
    setStyleSheet("QListView { background: palette(base); }");
}

void LibraryGridView::resizeEvent(QResizeEvent* event) {
    // Room for the scroll bar is kept whether it shows or not, so that the
    // cells do not change size as the grid fills.
    const int scrollBar = verticalScrollBar()->sizeHint().width();
    m_side = sideForWidth(event->size().width() - scrollBar);
    setGridSize(QSize(m_side, m_side));
    setIconSize(QSize(m_side, m_side));
    QListView::resizeEvent(event);
}
