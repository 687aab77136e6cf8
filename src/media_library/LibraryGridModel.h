#pragma once
#include "media_library/ThumbnailCache.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <functional>

// The items of a library grid for a QListView: thumbnails come from the
// cache as the view paints them, so only cells on screen ever ask for one.
// GUI thread.
class LibraryGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { OverlayRole = Qt::UserRole + 1, SelectedRole };
    struct Item {
        ThumbnailCache::Source source;
        QString overlay;  // a movie's length; empty for photos
        bool selected = false;
    };
    using Provider = std::function<Item(int row)>;

    LibraryGridModel(ThumbnailCache& cache, QObject* parent = nullptr);

    // The grid shows `count` items, each described by `provider`.
    void reset(int count, Provider provider);
    // The selection marks changed; the pictures did not.
    void refreshMarks();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void thumbnailReady(const QString& key);

    ThumbnailCache& m_cache;
    int m_count = 0;
    Provider m_provider;
    mutable QHash<QString, int> m_rowOfKey;  // the row last painted for each thumbnail
};
