/*
 * Puts a list of movie files into the media library, inside a named album when one is given, by
 * copying or moving them, and reports once through a completion handler. saveVideos copies the
 * object into a shared pointer, queues the begin HUD and asks the library for authorization. The
 * answer leads to an album look-up or creation, and then transfer places all files in one change
 * request. Every HUD call is posted to the main queue and checks the guarded view again, since the
 * widget may be gone by then. finish lets the handler run at most once per copy.
 */
#include "capture/TQPhotosManager.h"

#include "capture/AlbumTransferHud.h"
#include "platform/MainQueue.h"
#include "platform/MediaStore.h"

#include <QCoreApplication>
#include <memory>

namespace {
QString trPhotos(const char* text) { return QCoreApplication::translate("TQPhotosManager", text); }

// Fills "%@" and "%tu" placeholders in order, as the texts are written.
QString fill(const QString& format, const QStringList& values) {
    QString out;
    int next = 0;
    for (int i = 0; i < format.size(); ++i) {
        if (format.at(i) == '%' && next < values.size()) {
            if (format.mid(i + 1, 1) == "@") {
                out += values.at(next++);
                i += 1;
                continue;
            }
            if (format.mid(i + 1, 2) == "tu") {
                out += values.at(next++);
                i += 2;
                continue;
            }
        }
        out += format.at(i);
    }
    return out;
}
}  // namespace

TQPhotosManager::TQPhotosManager(QWidget* view, const QString& album, const QStringList& assets)
    : TQPhotosManager(view, album, assets, Services{}) {}

TQPhotosManager::TQPhotosManager(QWidget* view, const QString& album, const QStringList& assets, Services services)
    : m_assets(assets),
      m_parentView(view),
      m_albumName(album),
      m_library(services.library ? services.library : &MediaStore::sharedLibrary()),
      m_hud(services.hud ? services.hud : &AlbumTransferHud::standard()) {}

void TQPhotosManager::saveVideos(CompletionHandler handler) {
    // The transfer runs on its own copy, so the caller may let go of this object.
    auto running = std::make_shared<TQPhotosManager>(*this);
    running->m_completion = std::move(handler);
    running->m_finished = false;

    if (m_displayBeginHud && m_parentView) {
        // A custom text that is set but empty is not null, so it still wins over the default verb.
        const QString text = !m_customBeginText.isNull() ? m_customBeginText
                             : m_shouldMoveFile          ? trPhotos("Moving...")
                                                         : trPhotos("Copying...");
        MainQueue::async([hud = m_hud, view = m_parentView, text] {
            if (view) hud->showProgress(view, text);
        });
    }
    m_library->requestAuthorization(
        [running](MediaAuthorizationStatus status) { running->authorizationAnswered(status); });
}

void TQPhotosManager::authorizationAnswered(MediaAuthorizationStatus status) {
    // Any status other than Authorized ends the transfer with AccessDenied; the alert is shown
    // only when a parent view is set.
    if (status != MediaAuthorizationStatus::Authorized) {
        if (m_parentView)
            showMessage(trPhotos("Access Denied to Photos Library!"),
                        trPhotos("App requires Photos access\n(Settings / Privacy / Photos)"));
        finish(mediaError(MediaErrorCode::AccessDenied,
                          trPhotos("The media library folder %1 cannot be written.").arg(m_library->rootDir())));
        return;
    }
    if (!MediaStore::namesAnAlbum(m_albumName)) {
        saveVideosForCollection(std::nullopt);
        return;
    }
    const std::vector<MediaAlbum> existing = m_library->fetchAlbumsWithTitle(m_albumName);
    if (!existing.empty()) {
        // When several albums share the title, the first one returned is used.
        saveVideosForCollection(existing.front());
        return;
    }
    // This runs on the library's queue, so no other transfer can create the
    // same album between the look-up and the creation.
    QString albumId;
    const MediaChangeResult created = m_library->createAlbum(m_albumName, &albumId);
    // The album is missing either when the creation failed or when the new identifier cannot be
    // fetched; in the second case created.error may be empty, hence the NotFound fallback.
    std::optional<MediaAlbum> album = created.success ? m_library->fetchAlbum(albumId) : std::nullopt;
    if (!album) {
        const MediaError error = created.error.value_or(
            MediaError{MediaErrorCode::NotFound, trPhotos("The album \"%1\" could not be made.").arg(m_albumName)});
        // A begin HUD would otherwise spin for good.
        showFailure(error);
        finish(mediaError(error.code, error.description));
        return;
    }
    saveVideosForCollection(album);
}

void TQPhotosManager::saveVideosForCollection(const std::optional<MediaAlbum>& album) {
    if (m_shouldMoveFile) moveVideosToPhotosLibraryForCollection(album);
    else saveVideosToPhotosLibraryForCollection(album);
}

void TQPhotosManager::saveVideosToPhotosLibraryForCollection(const std::optional<MediaAlbum>& album) {
    transfer(album, MediaTransferMode::Copy);
}

void TQPhotosManager::moveVideosToPhotosLibraryForCollection(const std::optional<MediaAlbum>& album) {
    transfer(album, MediaTransferMode::Move);
}

void TQPhotosManager::transfer(const std::optional<MediaAlbum>& album, MediaTransferMode mode) {
    MediaStoreChangeRequest request;
    QStringList created;
    // Each path yields one created asset in the same request, so the library applies them
    // together; with no assets there is nothing to add to the album.
    for (const QString& path : m_assets) created.append(request.createAsset(path, MediaType::Video, mode));
    if (album && !created.isEmpty()) request.addAssets(album->identifier, created);

    const MediaChangeResult result = m_library->performChanges(request);
    if (result.success) displayHUDForSavedVideos(mode == MediaTransferMode::Move);
    else if (result.error) showFailure(*result.error);
    finish(result.outcome());
}

void TQPhotosManager::displayHUDForSavedVideos(bool moved) const {
    if (!m_displayEndHud || !m_parentView) return;
    const QString verb = moved ? trPhotos("Moved") : trPhotos("Copied");
    QString text = m_customFinalText;
    if (text.isNull()) {
        // Any count below 2, zero included, takes the singular text.
        text = m_assets.size() < 2
                   ? fill(trPhotos("%@ 1 video to Photos library"), {verb})
                   : fill(trPhotos("%@ %tu videos to Photos library"), {verb, QString::number(m_assets.size())});
    }
    const QString details =
        !m_customDetailsText.isNull()
            ? m_customDetailsText
            : trPhotos(
                  "Tap the 'View Photos Library' button to view, play and delete videos saved to the "
                  "Photos library.\n");
    MainQueue::async([hud = m_hud, view = m_parentView, text, details] {
        if (view) hud->showResult(view, "Checkmark", text, details, 2.0);
    });
}

void TQPhotosManager::closeHUD() const {
    MainQueue::async([hud = m_hud, view = m_parentView] {
        if (view) hud->hide(view);
    });
}

void TQPhotosManager::showMessage(const QString& text, const QString& details) const {
    MainQueue::async([hud = m_hud, view = m_parentView, text, details] {
        if (!view) return;
        // The "Ok" button hides the HUD, checking the view again because it runs later.
        hud->showMessage(view, text, details, trPhotos("Ok"), [hud, view] {
            if (view) hud->hide(view);
        });
    });
}

void TQPhotosManager::showFailure(const MediaError& error) const {
    // Without a parent view the failure is only reported through the completion handler.
    if (!m_parentView) return;
    showMessage(
        m_shouldMoveFile ? trPhotos("Error! Video could not be moved.") : trPhotos("Error! Video could not be save."),
        error.description);
}

void TQPhotosManager::finish(const Result<>& saved) {
    if (m_finished) return;
    m_finished = true;
    // The handler is moved out before it is called, so a re-entrant finish finds it empty and
    // returns early on m_finished.
    CompletionHandler handler = std::move(m_completion);
    m_completion = nullptr;
    if (handler) handler(saved);
}
