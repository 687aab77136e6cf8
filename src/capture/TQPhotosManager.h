#pragma once
#include "platform/MediaStoreTypes.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class AlbumTransferHud;
class MediaStore;

// Puts a list of movie files into a named album of the media library, copying
// them (they stay where they are) or moving them (the library takes them
// over), with an optional progress and result HUD on a parent view.
//
// One object describes one transfer: set the properties, call saveVideos()
// and let go of it; the transfer works on its own copy and lives until its
// completion handler has run. The files of one transfer land all-or-nothing.
//
// Threads: saveVideos() returns at once; the work runs on the library's
// queue, every HUD change is queued to the GUI thread, and the completion
// handler runs exactly once on the library's queue, also when access is
// refused or the album cannot be made.
class TQPhotosManager {
public:
    // A failure's code is a MediaErrorCode (MediaError::from reads it back).
    using CompletionHandler = std::function<void(const Result<>& saved)>;

    // Null members: MediaStore::sharedLibrary() and AlbumTransferHud::standard().
    struct Services {
        MediaStore* library = nullptr;
        AlbumTransferHud* hud = nullptr;
    };

    // `album` empty or white space only (MediaStore::namesAnAlbum): the files
    // go into the library without an album.
    TQPhotosManager(QWidget* view, const QString& album, const QStringList& assets);
    TQPhotosManager(QWidget* view, const QString& album, const QStringList& assets, Services services);

    bool shouldMoveFile() const { return m_shouldMoveFile; }
    void setShouldMoveFile(bool value) { m_shouldMoveFile = value; }
    bool displayBeginHud() const { return m_displayBeginHud; }
    void setDisplayBeginHud(bool value) { m_displayBeginHud = value; }
    bool displayEndHud() const { return m_displayEndHud; }
    void setDisplayEndHud(bool value) { m_displayEndHud = value; }
    const QStringList& assets() const { return m_assets; }
    void setAssets(const QStringList& value) { m_assets = value; }
    QWidget* parentView() const { return m_parentView; }
    void setParentView(QWidget* value) { m_parentView = value; }
    const QString& albumName() const { return m_albumName; }
    void setAlbumName(const QString& value) { m_albumName = value; }
    const QString& customBeginText() const { return m_customBeginText; }
    void setCustomBeginText(const QString& value) { m_customBeginText = value; }
    const QString& customFinalText() const { return m_customFinalText; }
    void setCustomFinalText(const QString& value) { m_customFinalText = value; }
    const QString& customDetailsText() const { return m_customDetailsText; }
    void setCustomDetailsText(const QString& value) { m_customDetailsText = value; }

    // Starts the transfer and returns at once.
    void saveVideos(CompletionHandler handler);
    // Shows the result on the parent view's HUD (when the end HUD is on).
    void displayHUDForSavedVideos(bool moved) const;
    // Hides the parent view's HUD; the action of the "Ok" buttons.
    void closeHUD() const;

private:
    void authorizationAnswered(MediaAuthorizationStatus status);
    void saveVideosForCollection(const std::optional<MediaAlbum>& album);
    void saveVideosToPhotosLibraryForCollection(const std::optional<MediaAlbum>& album);
    void moveVideosToPhotosLibraryForCollection(const std::optional<MediaAlbum>& album);
    void transfer(const std::optional<MediaAlbum>& album, MediaTransferMode mode);
    void showMessage(const QString& text, const QString& details) const;
    void showFailure(const MediaError& error) const;
    void finish(const Result<>& saved);

    bool m_shouldMoveFile = false;
    bool m_displayBeginHud = true;
    bool m_displayEndHud = true;
    QStringList m_assets;
    QPointer<QWidget> m_parentView;
    QString m_albumName;
    QString m_customBeginText;
    QString m_customFinalText;
    QString m_customDetailsText;

    MediaStore* m_library;
    AlbumTransferHud* m_hud;
    CompletionHandler m_completion;
    bool m_finished = false;
};
