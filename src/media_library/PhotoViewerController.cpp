/*
 * Drives one item's viewer from a MediaStore: setAsset or setFile chooses what is shown, menu
 * actions send change requests, and library notifications are posted to the GUI thread to refresh
 * or drop the item. A look is rendered on the library's queue into a new JPEG item and shown on
 * completion, and revert swaps the original back in one change; m_editing lets one edit or revert
 * run at a time. Favourites show only when the library reports them. Removal, trashing or leaving
 * the album ends in assetGone, emitted once per item set.
 */
#include "media_library/PhotoViewerController.h"

#include "media_library/PhotoFileReader.h"
#include "media_library/PhotoFilters.h"
#include "platform/AtomicFile.h"
#include "platform/MainQueue.h"
#include "platform/MediaStoreIndex.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

namespace {
constexpr int kJpegQuality = 90;
}  // namespace

bool PhotoViewerController::isOwnAdjustment(const MediaAdjustment& adjustment) {
    // Only our format and version, a look PhotoFilters knows and a well-formed original identifier
    // count as ours.
    return adjustment.formatIdentifier == kAdjustmentFormat && adjustment.formatVersion == kAdjustmentVersion &&
           PhotoFilters::isKnown(adjustment.data) && MediaStoreIndex::isIdentifier(adjustment.originalIdentifier);
}

PhotoViewerController::PhotoViewerController(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {
    // Notifications are posted to the GUI thread and dropped once the controller is gone.
    m_observer = m_services.library->addChangeObserver([self = QPointer(this)](const MediaStoreChange& change) {
        MainQueue::async([self, change] {
            if (self) self->libraryChanged(change);
        });
    });
}

PhotoViewerController::~PhotoViewerController() { m_services.library->removeChangeObserver(m_observer); }

void PhotoViewerController::setAsset(const MediaAsset& asset, const QString& albumIdentifier) {
    // A newly set item can be reported gone again.
    m_goneReported = false;
    m_asset = asset;
    m_album = albumIdentifier;
    m_path = m_services.library->filePath(asset);
    m_type = asset.mediaType;
    emit changed();
}

void PhotoViewerController::setFile(const QString& path, MediaType type) {
    m_goneReported = false;
    // A plain file has no identifier, so inLibrary is false and every library action is refused.
    m_asset = {};
    m_album.clear();
    m_path = path;
    m_type = type;
    emit changed();
}

QString PhotoViewerController::title() const { return QFileInfo(m_path).completeBaseName(); }

Result<QImage> PhotoViewerController::staticImage(const QSize& targetSize) const {
    return PhotoFileReader::readFitting(m_path, targetSize);
}

std::vector<PhotoViewerController::MenuItem> PhotoViewerController::editMenu() const {
    std::vector<MenuItem> menu;
    if (!inLibrary()) return menu;
    // The entry offers the opposite of the stored state.
    menu.push_back(m_asset.favorite ? MenuItem{Action::Unfavorite, tr("Unfavorite")} : MenuItem{Action::Favorite, tr("Favorite")});
    if (m_type == MediaType::Image) {
        menu.push_back({Action::Sepia, tr("Sepia")});
        menu.push_back({Action::Chrome, tr("Chrome")});
    }
    if (canRevert()) menu.push_back({Action::Revert, tr("Revert")});
    return menu;
}

void PhotoViewerController::perform(Action action) {
    switch (action) {
    case Action::Favorite: setFavorite(true); break;
    case Action::Unfavorite: setFavorite(false); break;
    case Action::Sepia: applyFilterWithName(PhotoFilters::kSepia); break;
    case Action::Chrome: applyFilterWithName(PhotoFilters::kChrome); break;
    case Action::Revert: revertToOriginal(); break;
    }
}

void PhotoViewerController::toggleFavoriteState() { setFavorite(!m_asset.favorite); }

void PhotoViewerController::setFavorite(bool favorite) {
    if (!inLibrary()) return;
    // The screen follows when the library reports the change.
    MediaStoreChangeRequest request;
    request.setFavorite(m_asset.identifier, favorite);
    // No completion is awaited; m_asset follows in libraryChanged.
    m_services.library->performChanges(std::move(request), {});
}

bool PhotoViewerController::applyFilterWithName(const QString& name) {
    if (!inLibrary() || m_type != MediaType::Image || !PhotoFilters::isKnown(name) || m_editing) return false;
    // A copy edited here before starts again from its original, so looks do
    // not pile up; the stored record is outside input, checked as such.
    QString source = m_path;
    QString original = m_asset.identifier;
    if (const auto& earlier = m_asset.adjustment; earlier && isOwnAdjustment(*earlier)) {
        // When the original is gone, the current file is filtered and this item is recorded as the
        // original.
        if (const auto unedited = m_services.library->fetchAsset(earlier->originalIdentifier)) {
            source = m_services.library->filePath(*unedited);
            original = unedited->identifier;
        }
    }
    // The record names the look and the original, so a revert or a later look reaches the unedited
    // photo.
    const MediaAdjustment adjustment{kAdjustmentFormat, kAdjustmentVersion, name, original};
    m_editing = true;
    emit changed();
    // Read, filter and store on the library's queue: a large photo takes a while.
    m_services.library->async([library = m_services.library, path = source, album = m_album, name, adjustment,
                               self = QPointer(this)] {
        // Posts the outcome to the GUI thread: success shows the new item in the same album,
        // failure emits failed; changed follows either way so isEditing reads false.
        const auto finish = [self](std::optional<MediaAsset> edited, QString error) {
            MainQueue::async([self, edited = std::move(edited), error = std::move(error)] {
                if (!self) return;
                self->m_editing = false;
                if (edited) self->setAsset(*edited, self->m_album);
                else emit self->failed(tr("Could Not Edit"), error);
                emit self->changed();
            });
        };
        Result<QImage> photo = PhotoFileReader::readFullSize(path);
        if (!photo) return finish({}, photo.errorText());
        // Moved so the filter can work on the only copy in place.
        const QImage filtered = PhotoFilters::apply(name, std::move(photo).value());
        if (filtered.isNull()) return finish({}, tr("The look could not be applied."));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        if (!buffer.open(QIODevice::WriteOnly) || !filtered.save(&buffer, "JPG", kJpegQuality))
            return finish({}, tr("The edited photo could not be encoded."));
        // The staging folder and its file go when this task ends, after the library has copied the
        // file in.
        QTemporaryDir staging;
        const QString edited = QDir(staging.path()).filePath(QFileInfo(path).completeBaseName() + ".jpg");
        // A short write (a full disk) must not reach the library as a photo.
        const Result<> written =
            staging.isValid() ? AtomicFile::write(edited, jpeg) : Result<>::failure(staging.errorString());
        if (!written) return finish({}, tr("The edited photo could not be written: %1.").arg(written.errorText()));
        MediaStoreChangeRequest request;
        // The returned key is mapped to the new item's identifier in the change result.
        const QString requested = request.createAsset(edited, MediaType::Image, MediaTransferMode::Copy, adjustment);
        if (!album.isEmpty()) request.addAssets(album, {requested});
        const MediaChangeResult result = library->performChanges(request);
        if (!result.success) return finish({}, result.error ? result.error->description : QString());
        // The error text is shown only when the new item cannot be fetched.
        finish(library->fetchAsset(result.assetIdentifiers.value(requested)), tr("The edited photo could not be found."));
    });
    return true;
}

bool PhotoViewerController::canRevert() const {
    if (!inLibrary() || !m_asset.adjustment) return false;
    // The stored record is outside input: only an identifier is looked up.
    const QString& original = m_asset.adjustment->originalIdentifier;
    // A record naming the copy itself, or an original no longer in the library, gives no revert.
    return original != m_asset.identifier && MediaStoreIndex::isIdentifier(original) &&
           m_services.library->fetchAsset(original).has_value();
}

bool PhotoViewerController::revertToOriginal() {
    if (!canRevert() || m_editing) return false;
    const QString original = m_asset.adjustment->originalIdentifier;
    MediaStoreChangeRequest request;
    // Adding the original to the album and trashing the copy go in one request.
    if (!m_album.isEmpty()) request.addAssets(m_album, {original});
    request.trashAssets({m_asset.identifier});
    m_editing = true;
    // Makes libraryChanged ignore the copy's removal until this completes.
    m_reverting = true;
    emit changed();
    m_services.library->performChanges(
        std::move(request), [self = QPointer(this), original](const MediaChangeResult& result) {
            MainQueue::async([self, original, result] {
                if (!self) return;
                self->m_editing = false;
                self->m_reverting = false;
                // A successful change whose original has gone since counts as the item leaving.
                const auto unedited = result.success ? self->m_services.library->fetchAsset(original) : std::nullopt;
                if (unedited) {
                    self->setAsset(*unedited, self->m_album);
                } else if (result.success) {
                    // Removed meanwhile by another change: nothing is left to show.
                    self->reportGone();
                } else {
                    emit self->failed(tr("Could Not Revert"), result.error ? result.error->description : QString());
                }
                emit self->changed();
            });
        });
    return true;
}

QString PhotoViewerController::trashConfirmationText() const {
    return tr("Move %1 to the trash?").arg(QFileInfo(m_path).fileName());
}

QString PhotoViewerController::trashTitle() const {
    return m_album.isEmpty() ? tr("Delete") : tr("Remove from Album");
}

void PhotoViewerController::trashItem(const QString& identifier) {
    // An identifier no longer in the library leaves nothing to do.
    if (!inLibrary() || identifier.isEmpty() || !m_services.library->fetchAsset(identifier)) return;
    // In an album the item only leaves the album; elsewhere it goes to the trash.
    MediaStoreChangeRequest request;
    if (!m_album.isEmpty())
        request.removeAssets(m_album, {identifier});
    else
        request.trashAssets({identifier});
    m_services.library->performChanges(
        std::move(request), [self = QPointer(this), identifier](const MediaChangeResult& result) {
            MainQueue::async([self, result, identifier] {
                if (!self) return;
                if (result.success) {
                    // Reported only when the trashed item is still the one shown; an edit or
                    // revert may have moved on.
                    if (self->m_asset.identifier == identifier) self->reportGone();
                } else {
                    emit self->failed(tr("Could Not Delete"), result.error ? result.error->description : QString());
                }
            });
        });
}

// A trash is heard twice, from the library's change and from the request's
// answer: the item leaves once.
void PhotoViewerController::reportGone() {
    if (m_goneReported) return;
    m_goneReported = true;
    emit assetGone();
}

void PhotoViewerController::libraryChanged(const MediaStoreChange& change) {
    if (!inLibrary()) return;
    if (change.removedAssets.contains(m_asset.identifier)) {
        // A revert under way takes the shown copy away; its completion shows the original.
        if (m_reverting) return;
        reportGone();
        return;
    }
    if (change.changedAlbums.contains(m_album)) {
        const auto album = m_services.library->fetchAlbum(m_album);
        // A missing album, or one that no longer holds the item, counts as the item leaving.
        if (!album || !album->assetIdentifiers.contains(m_asset.identifier)) {
            reportGone();
            return;
        }
    }
    if (!change.changedAssets.contains(m_asset.identifier)) return;
    // Refreshes the shown record, e.g. a favourite set from this or another window.
    if (const auto asset = m_services.library->fetchAsset(m_asset.identifier)) {
        m_asset = *asset;
        emit changed();
    }
}
