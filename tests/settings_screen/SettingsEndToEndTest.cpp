// A new user sets up streaming from the window alone: open the settings,
// switch live streaming on, add an RTMP account and type its key, close with
// Escape; the key is kept in the SecretStore only, and the camera screen
// streams with it to a local nginx-rtmp.
#include "main_screen/FreshSingletons.h"
#include "main_screen/MainScreenFakes.h"

#include "app/LiveStreamAccount.h"
#include "live/LiveStreamAccountLink.h"
#include "main_screen/CameraScreenView.h"
#include "main_screen/MainScreenLiveSession.h"
#include "settings_screen/SettingsDialog.h"
#include "platform/MediaStore.h"
#include "settings_screen/SettingsHost.h"
#include "support/MovieReader.h"
#include "support/NginxRtmpServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUuid>

namespace {
constexpr int kWaitMs = 20000;  // generous: a slow machine must not fail, only take longer

template <typename W>
W* onPage(SettingsDialog& dialog, const QString& name) {
    W* widget = nullptr;
    // Pages are redrawn on the next turn of the event loop.
    if (!QTest::qWaitFor([&] { return (widget = dialog.page()->findChild<W*>(name)) != nullptr; }, kWaitMs)) return nullptr;
    return widget;
}

void typeInto(SettingsDialog& dialog, const QString& key, const QString& text) {
    QLineEdit* edit = onPage<QLineEdit>(dialog, key);
    ASSERT_TRUE(edit) << key.toStdString();
    edit->setFocus();
    edit->selectAll();
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(edit, QString(c));
            continue;
        }
        // A letter of another script, as a keyboard layout of that script sends it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
    }
    QTest::keyClick(edit, Qt::Key_Return);
}

void choose(SettingsDialog& dialog, const QString& key, const QString& title) {
    QComboBox* combo = onPage<QComboBox>(dialog, key);
    ASSERT_TRUE(combo) << key.toStdString();
    const int index = combo->findText(title);
    ASSERT_GE(index, 0) << title.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// The camera screen with its settings, on the real capture of the test pattern.
struct ScreenWithSettings {
    Settings& settings;
    NotificationCenter center;
    UIEngine ui{center, nullptr};
    RecordingAlertPresenter alerts;
    FakeRemote remote;
    std::unique_ptr<MainViewController> screen;
    std::unique_ptr<CameraScreenView> view;
    std::unique_ptr<SettingsHost> host;

    explicit ScreenWithSettings(Settings& s) : settings(s) {
        TQAlert::setPresenter(&alerts);
        MainViewController::Services services;
        services.remote = &remote;
        services.makeSession = [this](const LiveStreamAccount& account) -> std::unique_ptr<MainScreenSession> {
            return MainScreenLiveSession::make(account, settings, *screen, view.get());
        };
        services.showSettings = [this] { host->show(view.get()); };
        screen = std::make_unique<MainViewController>(settings, SBStorage::getInstance(), SecretStore::shared(), ui,
                                                      Scheduler::main(), services);
        view = std::make_unique<CameraScreenView>(*screen, ui, Scheduler::main());
        host = std::make_unique<SettingsHost>(*screen, settings, SecretStore::shared(), SBStorage::getInstance(),
                                              CameraSettingsDelegate::Screen{});
        view->resize(1280, 720);
        view->show();
        screen->viewDidLoad();
    }
    ~ScreenWithSettings() {
        host.reset();
        view.reset();
        screen.reset();
        TQAlert::setPresenter(nullptr);
    }
    // The settings as the camera screen's settings button opens them.
    SettingsDialog* openSettings() {
        screen->showSettings();
        SettingsDialog* dialog = host->dialog();
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }
};

// Each test starts from fresh singletons and a keyring that keeps its items.
struct SettingsEndToEnd : ::testing::Test {
    FreshSingletons fresh;
};
}  // namespace

TEST_F(SettingsEndToEnd, AddAnAccountFromTheSettingsThenStreamWithIt) {
    qputenv("VARDLO_CAMERA", "test");
    Settings& settings = Settings::getInstance();
    UserDefaults& defaults = settings.defaults();
    defaults.removeObject(LiveStreamAccount::kAccountsKey);
    defaults.setBool("SettingsLiveStreamIsOnKey", false);
    defaults.setBool("SettingsLiveStreamSaveToDiskKey", false);
    defaults.setBool("SettingsSoundEffects2Key", false);
    defaults.setBool("ShowStopConfirmationKey", false);
    settings.setPreferences();

    NginxRtmpServer nginx;
    QString error;
    ASSERT_TRUE(nginx.start(&error)) << error.toStdString();
    const QString streamKey = QStringLiteral("k7Q3-settings-e2e");

    ScreenWithSettings app(settings);
    MainViewController* screen = app.screen.get();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->launchIsComplete(); }, kWaitMs));

    // The camera screen's settings button opens the settings.
    SettingsDialog* dialog = app.openSettings();
    ASSERT_TRUE(dialog);
    auto* liveStreaming = onPage<QPushButton>(*dialog, "settings-child-LiveStreamSettings");
    ASSERT_TRUE(liveStreaming);
    liveStreaming->click();
    // The account setup shows once live streaming is switched on.
    auto* liveOn = onPage<QCheckBox>(*dialog, "SettingsLiveStreamIsOnKey");
    ASSERT_TRUE(liveOn);
    EXPECT_EQ(dialog->page()->findChild<QPushButton*>("settings-child-Account"), nullptr);
    liveOn->click();
    auto* setup = onPage<QPushButton>(*dialog, "settings-child-Account");
    ASSERT_TRUE(setup);
    setup->click();
    auto* add = onPage<QPushButton>(*dialog, "account-add");
    ASSERT_TRUE(add);
    add->click();
    choose(*dialog, "LSServiceTypeKey", "Other");
    typeInto(*dialog, "LSAccountNameKey", "Local");
    typeInto(*dialog, "LSStreamLinkKey", nginx.rtmpUrl("live", QString()));
    typeInto(*dialog, "LSStreamKey", streamKey);
    // Typed keys are masked.
    EXPECT_EQ(onPage<QLineEdit>(*dialog, "LSStreamKey")->echoMode(), QLineEdit::Password);
    auto* back = dialog->findChild<QPushButton*>("settings-back");
    ASSERT_TRUE(back);
    back->click();
    ASSERT_TRUE(onPage<QPushButton>(*dialog, "account-row-0"));
    choose(*dialog, "LSSelectedServiceKey", "Local");
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());

    // The key went to the SecretStore and nowhere near the defaults file.
    const QString local = LiveStreamAccount::identifierOfAccountNamed("Local", defaults);
    EXPECT_EQ(SecretStore::shared().value(LiveStreamAccount::streamKeySecretName(local)).value_or(QString()), streamKey);
    QFile file(defaults.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(streamKey.toUtf8()));
    EXPECT_EQ(settings.liveStreamAccount().name, "Local");
    EXPECT_TRUE(settings.liveStreamEnabled());

    // The camera screen streams to the local server with that key.
    QStringList overlayTexts;
    QObject::connect(screen, &MainViewController::liveStatusRequested,
                     [&](const QString& text, bool) { overlayTexts << text; });
    screen->toggleStartRecordingFromUI();
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlayTexts.contains("Connected"); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return nginx.bytesIn().value_or(0) > 10000u; }, kWaitMs));
    screen->stopRecord();
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlayTexts.contains("Stopped"); }, kWaitMs));
    EXPECT_TRUE(QFile::exists(nginx.recordingPath(streamKey)));
}

// A recording size picked in the settings is the size of the next movie,
// without restarting the program.
TEST_F(SettingsEndToEnd, ARecordingSizePickedInTheSettingsIsTheNextMoviesSize) {
    qputenv("VARDLO_CAMERA", "test");
    Settings& settings = Settings::getInstance();
    UserDefaults& defaults = settings.defaults();
    defaults.setBool("SettingsLiveStreamIsOnKey", false);
    defaults.setBool("SettingsSoundEffects2Key", false);
    defaults.setBool("ShowStopConfirmationKey", false);
    defaults.setBool("SettingsVideoCustomizeKey", false);
    defaults.setInteger("SettingsVideoResolutionKey", 0);
    // An album of this run's own: the library outlives a test.
    const QString album = "Settings Size Test " + QUuid::createUuid().toString(QUuid::WithoutBraces);
    defaults.setString("SettingsAlbumName", album);
    settings.setPreferences();

    ScreenWithSettings app(settings);
    MainViewController* screen = app.screen.get();
    FakeRemote& remote = app.remote;
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->launchIsComplete(); }, kWaitMs));
    // The camera runs at the start-up size before the settings change it.
    QTest::qWait(500);

    SettingsDialog* dialog = app.openSettings();
    ASSERT_TRUE(dialog);
    auto* custom = onPage<QCheckBox>(*dialog, "SettingsVideoCustomizeKey");
    ASSERT_TRUE(custom);
    custom->click();
    choose(*dialog, "SettingsVideoResolutionKey", "720p HD Video");
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(settings.videoResolutionType(), VideoResolutionType::HD720);

    auto saved = [&] { return remote.statuses.contains("10:0") || remote.statuses.contains("11:0"); };
    screen->toggleStartRecordingFromUI();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->videoRecordingIsActive(); }, kWaitMs));
    // More than a second of movie, so the stop saves it (the movie's own
    // time, which a busy machine does not shorten).
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->movieWriterDuration() >= 1.5; }, kWaitMs));
    screen->stopRecord();
    ASSERT_TRUE(QTest::qWaitFor(saved, kWaitMs * 3));
    ASSERT_TRUE(remote.statuses.contains("10:0")) << remote.statuses.join(" ").toStdString();

    MediaStore& library = MediaStore::sharedLibrary();
    const auto albums = library.fetchAlbumsWithTitle(album);
    ASSERT_EQ(albums.size(), 1u);
    const auto movies = library.fetchAssetsInAlbum(albums[0].identifier);
    ASSERT_EQ(movies.size(), 1u);
    const QString path = library.filePath(movies[0]);
    EXPECT_EQ(MovieReader::streamField(path, "v:0", "width"), "1280");
    EXPECT_EQ(MovieReader::streamField(path, "v:0", "height"), "720");
    const QImage first = MovieReader::decodePicture(path, 0);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(1280, 720));
}

// An account whose server names a non-Latin application, typed into the
// settings, streams to that application; its link (what Copy Link copies),
// opened by a program without the account, gives a copy that streams to the
// same application, which nginx-rtmp has under that name only.
TEST_F(SettingsEndToEnd, AnAccountsCopyFromItsLinkStreamsWhereTheOriginalDoes) {
    qputenv("VARDLO_CAMERA", "test");
    Settings& settings = Settings::getInstance();
    UserDefaults& defaults = settings.defaults();
    defaults.removeObject(LiveStreamAccount::kAccountsKey);
    defaults.setBool("SettingsLiveStreamIsOnKey", true);
    defaults.setBool("SettingsLiveStreamSaveToDiskKey", false);
    defaults.setBool("SettingsSoundEffects2Key", false);
    defaults.setBool("ShowStopConfirmationKey", false);
    settings.setPreferences();

    const QString application = QString::fromUtf8("live/\u0645\u0644\u0639\u0628");
    NginxRtmpServer::Options options;
    options.applications = {application};
    NginxRtmpServer nginx(options);
    QString error;
    ASSERT_TRUE(nginx.start(&error)) << error.toStdString();
    const QString server = QStringLiteral("rtmp://127.0.0.1:%1/%2/").arg(QString::number(nginx.rtmpPort()), application);

    ScreenWithSettings app(settings);
    MainViewController* screen = app.screen.get();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->launchIsComplete(); }, kWaitMs));
    SettingsDialog* dialog = app.openSettings();
    ASSERT_TRUE(dialog);
    onPage<QPushButton>(*dialog, "settings-child-LiveStreamSettings")->click();
    auto* setup = onPage<QPushButton>(*dialog, "settings-child-Account");
    ASSERT_TRUE(setup);
    setup->click();
    auto* add = onPage<QPushButton>(*dialog, "account-add");
    ASSERT_TRUE(add);
    add->click();
    choose(*dialog, "LSServiceTypeKey", "Other");
    typeInto(*dialog, "LSAccountNameKey", QString::fromUtf8("\u0645\u0644\u0639\u0628 FC"));
    typeInto(*dialog, "LSStreamLinkKey", server);
    typeInto(*dialog, "LSStreamKey", "k1");
    dialog->findChild<QPushButton*>("settings-back")->click();
    ASSERT_TRUE(onPage<QPushButton>(*dialog, "account-row-0"));
    choose(*dialog, "LSSelectedServiceKey", QString::fromUtf8("\u0645\u0644\u0639\u0628 FC"));
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_EQ(settings.liveStreamAccount().streamLink(), server);

    QStringList overlayTexts;
    QObject::connect(screen, &MainViewController::liveStatusRequested,
                     [&](const QString& text, bool) { overlayTexts << text; });
    const auto streamOnce = [&](const char* which) {
        SCOPED_TRACE(which);
        overlayTexts.clear();
        const uint64_t before = nginx.bytesIn().value_or(0);
        screen->toggleStartRecordingFromUI();
        ASSERT_TRUE(QTest::qWaitFor([&] { return overlayTexts.contains("Connected") || overlayTexts.contains("Problem Connecting"); },
                                    kWaitMs))
            << overlayTexts.join(", ").toStdString();
        EXPECT_TRUE(overlayTexts.contains("Connected")) << overlayTexts.join(", ").toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return nginx.bytesIn().value_or(0) > before + 10000u; }, kWaitMs));
        // The statistics blank the application's non-Latin letters: it is the one under "live/".
        const QString stat = nginx.stat();
        const qsizetype app = stat.indexOf("<name>live/");
        const qsizetype stream = stat.indexOf("<name>k1</name>", app);
        EXPECT_TRUE(app >= 0 && stream > app && stream < stat.indexOf("</application>", app))
            << "streams into the application of that name: " << stat.toStdString();
        screen->stopRecord();
        ASSERT_TRUE(QTest::qWaitFor([&] { return overlayTexts.contains("Stopped"); }, kWaitMs));
    };
    streamOnce("the original");

    // Copy Link's link, opened where the account is not yet known.
    const QString link = LiveStreamAccountLink::linkForAccount(settings.liveStreamAccount(), true);
    LiveStreamAccount::removeLiveStreamAccount(settings.liveStreamAccount().name, defaults, SecretStore::shared());
    settings.setPreferences();
    ASSERT_FALSE(LiveStreamAccount::storedAccountNamed(QString::fromUtf8("\u0645\u0644\u0639\u0628 FC"), defaults,
                                                       SecretStore::shared()));
    screen->addLiveStreamAccountFromUrl(link);
    ASSERT_TRUE(app.alerts.lastAlert());
    ASSERT_TRUE(app.alerts.press(app.alerts.alertCount() - 1, "Yes"));
    EXPECT_EQ(settings.liveStreamAccount().name, QString::fromUtf8("\u0645\u0644\u0639\u0628 FC"));
    EXPECT_EQ(settings.liveStreamAccount().streamLink(), server) << "arrives as it was shared";
    EXPECT_EQ(settings.liveStreamAccount().key, "k1");
    streamOnce("the copy");
}
