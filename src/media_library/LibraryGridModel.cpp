/*
 * Serves rows lazily through a provider function and asks the thumbnail cache for a picture only
 * when the view requests the decoration role. Each such request records key to row, so when the
 * cache reports a key ready only that row repaints. reset replaces the count and provider and
 * forgets every recorded row.
 */
#include "media_library/LibraryGridModel.h"

LibraryGridModel::LibraryGridModel(ThumbnailCache& cache, QObject* parent) : QAbstractListModel(parent), m_cache(cache) {
    connect(&m_cache, &ThumbnailCache::ready, this, [this](const QString& key, const QImage&) { thumbnailReady(key); });
}

void LibraryGridModel::reset(int count, Provider provider) {
    beginResetModel();
    m_count = count;
    m_provider = std::move(provider);
    m_rowOfKey.clear();
    endResetModel();
}

void LibraryGridModel::refreshMarks() {
    // With no rows, index(m_count - 1) would be invalid, so nothing is emitted.
    if (m_count > 0) emit dataChanged(index(0), index(m_count - 1), {SelectedRole});
}

int LibraryGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_count; }

QVariant LibraryGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_count || !m_provider) return {};
    const Item item = m_provider(index.row());
    switch (role) {
    case Qt::DecorationRole: {
        m_rowOfKey.insert(item.source.key, index.row());  // where to repaint when it comes
        return m_cache.thumbnail(item.source);
    }
    // The tooltip is the path's last segment after '/'; for example, "a/b/clip.mov" gives
    // "clip.mov".
    case Qt::ToolTipRole: return item.source.path.section('/', -1);
    case OverlayRole: return item.overlay;
    case SelectedRole: return item.selected;
    default: return {};
    }
}

void LibraryGridModel::thumbnailReady(const QString& key) {
    // A cell that shows another item by now is left alone.
    const auto it = m_rowOfKey.constFind(key);
    // A key not recorded since the last reset, or a row beyond the current count, is ignored.
    if (it == m_rowOfKey.cend() || *it >= m_count) return;
    const QModelIndex cell = index(*it);
    emit dataChanged(cell, cell, {Qt::DecorationRole});
}
