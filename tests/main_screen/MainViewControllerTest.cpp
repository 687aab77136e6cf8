/*
 * Tests of the camera screen's controller, built over the shared fakes: how loading and the queued
 * launch step divide the work, the one-time move of an old single live-stream account into the
 * account list and keyring, the help pager, rotation, account links, top bar placement, support
 * mail and the top-bar buttons. MainScreenFixture adds services that record opened links,
 * clipboard text, alert titles, external-screen set-ups and help showings. Its load runs only
 * viewDidLoad, so a test must advance the scheduler by zero before the session exists. The stored
 * defaults, settings and board store are shared by every controller a test builds.
 */
#include "MainScreenFakes.h"

#include "app/LiveStreamAccount.h"

#include <QSignalSpy>
#include <QUrlQuery>

namespace {
// A keyring that keeps values for good.
struct PersistentSecretStore final : SecretStore {
    // Backing memory only; isPersistent below is what makes this store differ from the fixture's
    // plain MemorySecretStore.
    MemorySecretStore values;
    std::optional<QString> value(const QString& key) override { return values.value(key); }
    Result<> setValue(const QString& key, const QString& value) override {
        // The inner store's result is dropped and success is always reported, so a write never
        // fails here.
        static_cast<void>(values.setValue(key, value));  // kept for good by this keyring, whatever its memory says
        return {};
    }
    void remove(const QString& key) override { values.remove(key); }
    // Reporting a lasting keyring is what lets the migration drop the clear-text key from the
    // defaults file; with the non-persistent store in the later test, the key stays.
    bool isPersistent() const override { return true; }
};

// Extends the shared fixture with recorders for the services the camera screen hands off to the
// platform.
struct MainScreenFixture : ScreenFixture {
    // Each URL passed to openUrl, in order, whether or not a mail program took it.
    QList<QUrl> opened;
    QString clipboard;
    QStringList alertTitles;
    // Value openUrl returns; false plays a machine without a mail program, which sends the support
    // mail to the clipboard.
    bool mailProgram = true;
    // Kept apart from the base fixture's externalScreens, since load replaces that service with
    // one feeding this list.
    QList<bool> externalScreen;
    int helpShown = 0;

    // Unlike the base fixture's launch, this does not advance the scheduler, so the launch step
    // stays queued; `store` lets a test give the controller another keyring than the fixture's.
    MainViewController& load(SecretStore* store = nullptr) {
        MainViewController::Services s = services();
        s.settingsDump = [] { return QStringLiteral("---- DUMP ----\nline: YES\n"); };
        s.openUrl = [this](const QUrl& u) {
            opened << u;
            return mailProgram;
        };
        s.copyText = [this](const QString& t) { clipboard = t; };
        s.showAlert = [this](const QString& title, const QString&) { alertTitles << title; };
        s.setupExternalScreen = [this](bool shown) { externalScreen << shown; };
        s.displayHelpScreen = [this] { ++helpShown; };
        // Without a store given, the fixture's own non-persistent MemorySecretStore is used.
        controller = std::make_unique<MainViewController>(settings, sb, store ? *store : secrets, ui, scheduler, s);
        controller->viewDidLoad();
        return *controller;
    }
};
}  // namespace

TEST_F(MainScreenFixture, LoadPreparesTheScreenAndTheQueuedLaunchStartsTheCaptureWithoutWaitingForFrames) {
    // Stored while no settings were loaded: the load reads it freshly.
    defaults.setBool("SettingsShowExternalScreenScoreboardKey", true);
    defaults.setBool("SettingsShowScoreboardKey", true);
    defaults.setBool("SettingsLiveStreamIsOnKey", true);
    defaults.setInteger("SettingsTorchKey", 2);
    defaults.setBool("SettingsQuovantRemoteKey", true);
    // Values were written straight into defaults before any controller existed, so the load must
    // read them itself.
    MainViewController& screen = load();
    QSignalSpy splashGoing(&screen, &MainViewController::splashRemovalRequested);

    EXPECT_EQ(externalScreen, QList<bool>{true});
    EXPECT_TRUE(screen.splashShown());
    EXPECT_FALSE(screen.launchIsComplete());
    EXPECT_FALSE(screen.shouldAutorotate());
    EXPECT_FALSE(screen.hasLiveSession()) << "the session is made by the launch step, after the load returned";
    EXPECT_EQ(screen.liveStreamLabelText(), "Default") << "accounts are in place before the live controls";
    EXPECT_FALSE(screen.liveStreamIconButton().hidden);
    // The load switches the remote off and sets the torch to 0 in the stored defaults, whatever
    // was stored.
    EXPECT_FALSE(defaults.boolForKey("SettingsQuovantRemoteKey"));
    EXPECT_EQ(defaults.integerForKey("SettingsTorchKey"), 0);
    EXPECT_TRUE(screen.sidebarControlsHidden());

    // Runs the queued launch step, which makes the session and starts video and audio in the order
    // checked below.
    scheduler.advance(0);
    ASSERT_TRUE(screen.hasLiveSession());
    // No frame ever arrives from the fake: the launch completes anyway.
    EXPECT_EQ(session->calls, (QStringList{"muted 0", "video 1", "board hidden 0", "audio 1"}));
    EXPECT_TRUE(screen.launchIsComplete());
    EXPECT_TRUE(screen.shouldAutorotate());
    EXPECT_FALSE(screen.sidebarControlsHidden());
    // Removal is requested once; splashShown stays true until the view reports the fade's end
    // through splashRemoved.
    EXPECT_EQ(splashGoing.count(), 1);
    EXPECT_TRUE(screen.splashShown()) << "until the view's fade ends";
    screen.splashRemoved();
    EXPECT_FALSE(screen.splashShown());
}

// Three cases: nothing to migrate, old keys into an empty list, and old keys beside an existing
// list, which must win.
TEST_F(MainScreenFixture, AnOldSingleAccountMovesIntoAnEmptyListOnce) {
    struct Case {
        const char* name;
        bool oldKeys;
        bool listExists;
    };
    for (const Case& c : {Case{"empty list, no old keys", false, false}, Case{"empty list, old keys", true, false},
                          Case{"list exists, old keys", true, true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        UserDefaults d(QDir(home.path()).filePath("d.json"));
        // A lasting keyring, so a migrated key may leave the defaults file.
        PersistentSecretStore store;
        Settings s(d, store, Settings::Probes{[] { return false; }, [] { return false; }});
        SBStorage board(d, s);
        if (c.oldKeys) {
            d.setInteger("SettingsLiveStreamTypeKey", 5);
            d.setString("SettingsLiveStreamLinkKey", "rtmp://old.example/live/");
            d.setString("SettingsLiveStreamKey", "old-secret");
            d.setInteger("SettingsLiveStreamQualityKey", 4);
            d.setInteger("SettingsLiveStreamAudioQualityKey", 1);
            d.setDouble("SettingsLiveStreamKeyframeIntervalKey", 2.5);
        }
        if (c.listExists) {
            LiveStreamAccount mine("Club");
            mine.type = 3;
            // The existing account is written before any controller runs, so migration finds a
            // non-empty list.
            mine.addToLiveStreamAccounts(d, store);
        }
        // Two controllers over the same defaults and store play two launches; the list must still
        // hold one account.
        for (int launch = 0; launch < 2; ++launch) {
            MainViewController screen(s, board, store, ui, scheduler, services());
            screen.settingsSetLiveStreamAccounts();
        }
        const QVariantList list = LiveStreamAccount::liveStreamAccounts(d, store);
        ASSERT_EQ(list.size(), 1) << "a second launch adds nothing";
        const LiveStreamAccount account = s.liveStreamAccount();
        if (c.listExists) {
            EXPECT_EQ(account.name, "Club");
            EXPECT_EQ(d.stringForKey("SettingsLiveStreamKey"), "old-secret") << "only a migrated key is removed";
            continue;
        }
        EXPECT_EQ(account.name, "Default");
        const LiveStreamAccount defaultsOnly("Default");
        if (c.oldKeys) {
            EXPECT_EQ(account.type, 5);
            EXPECT_EQ(account.streamLink(), "rtmp://old.example/live/");
            EXPECT_EQ(account.key, "old-secret");
            EXPECT_EQ(account.videoQuality, 4);
            EXPECT_EQ(account.audioQuality, 1);
            EXPECT_DOUBLE_EQ(account.keyframeInterval, 2.5);
            // The clear-text key is gone from the defaults file; the rest stays.
            EXPECT_FALSE(d.hasObjectForKey("SettingsLiveStreamKey"));
            EXPECT_EQ(d.stringForKey("SettingsLiveStreamLinkKey"), "rtmp://old.example/live/");
            QFile file(QDir(home.path()).filePath("d.json"));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_FALSE(file.readAll().contains("old-secret"));
        } else {
            // With no old keys, the Default account carries only LiveStreamAccount's own defaults
            // and an empty key.
            EXPECT_EQ(account.type, defaultsOnly.type);
            EXPECT_EQ(account.streamLink(), defaultsOnly.streamLink());
            EXPECT_TRUE(account.key.isEmpty());
            EXPECT_EQ(account.videoQuality, defaultsOnly.videoQuality);
        }
    }
}

// The fixture's MemorySecretStore reports no lasting keyring, so the clear-text key must stay in
// the defaults file.
TEST_F(MainScreenFixture, AClearTextKeyStaysWhenTheKeyringOnlyHoldsItForThisRun) {
    defaults.setString("SettingsLiveStreamKey", "old-secret");
    MainViewController screen(settings, sb, secrets, ui, scheduler, services());
    screen.settingsSetLiveStreamAccounts();
    EXPECT_EQ(settings.liveStreamAccount().key, "old-secret");
    EXPECT_EQ(defaults.stringForKey("SettingsLiveStreamKey"), "old-secret");

    // The next start, still without a keyring: the list exists now, so the
    // migrated account itself must have kept the key.
    UserDefaults nextDefaults(defaults.filePath());
    // A fresh memory store plays a new process whose keyring forgot everything from the run
    // before.
    MemorySecretStore nextRun;
    Settings nextSettings(nextDefaults, nextRun, Settings::Probes{[] { return false; }, [] { return false; }});
    SBStorage board(nextDefaults, nextSettings);
    // Reads the defaults file written by the first controller, where the account list now exists.
    MainViewController again(nextSettings, board, nextRun, ui, scheduler, services());
    again.settingsSetLiveStreamAccounts();
    EXPECT_EQ(nextSettings.liveStreamAccount().name, "Default");
    EXPECT_EQ(nextSettings.liveStreamAccount().key, "old-secret");
}

// The second load builds a new controller over the same defaults, so whatever marks the pager as
// shown must be stored there.
TEST_F(MainScreenFixture, TheHelpPagerShowsOnTheFirstAppearanceOfTheFirstLaunchOnly) {
    load();
    controller->viewDidAppear();
    controller->viewDidAppear();
    EXPECT_EQ(helpShown, 1);
    load();
    controller->viewDidAppear();
    EXPECT_EQ(helpShown, 1);
}

TEST_F(MainScreenFixture, RotationIsRefusedWhileARecordingIsPaused) {
    load();
    // The launch step makes the session whose writer status the test then sets.
    scheduler.advance(0);
    session->status = TQMovieWriterStatus::Paused;
    EXPECT_FALSE(controller->shouldAutorotate());
    session->status = TQMovieWriterStatus::Stopped;
    EXPECT_TRUE(controller->shouldAutorotate());
}

// Only one exact form passes: host app and path /v1; a trailing slash, another version, another
// host or the form without // yields no signal.
TEST_F(MainScreenFixture, OnlyAccountLinksWithHostAppAndPathV1AreTaken) {
    load();
    QSignalSpy spy(controller.get(), &MainViewController::accountLinkReceived);
    const struct { const char* url; bool taken; } cases[] = {
        {"vardlo://app/v1?service=3&name=Club", true},
        {"vardlo://app/v1/?service=3", false},
        {"vardlo://app/v2?service=3", false},
        {"vardlo://other/v1?service=3", false},
        {"vardlo:app/v1", false},
    };
    for (const auto& c : cases) {
        const int before = spy.count();
        controller->addLiveStreamAccountFromUrl(c.url);
        EXPECT_EQ(spy.count() - before, c.taken ? 1 : 0) << c.url;
    }
    // The first case's signal carries the URL string unchanged, query included.
    EXPECT_EQ(spy.at(0).at(0).toString(), "vardlo://app/v1?service=3&name=Club");  // as received
}

TEST_F(MainScreenFixture, TopBarSitsOppositeTheBoard) {
    load();
    // Each location from 0 to 5 in turn: 0, 1 and 2 put the top bar at the bottom; 3, 4 and 5 put
    // it at the top.
    for (int loc = 0; loc <= 5; ++loc) {
        sb.setScoreboardLocation(static_cast<ScoreboardLocation>(loc));
        controller->updateTopbarConstraints();
        EXPECT_EQ(controller->topBarAtBottom(), loc <= 2) << loc;
    }
}

TEST_F(MainScreenFixture, SupportMailCarriesTheReportOrFallsBackToTheClipboard) {
    load();
    const QString body = controller->supportMailBody();
    EXPECT_TRUE(body.contains("\n\nAppVersion: "));
    // The dump from the settingsDump service follows its header line, with one space before it.
    EXPECT_TRUE(body.contains("\nSettings Information (Needed to replicate any issues reported):\n ---- DUMP ----\nline: YES\n"));
    controller->sendSupportMail();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), "mailto");
    // The body survives the link's encoding intact, line breaks and all.
    EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue("body", QUrl::FullyDecoded), body);
    EXPECT_TRUE(clipboard.isEmpty());
    // openUrl now reports failure: the body goes to the clipboard and an alert names the missing
    // program.
    mailProgram = false;
    controller->sendSupportMail();
    EXPECT_EQ(clipboard, body);
    EXPECT_EQ(alertTitles, QStringList{"No Mail Program"});
}

// No button of the camera screen is silent: each one acts, or says in a
// toast what it will do once its screen exists.
TEST_F(MainScreenFixture, EveryTopBarAndPhotoButtonActsOrSaysWhatIsComing) {
    // One row per button: whether the session has another camera, the toast expected, and the
    // session call expected.
    struct Case {
        const char* name;
        std::function<void(MainViewController&)> tap;
        bool otherCamera;
        const char* toastTitle;  // "": no toast
        const char* toastText;   // part of the toast's message
        const char* sessionCall;  // "": none
    };
    // Settings, library and remote have no screen of their own in these services, so each must
    // toast; the photo button toasts because the fake's image is null.
    const Case cases[] = {
        {"settings", [](MainViewController& c) { c.showSettings(); }, false, "Not Available Yet", "settings screen", ""},
        {"library", [](MainViewController& c) { c.showMediaLibrary(); }, false, "Not Available Yet", "/videos/here", ""},
        {"remote", [](MainViewController& c) { c.toggleRemote(); }, false, "Not Available Yet", "Bluetooth remote", ""},
        {"photo without a picture from the camera", [](MainViewController& c) { c.toggleTakePhotoTopButton(); }, false,
         "Photo Not Saved", "No picture came", ""},
        {"camera, one camera", [](MainViewController& c) { c.switchCamera(); }, false, "No Other Camera", "one camera", ""},
        {"camera, two cameras", [](MainViewController& c) { c.switchCamera(); }, true, "", "", "toggle camera"},
        {"board", [](MainViewController& c) { c.toggleScoreboard(); }, false, "", "", "board hidden 1"},
    };
    // Board shown as stored, so the board button's tap hides it and the session sees "board hidden
    // 1".
    defaults.setBool("SettingsShowScoreboardKey", true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainViewController::Services s = services();
        s.libraryLocation = [] { return QStringLiteral("/videos/here"); };
        // A fresh controller for each case, with a library location service the library toast must
        // name.
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, s);
        controller->viewDidLoad();
        scheduler.advance(0);
        session->otherCamera = c.otherCamera;
        // Drops the launch step's calls so only the tap's calls are compared.
        session->calls.clear();
        alerts.clear();
        c.tap(*controller);
        // An empty title means the case expects no toast at all.
        if (*c.toastTitle) {
            ASSERT_EQ(alerts.toasts().size(), 1u);
            EXPECT_EQ(alerts.toasts()[0].title, c.toastTitle);
            EXPECT_TRUE(alerts.toasts()[0].message.contains(c.toastText)) << alerts.toasts()[0].message.toStdString();
        } else {
            EXPECT_TRUE(alerts.toasts().empty());
        }
        // Joined and compared whole, so any call beyond the expected one fails the case.
        EXPECT_EQ(session->calls.join(","), c.sessionCall);
    }
}

// With the screens built in, the settings and library buttons open them, without a toast.
TEST_F(MainScreenFixture, TheSettingsAndLibraryButtonsOpenTheirScreens) {
    // With showSettings and showMediaLibrary given as services, the buttons call them in the order
    // tapped.
    QStringList opened;
    MainViewController::Services s = services();
    s.showSettings = [&] { opened << "settings"; };
    s.showMediaLibrary = [&] { opened << "library"; };
    controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, s);
    controller->viewDidLoad();
    scheduler.advance(0);
    alerts.clear();
    controller->showSettings();
    controller->showMediaLibrary();
    EXPECT_EQ(opened, (QStringList{"settings", "library"}));
    EXPECT_TRUE(alerts.toasts().empty());
}

TEST_F(MainScreenFixture, TheBoardButtonHidesAndShowsTheBoardAndRemembersIt) {
    defaults.setBool("SettingsShowScoreboardKey", true);
    load();
    // The base fixture's launch is not used here, so the step is run by hand.
    scheduler.advance(0);  // the launch step shows the board as stored
    remote.statuses.clear();
    // Selected means hidden: the board is shown, so the button starts unselected.
    EXPECT_FALSE(controller->showScoreboardButton().selected);
    controller->toggleScoreboard();
    EXPECT_TRUE(controller->showScoreboardButton().selected);
    EXPECT_FALSE(settings.scoreboardIsVisible());
    controller->toggleScoreboard();
    EXPECT_FALSE(controller->showScoreboardButton().selected);
    EXPECT_TRUE(settings.scoreboardIsVisible());
    // The first "board hidden 0" comes from the launch step, before either tap.
    EXPECT_EQ(session->calls.filter("board hidden"), (QStringList{"board hidden 0", "board hidden 1", "board hidden 0"}));
    // The remote hears each change with the board's visibility as the value: hiding sends 0,
    // showing sends 1.
    EXPECT_EQ(remote.statuses, (QStringList{"24:0", "24:1"}));
}
