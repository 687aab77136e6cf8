#include "media_library/MediaLibraryWindow.h"

#include "app/TQDisk.h"
#include "media_library/PhotoViewerController.h"
#include "media_library/PhotoViewerWidget.h"
#include "media_library/PhotosBrowserController.h"
#include "media_library/PhotosBrowserWidget.h"
#include "platform/RememberedWindowSize.h"
#include "media_library/RecoveredVideosController.h"
#include "media_library/RecoveredVideosWidget.h"
#include "media_library/ShowInFolder.h"
#include "media_library/ThumbnailCache.h"
#include "capture/AlbumTransferHud.h"
#include "capture/TQPhotosManager.h"
#include "platform/AppPaths.h"
#include "platform/MediaStore.h"
#include "platform/UserDefaults.h"
#include "platform/WindowPlacement.h"
#include "platform/WindowKeyboard.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// The settings' key of the library's album.
constexpr const char* kAlbumNameKey = "SettingsAlbumName";

// Thumbnail pixels: a quarter of the window's width at the screen's scale.
int thumbnailSide(const QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const double scale = screen ? screen->devicePixelRatio() : 1.0;
    return static_cast<int>(220 * scale);
}
}  // namespace

MediaLibraryWindow* MediaLibraryWindow::open(QWidget* parent, Services services) {
    UserDefaults& defaults = services.defaults ? *services.defaults : UserDefaults::standardUserDefaults();
    auto* window = new MediaLibraryWindow(std::move(services), parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A window of its own, never a layer inside the camera screen: the keys
    // typed in the library are the library's, and the camera screen's keys
    // (R records) act only while the camera screen is the active window.
    window->setWindowFlag(Qt::Window);
    // Over the screen it was opened from, at the size the user gave it last.
    RememberedWindowSize::attach(*window, QStringLiteral("WindowSize-MediaLibrary"),
                                 parent ? parent->size() : QSize(900, 640), defaults);
    if (parent) {
        const QRect over(parent->mapToGlobal(QPoint(0, 0)), parent->size());
        WindowPlacement::place(*window, {over.topLeft()}, over.center());
        // Back to the screen it was opened from, keys and all, whatever the
        // desktop activates next.
        connect(window, &MediaLibraryWindow::closed, parent, [parent] { parent->window()->activateWindow(); });
    }
    window->show();
    WindowPlacement::keepInside(*window);
    WindowKeyboard::takeAsItOpens(*window);
    return window;
}

MediaLibraryWindow::MediaLibraryWindow(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setWindowTitle(tr("Media Library"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("MediaLibraryWindow { background: palette(window); }");
    if (!m_services.library) m_services.library = &MediaStore::sharedLibrary();
    if (m_services.documentsDir.isEmpty()) m_services.documentsDir = AppPaths::documentsDir();
    if (!m_services.defaults) m_services.defaults = &UserDefaults::standardUserDefaults();
    if (!m_services.freeSpaceGB) m_services.freeSpaceGB = [] { return TQDisk::freeDiskSpace(); };
    if (!m_services.showInFolder) m_services.showInFolder = &ShowInFolder::show;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&m_pages);
    m_thumbnails = std::make_unique<ThumbnailCache>(thumbnailSide(*this));

    m_browser = std::make_unique<PhotosBrowserController>(PhotosBrowserController::Services{m_services.library, {}});
    m_browserWidget = new PhotosBrowserWidget(*m_browser, *m_thumbnails);
    m_pages.addWidget(m_browserWidget);

    RecoveredVideosController::Services recovered;
    recovered.documentsDir = m_services.documentsDir;
    recovered.defaults = m_services.defaults;
    recovered.freeSpaceGB = m_services.freeSpaceGB;
    MediaStore* library = m_services.library;
    recovered.copyToAlbum = [this, library](const QStringList& files, const QString& album, std::function<void()> done) {
        // The transfer keeps itself until it reports; it copies, the movies stay.
        auto transfer = std::make_shared<TQPhotosManager>(this, album, files, TQPhotosManager::Services{library, nullptr});
        transfer->setShouldMoveFile(false);
        transfer->saveVideos([transfer, done](const Result<>&) mutable {
            done();
            transfer.reset();
        });
    };
    m_recovered = std::make_unique<RecoveredVideosController>(recovered);
    m_recovered->setAlbumName(m_services.albumName);
    m_services.defaults->whenChanged(*this, {QString::fromLatin1(kAlbumNameKey)}, [this] { followAlbumName(); });
    m_recovered->setSortVideosAscending(true);
    m_recoveredWidget = new RecoveredVideosWidget(*m_recovered, *m_thumbnails);
    m_pages.addWidget(m_recoveredWidget);

    connect(m_browserWidget, &PhotosBrowserWidget::doneRequested, this, &QWidget::close);
    connect(m_browserWidget, &PhotosBrowserWidget::recoveredVideosRequested, this, &MediaLibraryWindow::showRecoveredVideos);
    connect(m_browserWidget, &PhotosBrowserWidget::showInFolderRequested, this, &MediaLibraryWindow::showInFolder);
    connect(m_browser.get(), &PhotosBrowserController::openItem, this, &MediaLibraryWindow::showViewer);
    connect(m_recoveredWidget, &RecoveredVideosWidget::doneRequested, this, &QWidget::close);
    connect(m_recoveredWidget, &RecoveredVideosWidget::photosLibraryRequested, this, &MediaLibraryWindow::showBrowser);
    connect(m_recoveredWidget, &RecoveredVideosWidget::showInFolderRequested, this, &MediaLibraryWindow::showInFolder);
    connect(m_recovered.get(), &RecoveredVideosController::playRequested, this, [this](const QString& path) {
        delete m_viewerWidget;  // it draws the controller replaced below
        m_viewer = std::make_unique<PhotoViewerController>(PhotoViewerController::Services{m_services.library});
        m_viewer->setFile(path, MediaType::Video);
        auto* widget = new PhotoViewerWidget(*m_viewer);
        m_viewerWidget = widget;
        m_pages.addWidget(widget);
        m_pages.setCurrentWidget(widget);
        connect(widget, &PhotoViewerWidget::backRequested, this, &MediaLibraryWindow::showRecoveredVideos);
    });
    showBrowser();
}

MediaLibraryWindow::~MediaLibraryWindow() {
    // The widgets draw the controllers: they go first.
    while (m_pages.count() > 0) delete m_pages.widget(0);
}

void MediaLibraryWindow::followAlbumName() {
    m_services.albumName = m_services.defaults->stringForKey(QString::fromLatin1(kAlbumNameKey));
    m_recovered->setAlbumName(m_services.albumName);
}

void MediaLibraryWindow::showBrowser() {
    m_browserWidget->showList();
    m_pages.setCurrentWidget(m_browserWidget);
}

void MediaLibraryWindow::showRecoveredVideos() {
    m_recoveredShown = true;
    m_recovered->setupMediaAssets();
    m_pages.setCurrentWidget(m_recoveredWidget);
}

void MediaLibraryWindow::showViewer(int item) {
    const auto& items = m_browser->items();
    if (item < 0 || item >= static_cast<int>(items.size())) return;
    delete m_viewerWidget;  // it draws the controller replaced below
    m_viewer = std::make_unique<PhotoViewerController>(PhotoViewerController::Services{m_services.library});
    m_viewer->setAsset(items[static_cast<size_t>(item)], m_browser->collection().albumIdentifier);
    auto* widget = new PhotoViewerWidget(*m_viewer);
    m_viewerWidget = widget;
    m_pages.addWidget(widget);
    m_pages.setCurrentWidget(widget);
    connect(widget, &PhotoViewerWidget::backRequested, this, [this] { m_pages.setCurrentWidget(m_browserWidget); });
    connect(m_viewer.get(), &PhotoViewerController::assetGone, this, [this] { m_pages.setCurrentWidget(m_browserWidget); });
}

void MediaLibraryWindow::showInFolder(const QString& path) {
    const Result<> shown = m_services.showInFolder(path);
    if (shown) return;
    auto* box = new QMessageBox(QMessageBox::Information, tr("Show in folder"), shown.errorText(), QMessageBox::Ok, this);
    box->setTextFormat(Qt::PlainText);  // a path is shown as written
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

PhotoViewerWidget* MediaLibraryWindow::viewerWidget() { return m_viewerWidget; }

void MediaLibraryWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (!event->isAccepted()) return;
    // However the window goes (Done, the close box, the camera screen's
    // quit): the recovered videos the user was shown are seen, and the next
    // launch does not announce them.
    if (m_recoveredShown) m_recovered->handleDoneButtonItem();
    emit closed();
}
