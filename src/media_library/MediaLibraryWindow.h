#pragma once
#include "platform/Result.h"

#include <QPointer>
#include <QStackedWidget>
#include <QString>
#include <functional>
#include <memory>

class MediaStore;
class PhotosBrowserController;
class PhotosBrowserWidget;
class PhotoViewerController;
class PhotoViewerWidget;
class RecoveredVideosController;
class RecoveredVideosWidget;
class ThumbnailCache;
class UserDefaults;

// The media library's window: the photo-library browser, the Documents
// folder's "Recovered Videos" and the viewer, one at a time. The camera
// screen opens it with open(); it goes away when the user is done.
// GUI thread.
class MediaLibraryWindow : public QWidget {
    Q_OBJECT
public:
    struct Services {
        MediaStore* library = nullptr;  // none: MediaStore::sharedLibrary()
        QString documentsDir;           // empty: AppPaths::documentsDir()
        UserDefaults* defaults = nullptr;  // none: the standard user defaults
        // The album recovered videos are copied into; it follows the settings'
        // album name stored while the window is open.
        QString albumName;
        std::function<QString()> freeSpaceGB;           // none: TQDisk
        // None: the desktop's file manager. A failure's text is shown.
        std::function<Result<>(const QString& path)> showInFolder;
    };

    // Opens the library in a window of its own over `parent` (placed where
    // parent is shown; anywhere when parent is null), starting at the
    // browser's list. It goes with parent, and closing it makes parent's
    // window the active one again.
    static MediaLibraryWindow* open(QWidget* parent, Services services);

    explicit MediaLibraryWindow(Services services, QWidget* parent = nullptr);
    ~MediaLibraryWindow() override;

    void showBrowser();
    void showRecoveredVideos();
    void showViewer(int item);
    // Opens the file's folder on the desktop, or says where it is.
    void showInFolder(const QString& path);

    PhotosBrowserController& browser() { return *m_browser; }
    PhotosBrowserWidget& browserWidget() { return *m_browserWidget; }
    RecoveredVideosController& recoveredVideos() { return *m_recovered; }
    RecoveredVideosWidget& recoveredVideosWidget() { return *m_recoveredWidget; }
    PhotoViewerController* viewer() { return m_viewer.get(); }
    PhotoViewerWidget* viewerWidget();

signals:
    // The user closed it (Done or the window's close button).
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The settings' album name as stored now: the user may rename it in the
    // settings while the library is open.
    void followAlbumName();

    Services m_services;
    QStackedWidget m_pages;
    std::unique_ptr<ThumbnailCache> m_thumbnails;
    std::unique_ptr<PhotosBrowserController> m_browser;
    std::unique_ptr<RecoveredVideosController> m_recovered;
    std::unique_ptr<PhotoViewerController> m_viewer;
    PhotosBrowserWidget* m_browserWidget = nullptr;  // owned by m_pages
    RecoveredVideosWidget* m_recoveredWidget = nullptr;
    QPointer<PhotoViewerWidget> m_viewerWidget;
    bool m_recoveredShown = false;  // the recovered videos were listed to the user
};
