#pragma once
#include "platform/MediaStore.h"
#include "platform/Result.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <vector>

// The viewer of one item without its widgets: what it shows, its edit menu
// (favourite, the photo looks, revert), applying a look as a new item,
// reverting an edited copy to its original, and moving the item to the trash. A movie from the Documents folder is shown without
// the library's actions.
//
// Lives on the GUI thread; library changes are queued here.
class PhotoViewerController : public QObject {
    Q_OBJECT
public:
    struct Services {
        MediaStore* library = nullptr;
    };
    enum class Action { Favorite, Unfavorite, Sepia, Chrome, Revert };
    struct MenuItem {
        Action action;
        QString title;
    };

    // How this application's photo edits are recorded with their copies.
    static constexpr const char* kAdjustmentFormat = "app.vardlo.photo-edit";
    static constexpr const char* kAdjustmentVersion = "1.0";
    // A record of ours: our format and version, and a look we know.
    static bool isOwnAdjustment(const MediaAdjustment& adjustment);

    explicit PhotoViewerController(Services services, QObject* parent = nullptr);
    ~PhotoViewerController() override;

    void setAsset(const MediaAsset& asset, const QString& albumIdentifier = {});
    void setFile(const QString& path, MediaType type);

    const MediaAsset& asset() const { return m_asset; }
    bool inLibrary() const { return !m_asset.identifier.isEmpty(); }
    QString filePath() const { return m_path; }
    bool isVideo() const { return m_type == MediaType::Video; }
    QString title() const;
    // The photo upright and fitted into targetSize pixels (the screen's), so
    // that a photo of any size shows; the message when it cannot be read.
    Result<QImage> staticImage(const QSize& targetSize) const;

    std::vector<MenuItem> editMenu() const;
    // Favorite and Unfavorite store what they say, whatever another window
    // stored since the menu was shown.
    void perform(Action action);
    void toggleFavoriteState();
    // Renders the named look into a new JPEG item beside this one (in the
    // same album), off the GUI thread, and then shows it. False when refused:
    // an unknown name, not a photo of the library, or an edit under way. The
    // look works on the full-size photo, so a photo over the editors' pixel
    // limit is refused with a message (failed) and stays as it is.
    bool applyFilterWithName(const QString& name);
    bool isEditing() const { return m_editing; }

    // An edited copy whose original is still in the library can be reverted.
    bool canRevert() const;
    // Puts the original back in the copy's place (in the album being browsed
    // too) and moves the edited copy to the trash, in one change; then shows
    // the original. False when refused: nothing to revert, or an edit under
    // way. A change that fails (the copy cannot go to the trash) leaves both
    // items as they were and says why (failed).
    bool revertToOriginal();

    bool trashEnabled() const { return inLibrary(); }
    // Only a delete from the library is asked about; leaving an album is not.
    bool trashNeedsConfirmation() const { return m_album.isEmpty(); }
    QString trashConfirmationText() const;
    // What the trash action does, as its button says it: "Remove from Album" in an
    // album, "Delete" elsewhere.
    QString trashTitle() const;
    // Takes the item out of the album being browsed, or (browsing everything)
    // moves its file to the trash after the user said yes.
    void handleTrashButtonItem() { trashItem(m_asset.identifier); }
    // The same for the item the user was asked about, by its identity: an
    // edit or revert that ends while the question is open shows another item,
    // which stays. An item gone meanwhile is left alone.
    void trashItem(const QString& identifier);

signals:
    void changed();
    void assetGone();
    void failed(const QString& title, const QString& message);

private:
    void setFavorite(bool favorite);
    void reportGone();
    void libraryChanged(const MediaStoreChange& change);

    Services m_services;
    MediaStore::ObserverToken m_observer = 0;
    MediaAsset m_asset;
    QString m_album;
    QString m_path;
    MediaType m_type = MediaType::Unknown;
    bool m_editing = false;
    bool m_goneReported = false;
    bool m_reverting = false;
};
