/*
 * Keeps the photo browser's state apart from its widgets: the collections of each list section,
 * the items of the open collection, and select mode with a selection of asset identifiers.
 * openCollection chooses a collection and reloadItems fetches its items from the MediaStore,
 * filtering and sorting the non-album ones. The library's change observer posts each change to the
 * GUI thread through a QPointer, where libraryChanged reloads, prunes the selection and emits
 * signals. Keeping identifiers rather than rows lets the selection survive reloads that move
 * items. Trashing sends a change request whose result comes back the same way.
 */
#include "media_library/PhotosBrowserController.h"

#include "media_library/LibraryTexts.h"
#include "platform/MainQueue.h"

#include <QPointer>
#include <algorithm>

PhotosBrowserController::PhotosBrowserController(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {
    // A caller may supply its own clock; without one, the current UTC time is used for Recently
    // Added.
    if (!m_services.now) m_services.now = [] { return QDateTime::currentDateTimeUtc(); };
    // The library calls on the thread that made the change; the grid follows on the GUI thread.
    m_observer = m_services.library->addChangeObserver([self = QPointer(this)](const MediaStoreChange& change) {
        // The QPointer is tested only on the GUI thread, so a change queued after this controller
        // is gone is dropped.
        MainQueue::async([self, change] {
            if (self) self->libraryChanged(change);
        });
    });
}

// After removal no new changes are queued; ones already queued find a null QPointer.
PhotosBrowserController::~PhotosBrowserController() { m_services.library->removeChangeObserver(m_observer); }

QString PhotosBrowserController::sectionTitle(int section) {
    // Section 0 has no title, so the list shows no header above the camera roll.
    switch (section) {
    case 1: return tr("Smart Albums");
    case 2: return tr("Albums");
    default: return {};
    }
}

std::vector<PhotosBrowserController::Collection> PhotosBrowserController::collections(int section) const {
    using Kind = Collection::Kind;
    // Sections 0 and 1 are fixed; section 2 asks the library for its albums on every call.
    switch (section) {
    case 0: return {{Kind::AllItems, tr("Camera Roll"), {}}};
    case 1: return {{Kind::Videos, tr("Videos"), {}}, {Kind::RecentlyAdded, tr("Recently Added"), {}}};
    case 2: {
        std::vector<Collection> albums;
        for (const MediaAlbum& album : m_services.library->fetchAlbums())
            albums.push_back({Kind::Album, album.title, album.identifier});
        return albums;
    }
    default: return {};
    }
}

void PhotosBrowserController::openCollection(const Collection& collection) {
    m_collection = collection;
    // Opening a collection leaves select mode and clears the selection; selectionChanged lets the
    // button title and marks follow.
    m_selectMode = false;
    m_selected.clear();
    reloadItems();
    emit selectionChanged();
}

void PhotosBrowserController::reloadItems() {
    using Kind = Collection::Kind;
    if (m_collection.kind == Kind::Album) {
        // Album items keep the order the library gives them; only the other kinds are sorted
        // below.
        m_items = m_services.library->fetchAssetsInAlbum(m_collection.albumIdentifier);
    } else {
        m_items = m_services.library->fetchAssets();
        if (m_collection.kind == Kind::Videos)
            std::erase_if(m_items, [](const MediaAsset& a) { return a.mediaType != MediaType::Video; });
        if (m_collection.kind == Kind::RecentlyAdded) {
            // Thirty days before now: at noon on the 31st of a month, items from before noon on
            // the 1st are dropped, and so are items without a valid date.
            const QDateTime since = m_services.now().addDays(-kRecentDays);
            std::erase_if(m_items, [&](const MediaAsset& a) { return !a.creationDate.isValid() || a.creationDate < since; });
        }
        // Oldest first: the grid opens at its end, on the newest.
        std::stable_sort(m_items.begin(), m_items.end(),
                         [](const MediaAsset& a, const MediaAsset& b) { return a.creationDate < b.creationDate; });
    }
}

void PhotosBrowserController::libraryChanged(const MediaStoreChange& change) {
    // A later file may get a removed one's name: its thumbnail must not stay.
    QStringList removedFiles;
    // Paths are taken before reloadItems, while the rows still name the removed items; after the
    // reload those rows would name others.
    for (size_t row = 0; row < m_items.size(); ++row)
        if (change.removedAssets.contains(m_items[row].identifier)) removedFiles.append(filePath(static_cast<int>(row)));
    if (!removedFiles.isEmpty()) emit filesRemoved(removedFiles);
    reloadItems();
    // Items that went away are no longer selected.
    const QStringList before = m_selected;
    // Keeps only identifiers still found among the reloaded items.
    m_selected.removeIf([this](const QString& id) {
        return std::none_of(m_items.begin(), m_items.end(), [&](const MediaAsset& a) { return a.identifier == id; });
    });
    emit itemsChanged();
    // selectionChanged only when pruning removed something.
    if (before != m_selected) emit selectionChanged();
    // Only inserted albums refresh the list of collections; other changes affect only the grid.
    if (!change.insertedAlbums.isEmpty()) emit collectionsChanged();
}

QString PhotosBrowserController::filePath(int item) const {
    // Out-of-range rows give an empty path.
    if (item < 0 || item >= static_cast<int>(m_items.size())) return {};
    return m_services.library->filePath(m_items[static_cast<size_t>(item)]);
}

QString PhotosBrowserController::overlayText(int item) const {
    if (item < 0 || item >= static_cast<int>(m_items.size())) return {};
    const MediaAsset& asset = m_items[static_cast<size_t>(item)];
    if (asset.mediaType != MediaType::Video) return {};
    // A movie without a known duration shows zero.
    return LibraryTexts::durationText(asset.duration.value_or(0));
}

QString PhotosBrowserController::selectButtonTitle() const { return m_selectMode ? tr("Cancel") : tr("Select"); }

bool PhotosBrowserController::isSelected(int item) const {
    return item >= 0 && item < static_cast<int>(m_items.size()) &&
           m_selected.contains(m_items[static_cast<size_t>(item)].identifier);
}

void PhotosBrowserController::handleSelectButtonItem() {
    m_selectMode = !m_selectMode;
    // Leaving select mode always clears the selection.
    if (!m_selectMode) m_selected.clear();
    emit selectionChanged();
}

void PhotosBrowserController::tapItem(int item) {
    if (item < 0 || item >= static_cast<int>(m_items.size())) return;
    if (!m_selectMode) {
        emit openItem(item);
        return;
    }
    const QString id = m_items[static_cast<size_t>(item)].identifier;
    // removeOne is false when the id was not selected, so a tap toggles: selected goes, unselected
    // is added.
    if (!m_selected.removeOne(id)) m_selected.append(id);
    emit selectionChanged();
}

void PhotosBrowserController::uncheckAllItems() {
    m_selected.clear();
    emit selectionChanged();
}

void PhotosBrowserController::uncheck(const QStringList& identifiers) {
    // selectionChanged only when at least one identifier was removed.
    const qsizetype before = m_selected.size();
    m_selected.removeIf([&](const QString& id) { return identifiers.contains(id); });
    if (m_selected.size() != before) emit selectionChanged();
}

QString PhotosBrowserController::deleteConfirmationText() const {
    if (m_selected.size() == 1) return tr("Move this item to the trash?");
    // With three selected: "Move these 3 items to the trash?".
    return tr("Move these %1 items to the trash?").arg(m_selected.size());
}

void PhotosBrowserController::handleTrashButtonItem() {
    // An empty selection sends no request.
    if (m_selected.isEmpty()) return;
    MediaStoreChangeRequest request;
    request.trashAssets(m_selected);
    // Only what was trashed leaves the selection: the user may have picked
    // another item before this answer arrives.
    m_services.library->performChanges(std::move(request), [self = QPointer(this), trashed = m_selected](
                                                               const MediaChangeResult& result) {
        MainQueue::async([self, result, trashed] {
            if (!self) return;
            // On failure the selection stays as it is and failed carries the error's description,
            // or empty text when there is none.
            if (result.success) self->uncheck(trashed);
            else
                emit self->failed(tr("Could Not Delete"), result.error ? result.error->description : QString());
        });
    });
}
