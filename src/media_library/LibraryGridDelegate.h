#pragma once
#include <QStyledItemDelegate>

// Paints a library grid cell: the thumbnail (a grey square until it comes;
// the cache's empty image, so nothing, for a file that cannot be read),
// a movie's length on a dark band with a camera mark, and the white veil and
// check mark of a selected cell.
class LibraryGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
