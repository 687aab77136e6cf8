#pragma once
#include "platform/MediaStore.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The photo-library browser without its widgets: the list of collections
// (every item, the two smart albums, the library's albums) and the grid of
// the chosen one, with select mode, moving the selection to the trash and
// following changes of the library.
//
// Lives on the GUI thread. Library changes and the result of a delete come
// from the library's threads and are queued here.
class PhotosBrowserController : public QObject {
    Q_OBJECT
public:
    struct Collection {
        enum class Kind { AllItems, Videos, RecentlyAdded, Album };
        Kind kind = Kind::AllItems;
        QString title;
        QString albumIdentifier;  // for Album
    };
    struct Services {
        MediaStore* library = nullptr;
        std::function<QDateTime()> now;  // none: the system clock
    };
    static constexpr int kSectionCount = 3;
    static constexpr int kRecentDays = 30;

    explicit PhotosBrowserController(Services services, QObject* parent = nullptr);
    ~PhotosBrowserController() override;

    // --- The list
    static QString sectionTitle(int section);
    std::vector<Collection> collections(int section) const;

    // --- The grid
    void openCollection(const Collection& collection);
    const Collection& collection() const { return m_collection; }
    const std::vector<MediaAsset>& items() const { return m_items; }
    QString filePath(int item) const;
    // " 1:05" for a movie, empty for a photo.
    QString overlayText(int item) const;

    bool selectModeIsOn() const { return m_selectMode; }
    QString selectButtonTitle() const;
    bool trashEnabled() const { return !m_selected.isEmpty(); }
    const QStringList& selectedIdentifiers() const { return m_selected; }
    bool isSelected(int item) const;

    void handleSelectButtonItem();
    // A click on an item: selects or deselects it in select mode, else opens it.
    void tapItem(int item);
    void uncheckAllItems();

    // The question asked before the selection goes to the trash.
    QString deleteConfirmationText() const;
    // Moves the selected items' files to the trash (after the user said yes).
    // On success the trashed items leave the selection (items picked since
    // stay); on failure `failed` says which file and why, and the selection
    // stays.
    void handleTrashButtonItem();

signals:
    void itemsChanged();
    // The library gained an album (a recording saved meanwhile made it): the list follows.
    void collectionsChanged();
    void selectionChanged();
    void openItem(int item);
    // Files of the grid that left the library.
    void filesRemoved(const QStringList& paths);
    void failed(const QString& title, const QString& message);

private:
    void uncheck(const QStringList& identifiers);
    void reloadItems();
    void libraryChanged(const MediaStoreChange& change);

    Services m_services;
    MediaStore::ObserverToken m_observer = 0;
    Collection m_collection;
    std::vector<MediaAsset> m_items;
    QStringList m_selected;
    bool m_selectMode = false;
};
