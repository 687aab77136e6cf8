// Program entry: one Vardlo per user, the application delegate, and the window.
#include "app/AppDelegate.h"
#include "app/AppLook.h"
#include "app/CommandLineInfo.h"
#include "app/CustomPhotoAlbum.h"
#include "app/DesktopPermissionsService.h"
#include "app/ImageStore.h"
#include "app/PermissionsView.h"
#include "app/PermissionsViewController.h"
#include "app/PermissionsViewControllerDelegate.h"
#include "app/InitialViewController.h"
#include "app/Settings.h"
#include "app/TQAlert.h"
#include "app/TQDevice.h"
#include "scoreboard/BoardFonts.h"
#include "editors/EditorsHost.h"
#include "media_library/MediaLibraryWindow.h"
#include "media_library/Sharing.h"
#include "settings_screen/SettingsDialog.h"
#include "settings_screen/SettingsHost.h"
#include "scoreboard/SBStorage.h"
#include "main_screen/ApplicationQuit.h"
#include "main_screen/CameraScreenView.h"
#include "main_screen/DesktopExternalScreen.h"
#include "main_screen/MainScreenRemoteLink.h"
#include "main_screen/MainViewController.h"
#include "main_screen/MainViewControllerReportSource.h"
#include "main_screen/MainScreenLiveSession.h"
#include "main_screen/MainWindow.h"
#include "main_screen/QtSoundPlayer.h"
#include "main_screen/RemoteToggleController.h"
#include "main_screen/ReviewPrompt.h"
#include "main_screen/ScreenDimmingView.h"
#include "main_screen/UIEngine.h"
#include "main_screen/YouTubePresenter.h"
#include "partner/ArvenzaUserDefaults.h"
#include "partner/StrovikApi.h"
#include "partner/StrovikServiceConfig.h"
#include "partner/basketball/ArvenzaWizardViewController.h"
#include "partner/basketball/ArvenzaWizardWidget.h"
#include "partner/basketball/BasketballControlsPresenter.h"
#include "live/youtube/YouTubeApi.h"
#include "capture/TQUtils.h"
#include "platform/AppPaths.h"
#include "platform/camera/LibAv.h"
#include "platform/IdleInhibitor.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/MediaStore.h"
#include "platform/NotificationCenter.h"
#include "platform/QuitSignals.h"
#include "platform/QuitWatchdog.h"
#include "platform/Scheduler.h"
#include "platform/SecretStore.h"
#include "platform/SingleInstance.h"
#include "platform/SleepMonitor.h"
#include "platform/UserDefaults.h"
#include "platform/WindowKeyboard.h"
#include "remote/BleCentralFactory.h"
#include "remote/ConnectToRemoteWindowPresenter.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QNetworkAccessManager>
#ifdef VARDLO_WITH_WEBENGINE
#include "web_page/WebPagePresenter.h"
#endif
#include <QPointer>
#include <QUrl>
#include <memory>
#include <optional>

namespace {
// Opens the main camera screen once the user finished the permissions screen.
class PermissionsDone final : public PermissionsViewControllerDelegate {
public:
    explicit PermissionsDone(std::function<void()> done) : m_done(std::move(done)) {}
    void permissionsViewControllerIsComplete() override { m_done(); }

private:
    std::function<void()> m_done;
};

QStringList linkArguments(const QStringList& arguments) {
    QStringList links;
    for (const QString& arg : arguments.mid(1)) {
        const QUrl url(arg);
        if (url.scheme() == "vardlo" || url.scheme() == "https") links << arg;
    }
    return links;
}

void showAlert(QWidget*, const QString& title, const QString& message) {
    TQAlert::displayAlert(title, message);
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before the application object, which needs a display.
    if (const std::optional<int> status = CommandLineInfo::answer(argc, argv)) return *status;

    // Destroyed last: bounds everything torn down after the event loop.
    QuitWatchdog quitWatchdog;
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Vardlo");
    QApplication::setApplicationName("vardlo");
    QApplication::setApplicationVersion(VARDLO_VERSION);
    QApplication::setDesktopFileName("vardlo");
    QApplication::setQuitOnLastWindowClosed(false);
    AppLook::apply(app);  // one look for every window
    LibAv::quietenLogs();

    SingleInstance instance(SingleInstance::defaultSocketPath());
    const QStringList startLinks = linkArguments(QApplication::arguments());
    if (instance.sendToRunningInstance(startLinks)) return 0;
    // Without the socket this start still runs; only links opened later do not reach it.
    if (const Result<> listening = instance.listen(); !listening)
        Log::warning("vardlo.start",
                     QStringLiteral("links of later starts cannot arrive: %1").arg(listening.errorText()));

    QuitSignals quitSignals;
    SleepMonitor sleepMonitor;
    ScreenSaverIdleInhibitor idle;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    // A score tap or a remote's burst costs one settings write, off the GUI thread.
    defaults.coalesceWrites(Scheduler::main());
    AppDelegate delegate(defaults, Scheduler::main(), sleepMonitor, idle);
    delegate.didFinishLaunching();

    MainWindow window;
    // Every way out (the window's close box, Ctrl+Q, SIGTERM, the session's end) goes through it.
    ApplicationQuit quit(delegate, window, quitWatchdog);
    quit.follow(quitSignals);

    // Boards draw with fonts chosen by file; a missing one would be replaced silently.
    BoardFonts boardFonts;
    if (const BoardFonts::Report fonts = boardFonts.registerFonts(); !fonts.ok()) {
        MainQueue::async([&window, missing = fonts.unresolvedNames] {
            showAlert(&window, QObject::tr("Scoreboard Fonts Missing"),
                      QObject::tr("These scoreboard fonts could not be found, so boards may look different: %1. "
                                  "Run scripts/setup to install them.").arg(missing.join(", ")));
        });
    }
    // The remote's device list and the review message; they outlive the screen's controller.
    std::unique_ptr<ConnectToRemoteWindowPresenter> remoteDeviceList;
    std::unique_ptr<ReviewPrompt> reviewPrompt;
    // The remote's side of the camera screen: made before the screen, which
    // it outlives, and reading the screen through the report source. It
    // writes through the link object of whoever switches the remote on
    // (followRemoteToggle); until one is set nothing is linked.
    std::unique_ptr<MainScreenRemoteLink> remoteLink;
    std::unique_ptr<MainViewControllerReportSource> remoteReportSource;
#ifdef VARDLO_WITH_WEBENGINE
    // The live web page screen of type-4 accounts: made before the camera screen, which it outlives.
    WebPagePresenter webPage(Settings::getInstance(), WebPageSites::configured(),
                             [](const QUrl& url) { return QDesktopServices::openUrl(url); },
                             [&window]() -> QWidget* { return &window; });
#endif
    // The video platform's live screen of type-0 accounts, over the camera window; it outlives the camera screen.
    YouTubeViewController::ShareServices youTubeShare;
    youTubeShare.copyText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    youTubeShare.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    YouTubePresenter youTube(Settings::getInstance(), []() -> YouTubeApi& { return YouTubeApi::instance(); },
                             Scheduler::main(), youTubeShare,
                             [&window]() -> QWidget* { return &window; });
    // The partner basketball edition's statistics client; it outlives the controls that use it.
    QNetworkAccessManager partnerNetwork;
    StrovikApi strovikApi(StrovikServiceConfig::load(), partnerNetwork, Scheduler::main());
    std::unique_ptr<MainViewController> controller;
    QStringList pendingLinks = startLinks;

    auto handleLink = [&](const QString& text) {
        if (text.isEmpty()) {  // another start without a link: bring the window forward
            window.showNormal();
            WindowKeyboard::takeAsItOpens(window);
            return;
        }
        if (!controller) {  // held until the main camera screen exists
            pendingLinks << text;
            return;
        }
        const QUrl url(text);
        if (url.scheme() == "vardlo") delegate.openURL(text);
        else if (url.scheme() == "https") delegate.continueUserActivity(url);
    };

    SecretStore::shared().setUnavailableHandler([&](const QString& message) {
        MainQueue::async([&window, message] { showAlert(&window, QObject::tr("Keyring Not Available"), message); });
    });

    QtSoundPlayer sounds;
    // The arena board on every screen but the camera window's, while its setting is on.
    std::unique_ptr<DesktopExternalScreen> externalScreen;
    QPointer<CameraScreenView> cameraScreen;
    // The board editor and the control panels; gone before the screen's session and board.
    const ImageStore boardImages = ImageStore::standard();
    std::unique_ptr<EditorsHost> editorsHost;
    std::unique_ptr<SettingsHost> settingsHost;
    // The partner basketball controls over the camera screen, reached through its set-up link.
    std::unique_ptr<BasketballControlsPresenter> basketballControls;
    auto openMainViewController = [&] {
        Settings& settings = Settings::getInstance();
        settings.setPreferences();
        UIEngine& ui = UIEngine::getInstance();
        MainViewController::Services services;
        services.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
        services.copyText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
        services.showAlert = [&window](const QString& title, const QString& message) { showAlert(&window, title, message); };
        services.settingsDump = [&settings] { return settings.settingsString(SBStorage::getInstance().storageString()); };
        services.makeSession = [&controller, &cameraScreen](const LiveStreamAccount& account) -> std::unique_ptr<MainScreenSession> {
            // The picture goes beside the side bar, not under it.
            return MainScreenLiveSession::make(account, Settings::getInstance(), *controller,
                                               cameraScreen ? cameraScreen->pictureHost() : nullptr);
        };
        services.sounds = &sounds;
        services.setupExternalScreen = [&externalScreen, &window, &sounds](bool shown) {
            if (!shown) externalScreen.reset();
            else if (!externalScreen)
                externalScreen = std::make_unique<DesktopExternalScreen>(&window, NotificationCenter::defaultCenter(),
                                                                         Scheduler::main(), sounds);
        };
        services.recordingSpace = [] { return TQUtils::recordingSpace(Settings::getInstance()); };
        services.freeSpaceLeftInGB = [] { return TQUtils::freeSpaceLeftInGB(); };
        services.checkForNewRecoveredVideos = [] { TQUtils::checkForNewRecoveredVideos(); };
        services.libraryLocation = [] { return QDir::toNativeSeparators(AppPaths::mediaLibraryDir()); };
        services.showMediaLibrary = [&cameraScreen] {
            MediaLibraryWindow::Services library;
            library.albumName = Settings::getInstance().libraryAlbumName();
            MediaLibraryWindow::open(cameraScreen, std::move(library));
        };
        services.displayHelpScreen = [&cameraScreen] {
            if (cameraScreen) cameraScreen->displayHelpScreen();
        };
        EditorsHost::Dependencies editors{
            SBStorage::getInstance(), settings, NotificationCenter::defaultCenter(), boardImages, Scheduler::main(),
            [&controller] { return controller ? controller->scoreboard() : nullptr; }};
        // A team logo from the camera: the running camera's picture, without the board.
        editors.cameraPicture = [&controller] {
            return controller && controller->hasLiveSession() ? controller->liveSession().cameraImage() : QImage();
        };
        editorsHost = std::make_unique<EditorsHost>(std::move(editors));
        services.boardControls = editorsHost.get();
        QObject::connect(&quit, &ApplicationQuit::leaving, editorsHost.get(), &EditorsHost::closeForQuit);
        // The photo button's and gestures' "share score": the shared Sharing, on the camera screen.
        services.photo.shareScore = [&cameraScreen, &settingsHost](const QString& score, const QImage& image) {
            Sharing::Services sharing;
            sharing.shareAccount = [&settingsHost, &cameraScreen](const LiveStreamAccount& account) {
                if (settingsHost) settingsHost->shareAccount(account, cameraScreen);
            };
            Sharing::getInstance(cameraScreen, Settings::getInstance(), std::move(sharing)).sendScore(score, image);
        };
        services.showSettings = [&settingsHost, &cameraScreen] {
            if (settingsHost) settingsHost->show(cameraScreen);
        };
        services.makeRemoteCentral = [] { return makeBleCentral(); };
        services.bluetoothLeIsSupported = [] { return bleAdapterIsPresent(); };
#ifdef VARDLO_WITH_WEBENGINE
        services.webPage = webPage.hooks();
#endif
        services.videoPlatform = youTube.hooks();
        BasketballWizardFactory wizard;
        wizard.makeWizard = []() -> std::unique_ptr<BasketballWizard> {
            return std::make_unique<ArvenzaWizardViewController>(ArvenzaUserDefaults::getInstance(), Scheduler::main());
        };
        wizard.makeWidget = [](BasketballWizard& made) -> QWidget* {
            return new ArvenzaWizardWidget(static_cast<ArvenzaWizardViewController&>(made));
        };
        basketballControls = std::make_unique<BasketballControlsPresenter>(BasketballControlsPresenter::Dependencies{
            nullptr, settings, SBStorage::getInstance(), strovikApi, std::move(wizard),
            [&settingsHost, &cameraScreen]() -> QDialog* {
                if (!settingsHost) return nullptr;
                settingsHost->show(cameraScreen);
                return settingsHost->dialog();
            }});
        services.basketballControls = basketballControls.get();
        services.iTunesUserReviewCheck = [&reviewPrompt] {
            if (reviewPrompt) reviewPrompt->iTunesUserReviewCheck();
        };
        remoteLink = std::make_unique<MainScreenRemoteLink>(settings, SBStorage::getInstance(), ui, Scheduler::main(),
                                                            ui.batterySource());
        services.remote = remoteLink.get();
        services.remoteSync = remoteLink.get();  // the button, dimming and link-object steps are the screen's own
        controller = std::make_unique<MainViewController>(settings, SBStorage::getInstance(), SecretStore::shared(), ui,
                                                          Scheduler::main(), services);
        remoteReportSource = std::make_unique<MainViewControllerReportSource>(*controller);
        remoteLink->setReportSource(remoteReportSource.get());
        remoteLink->followRemoteToggle(controller->remoteToggle());
        QObject::connect(controller.get(), &MainViewController::recordingOrStreamingChanged, &window,
                         [&delegate](bool running) { delegate.setRecordingOrStreaming(running); });
        cameraScreen = new CameraScreenView(*controller, ui, Scheduler::main());
        new ScreenDimmingView(*controller, cameraScreen);  // a child of the screen
        remoteDeviceList = std::make_unique<ConnectToRemoteWindowPresenter>(cameraScreen);
        controller->remoteToggle().setDeviceListPresenter(remoteDeviceList.get());
        ReviewPrompt::Services review;
        review.isConnectedToRemote = [&controller] { return controller && controller->remoteToggle().isConnectedToRemote(); };
        review.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
        reviewPrompt = std::make_unique<ReviewPrompt>(settings, Scheduler::main(), TQDevice::buildVersion(),
                                                      ReviewPrompt::projectWebsite(), std::move(review));
        editorsHost->setCameraScreen(cameraScreen);
        basketballControls->setCameraScreen(cameraScreen);
        CameraSettingsDelegate::Screen settingsActions;
        settingsActions.displayHelpScreen = services.displayHelpScreen;
#ifdef VARDLO_WITH_WEBENGINE
        settingsActions.dropWebPage = [&webPage] { webPage.dropWindow(); };
#endif
        settingsHost = std::make_unique<SettingsHost>(*controller, settings, SecretStore::shared(),
                                                      SBStorage::getInstance(), settingsActions);
        QObject::connect(&quit, &ApplicationQuit::leaving, settingsHost.get(), &SettingsHost::closeForQuit);
        window.setRootViewController(cameraScreen);
        controller->viewDidLoad();
        controller->viewDidAppear();
        delegate.setMainViewController(controller.get());
        const QStringList links = std::exchange(pendingLinks, {});
        for (const QString& link : links) handleLink(link);
    };

    DesktopPermissionsService desktopPermissions;
    PermissionsDone permissionsDone(openMainViewController);
    InitialViewController::Services initialServices;
    initialServices.presentPermissions = [&] {
        auto* screen = new PermissionsView(desktopPermissions);
        screen->controller().setDelegate(&permissionsDone);
        window.setRootViewController(screen);
    };
    initialServices.missingPermissions = [] { return CustomPhotoAlbum::missingPermissions(); };
    initialServices.openMainViewController = openMainViewController;
    initialServices.showAlert = [&window](const QString& title, const QString& message) { showAlert(&window, title, message); };
    window.setRootViewController(new InitialViewController(initialServices));

    QObject::connect(&instance, &SingleInstance::messageReceived, &window, handleLink);

    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &window, [&](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) delegate.applicationDidBecomeActive();
        else if (state == Qt::ApplicationInactive) delegate.applicationWillResignActive();
    });
    QObject::connect(&sleepMonitor, &SleepMonitor::goingToSleep, &window, [&] {
        delegate.systemWillSleep();
        defaults.flush();  // power may go while asleep
    });
    QObject::connect(&sleepMonitor, &SleepMonitor::wokeUp, &window, [&] {
        delegate.systemDidWake();
        // Woken with another window in front: Vardlo is not the active one.
        if (QGuiApplication::applicationState() != Qt::ApplicationActive) delegate.applicationWillResignActive();
    });

    // The camera window's close box and Ctrl+Q are the user's own quit: a game
    // in progress asks first (the other ways out finish it without asking).
    window.setCloseHandler([&] {
        if (controller) controller->quitChosenByUser();
        quit.quit();
    });

    if (const QString moved = defaults.corruptFileMovedTo(); !moved.isEmpty()) {
        MainQueue::async([&window, moved] {
            showAlert(&window, QObject::tr("Settings Were Reset"),
                      QObject::tr("Vardlo's settings file could not be read and was kept as %1. "
                                  "Vardlo starts with its default settings.").arg(moved));
        });
    }

    // A full disk keeps the old settings file; the user hears of it once.
    defaults.setWriteFailureHandler([&window](const QString& reason) {
        MainQueue::async([&window, reason] {
            showAlert(&window, QObject::tr("Settings Not Saved"),
                      QObject::tr("Vardlo could not save its settings: %1. The settings file keeps what it held "
                                  "before; your changes are saved with the next one once there is room again.")
                          .arg(reason));
        });
    });
    if (const auto notice = MediaStore::sharedLibrary().repairNotice()) {
        MainQueue::async([&window, notice = *notice] { showAlert(&window, notice.title, notice.message); });
    }

    window.show();
    const int status = QApplication::exec();
    quitWatchdog.arm(status);
    defaults.stopCoalescing();  // the last changes on disk; later ones write at once
    defaults.setWriteFailureHandler({});
    return status;
}
