// Account links from outside: nothing is stored before the user said Yes to a
// question naming the account, its service, its server and what it replaces;
// refused links say why and change nothing. The QR code carries the same link.
#include "main_screen/MainScreenFakes.h"

#include "app/ElidedText.h"
#include "live/LiveStreamAccountLink.h"
#include "settings_screen/AccountLinkHandler.h"
#include "settings_screen/AccountListController.h"
#include "settings_screen/AccountQrCode.h"
#include "settings_screen/AccountShareDialog.h"
#include "support/NginxRtmpServer.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QStandardPaths>

namespace {
using A = LiveStreamAccount;

struct LinkFixture : ScreenFixture {
    std::unique_ptr<AccountLinkHandler> handler;

    void SetUp() override {
        launch();
        handler = std::make_unique<AccountLinkHandler>(*controller, settings, secrets, sb);
    }
    // Returns a new copy on each call, so a test can change its copy's name, server or qualities
    // without changing what the next call returns. The server ends in a slash and the key is held
    // apart from it.
    LiveStreamAccount account() const {
        LiveStreamAccount a("Club TV");
        a.type = 3;
        a.setStreamLink("rtmps://ingest.example.net/app/");
        a.key = "secret-key";
        a.videoQuality = 10;
        a.audioQuality = 2;
        return a;
    }
    // The raw list kept under kAccountsKey. Tests compare it before and after a question, or count
    // it to tell an update from a second entry.
    QVariantList stored() const { return defaults.arrayForKey(A::kAccountsKey); }
};
}  // namespace

TEST_F(LinkFixture, AnAccountLinkRoundTripsAfterTheUserConfirms) {
    // Taken before the link is opened, so the check after the question covers everything the
    // handler could have written up to then.
    const QVariantList before = stored();
    // The true argument puts the key into the link. The round trip below expects "secret-key"
    // back, so it depends on the key travelling inside the link.
    handler->openLink(LiveStreamAccountLink::linkForAccount(account(), true));
    ASSERT_TRUE(alerts.lastAlert());
    const QString question = alerts.lastAlert()->message;
    // No account of this name is stored before this point, so the question must not carry the
    // "replaces" line.
    EXPECT_TRUE(question.startsWith("Request received to Add & Activate a Live Stream account. Would you like to proceed?"));
    EXPECT_TRUE(question.contains("Account: Club TV\nService: Twitch\nServer: ingest.example.net"));
    EXPECT_FALSE(question.contains("replaces"));
    EXPECT_EQ(stored(), before);  // nothing before the answer

    // Presses the most recent question's Yes. Only this press may write the account, its key and
    // the settings checked below.
    ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "Yes"));
    // Read back through both the defaults and the secrets, so the check below covers a key kept
    // outside the stored account list.
    const LiveStreamAccount selected = A::selectedAccount(defaults, secrets);
    EXPECT_EQ(selected.name, "Club TV");
    EXPECT_EQ(selected.type, 3);
    EXPECT_EQ(selected.streamLink(), "rtmps://ingest.example.net/app/");
    EXPECT_EQ(selected.key, "secret-key");
    EXPECT_EQ(selected.videoQuality, 10);
    EXPECT_EQ(selected.audioQuality, 2);
    // The live settings follow the stored selection at once, not only the defaults.
    EXPECT_EQ(settings.liveStreamAccount().name, "Club TV");
    ASSERT_FALSE(alerts.toasts().empty());
    EXPECT_EQ(alerts.toasts().back().title, AccountLinkHandler::kAddedTitle);
    EXPECT_TRUE(alerts.toasts().back().message.contains("has been ADDED"));

    // The same name again: the question says it replaces, the toast says UPDATED.
    handler->openLink(LiveStreamAccountLink::linkForAccount(account(), true));
    // The first Yes stored "Club TV", so the same link now names an existing account.
    EXPECT_TRUE(alerts.lastAlert()->message.contains("This replaces the account of the same name."));
    ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "Yes"));
    EXPECT_TRUE(alerts.toasts().back().message.contains("has been UPDATED"));
    EXPECT_EQ(alerts.toasts().back().title, "Live Stream Account Updated") << "the title says what the text says";
}

// A link whose name differs from a stored one only in its spaces (a no-break
// space, an ideographic one) updates that account: it does not add a second
// one that looks the same and select it without the stored key.
TEST_F(LinkFixture, ALinkWhoseNameDiffersOnlyInItsSpacesUpdatesTheStoredAccount) {
    // Each linked name differs from the stored "Club TV" only in the kind of space between the
    // words, or in a blank after them.
    const struct {
        const char* name;
        QString linked;
    } cases[] = {
        {"a no-break space", QString::fromUtf8("Club\u00a0TV")},
        {"an ideographic space", QString::fromUtf8("Club\u3000TV")},
        {"a thin space and a blank after it", QString::fromUtf8("Club\u2009TV ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared every round, so exactly one account named "Club TV" is stored before each link
        // arrives.
        defaults.removeObject(A::kAccountsKey);
        account().addToLiveStreamAccounts(defaults, secrets);
        LiveStreamAccount shared = account();
        shared.name = c.linked;
        // Sent without its key. The "secret-key" expected below can then only come from the stored
        // account, which a look-alike second entry would lack.
        handler->openLink(LiveStreamAccountLink::linkForAccount(shared, false));
        ASSERT_TRUE(alerts.lastAlert());
        EXPECT_TRUE(alerts.lastAlert()->message.contains("This replaces the account of the same name."));
        ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "Yes"));
        // One entry after Yes shows the link updated the stored account instead of adding another.
        EXPECT_EQ(stored().size(), 1);
        const LiveStreamAccount selected = A::selectedAccount(defaults, secrets);
        // The stored spelling survives. The linked name with its odd space does not replace it.
        EXPECT_EQ(selected.name, "Club TV");
        EXPECT_EQ(selected.key, "secret-key");
        EXPECT_TRUE(alerts.toasts().back().message.contains("has been UPDATED"));
    }
}

TEST_F(LinkFixture, AnsweringNoOrARefusedLinkChangesNothing) {
    handler->openLink(LiveStreamAccountLink::linkForAccount(account(), true));
    // Taken while the question is open but unanswered, so comparing against it covers only what
    // the answer itself writes.
    const QVariantMap before = defaults.persistentDomain();
    // No is what Return answers.
    QStringList defaultButtons;
    // Gathers every button flagged as default. Exactly one, No, must be among them, so pressing
    // Return never accepts.
    const AlertRequest question = alerts.alert(alerts.alertCount() - 1);
    for (const AlertButton& button : question.buttons)
        if (button.isDefault) defaultButtons << button.title;
    EXPECT_EQ(defaultButtons, QStringList{"No"});
    ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "No"));
    EXPECT_EQ(defaults.persistentDomain(), before);

    const int alertsBefore = alerts.alertCount();
    // service=9 is refused without a question.
    handler->openLink("vardlo://app/v1?service=9&name=X&link=rtmp%3A%2F%2Fh%2Fa&key=k");
    // An rtmpx server link is refused on its scheme.
    handler->openLink("vardlo://app/v1?service=1&name=X&link=rtmpx%3A%2F%2Fh%2Fa&key=k");
    EXPECT_EQ(alerts.alertCount(), alertsBefore);  // no question for a refused link
    // At least one toast for each of the two refused links.
    ASSERT_GE(alerts.toasts().size(), 2u);
    // The last toast belongs to the rtmpx link, so it starts with the scheme refusal text.
    EXPECT_TRUE(alerts.toasts().back().message.startsWith(A::kRtmpSchemeMessage));
    EXPECT_EQ(alerts.toasts().back().duration, 10.0);
    EXPECT_EQ(defaults.persistentDomain(), before);
}

// A link is shared without its key unless the user asks: opened where the
// account exists, it updates that account without emptying its stored key
// or credentials, and the question says which parts change.
TEST_F(LinkFixture, ALinkWithoutTheKeyKeepsTheStoredKeyAndTheQuestionSaysWhatChanges) {
    // Expected question line when the link has no key. The key stored on this machine stays.
    const QString kept = "Stream key: kept (the link has none)";
    // Expected question line when the server moves: old link, arrow, new link.
    const QString moved = QString::fromUtf8("Server: rtmps://ingest.example.net/app/ \u2192 rtmps://other.example.org/live/");
    const struct {
        const char* name;
        const char* server;  // the link's
        bool withKey;
        // Each entry must stand as the end of a line in the question.
        QStringList says;    // lines of the question
        // The key expected after Yes: the stored one when the link has none, the link's one
        // otherwise.
        const char* keyAfter;
    } cases[] = {
        {"same server, no key", "rtmps://ingest.example.net/app/", false, {"Server: unchanged", kept}, "stored-key"},
        {"new server, no key", "rtmps://other.example.org/live/", false, {moved, kept}, "stored-key"},
        {"new server and key", "rtmps://other.example.org/live/", true, {moved, "Stream key: replaced"}, "link-key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The local account carries a key, a user name and a password. The shared copy below sets
        // no user name or password.
        LiveStreamAccount stored = account();
        stored.type = 5;
        stored.key = "stored-key";
        stored.username = "coach";
        stored.password = "pw-1";
        // Stored again each round, so every case starts from the same local account.
        stored.addToLiveStreamAccounts(defaults, secrets);
        LiveStreamAccount shared = account();
        shared.type = 5;
        shared.setStreamLink(c.server);
        // This key only reaches the link when withKey is set. keyAfter tells which key must win.
        shared.key = "link-key";
        handler->openLink(LiveStreamAccountLink::linkForAccount(shared, c.withKey));
        ASSERT_TRUE(alerts.lastAlert());
        const QString question = alerts.alert(alerts.alertCount() - 1).message;
        EXPECT_TRUE(question.contains("This replaces the account of the same name.")) << question.toStdString();
        // Each expected text must be followed by a newline or end the message. For example,
        // "Server: unchanged" with more text after it on the same line fails.
        for (const QString& line : c.says) EXPECT_TRUE(question.contains(line + '\n') || question.endsWith(line)) << question.toStdString();
        // The link sets no user name or password, so the question says they stay.
        EXPECT_TRUE(question.contains("RTMP user name and password: kept")) << question.toStdString();
        ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "Yes"));
        const LiveStreamAccount after = A::selectedAccount(defaults, secrets);
        EXPECT_EQ(after.streamLink(), c.server);
        EXPECT_EQ(after.key, c.keyAfter);
        // Checked after Yes, so the stored user name and password survive the update.
        EXPECT_EQ(after.username, "coach");
        EXPECT_EQ(after.password, "pw-1");
    }
}

TEST_F(LinkFixture, LinksFromTheSchemeHandlerGoThroughTheSameQuestion) {
    // The controller's scheme-handler entry must raise the same confirmation as openLink.
    controller->addLiveStreamAccountFromUrl(LiveStreamAccountLink::linkForAccount(account(), true));
    ASSERT_TRUE(alerts.lastAlert());
    EXPECT_TRUE(alerts.lastAlert()->message.contains("Account: Club TV"));
}

// A link is read from the text as it arrived, whichever way it came: the
// scheme handler of a running Vardlo answers as the link itself does.
TEST_F(LinkFixture, TheSchemeHandlerReadsTheLinkAsReceived) {
    using Link = LiveStreamAccountLink;
    // Every case is refused before a question: bad or cut percent escapes, a right-to-left
    // override (%E2%80%AE) in the name, and an https server link.
    const struct { const char* name; const char* link; const char* toast; } cases[] = {
        {"bad escape in the server link", "vardlo://app/v1?service=1&name=a&link=rtmp%3A%2F%2Fh%2Fa%zz&key=k",
         Link::kInvalidMessage},
        {"bad escape in the name", "vardlo://app/v1?service=1&name=a%zz&link=rtmp%3A%2F%2Fh%2Fa&key=k", Link::kInvalidMessage},
        {"cut escape in the key", "vardlo://app/v1?service=1&name=a&link=rtmp%3A%2F%2Fh%2Fa&key=k%2", Link::kInvalidMessage},
        {"right-to-left override in the name",
         "vardlo://app/v1?service=3&name=Club%E2%80%AE&link=rtmp%3A%2F%2Fevil.example%2Fa&key=k", Link::kInvalidMessage},
        {"web server link", "vardlo://app/v1?service=1&name=a&link=https%3A%2F%2Fh%2Fa&key=k", A::kRtmpSchemeMessage},
    };
    const QVariantMap before = defaults.persistentDomain();
    for (const auto& c : cases) {
        // Each link goes through both entries. The refusal must be the same either way.
        for (const bool schemeHandler : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (schemeHandler ? ", scheme handler" : ", opened"));
            // Cleared so the counts below belong to this attempt alone.
            alerts.clear();
            if (schemeHandler) controller->addLiveStreamAccountFromUrl(c.link);
            else handler->openLink(c.link);
            EXPECT_EQ(alerts.alertCount(), 0) << "no question";
            // Exactly one toast for each refused attempt, giving the reason.
            ASSERT_EQ(alerts.toasts().size(), 1u);
            EXPECT_TRUE(alerts.toasts().back().message.startsWith(c.toast)) << alerts.toasts().back().message.toStdString();
        }
    }
    // Five cases times two entries makes ten refused attempts, and none of them changes the stored
    // settings.
    EXPECT_EQ(defaults.persistentDomain(), before);
}

TEST_F(LinkFixture, TheBasketballSetUpLinkAsksThenSetsTheGameAndAddsTheAccount) {
    const QVariantMap before = defaults.persistentDomain();
    controller->configureAppFromUniversalLink({{"home", "Lions"}, {"away", "Bears"}, {"resetTime", "480"},
                                               {"showClock", "NO"},
                                               {"rtmpLink", "rtmps://ingest.example.org/app/key-42"}});
    ASSERT_TRUE(alerts.lastAlert());
    const QString question = alerts.lastAlert()->message;
    EXPECT_TRUE(question.contains("Lions against Bears, game clock 8:00")) << question.toStdString();
    // The account gets a fixed name, not one taken from the link.
    EXPECT_TRUE(question.contains("Account: Boxcast\nService: Other\nServer: ingest.example.org"));
    EXPECT_EQ(defaults.persistentDomain(), before);
    // Cleared after the question so the list below holds only what Yes triggers.
    session->calls.clear();
    ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "Yes"));
    // The clock board, counting down from the link's time, rebuilt at once.
    EXPECT_EQ(sb.style(), SBStyle::ClockLongboard);
    EXPECT_EQ(sb.gameType(), "");
    EXPECT_EQ(sb.gameDescription(), "");
    EXPECT_EQ(sb.period(), 1);
    EXPECT_FALSE(sb.gameClockCountsUp());
    EXPECT_EQ(sb.gameClockTime(), 480);
    // The order matters: the board is rebuilt first, then the stream settings are applied.
    EXPECT_EQ(session->calls, (QStringList{"board rebuilt", "adaptive bit rate 1", "stabilisation", "video quality 9",
                                           "audio quality 3"}));
    // One writer reset, since no recording is running.
    EXPECT_EQ(session->writerResets, 1);
    EXPECT_EQ(sb.homeTeam(), "Lions");
    EXPECT_EQ(sb.awayTeam(), "Bears");
    EXPECT_EQ(sb.gameClockResetTime(), 480);
    // showClock=NO hides the game clock.
    EXPECT_FALSE(sb.showGameClock());
    // Answering Yes also switches live streaming on.
    EXPECT_TRUE(settings.liveStreamEnabled());
    const LiveStreamAccount selected = A::selectedAccount(defaults, secrets);
    EXPECT_EQ(selected.name, "Boxcast");
    EXPECT_EQ(selected.streamLink(), "rtmps://ingest.example.org/app/");
    EXPECT_EQ(selected.key, "key-42");
}

// The controls' first load forces their own board (as the real ones do); the
// link's game is what the first link ends on too, as on every later one.
TEST_F(LinkFixture, TheFirstSetUpLinkEndsOnTheLinksBoardLikeEveryLaterOne) {
    // Stands in for controls that force their own board when first loaded. The loop runs twice to
    // show that the first link and a later one end on the same board.
    basketball.onFirstUse = [&] {
        sb.setStyle(SBStyle::Logoboard);
        sb.setGameType(QStringLiteral("Period"));
        sb.setShowGameClock(false);
    };
    for (int link = 1; link <= 2; ++link) {
        SCOPED_TRACE(link);
        // No showClock item, so the clock stays shown, as checked below.
        controller->configureAppFromUniversalLink({{"home", "Lions"}, {"resetTime", "480"}});
        ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "Yes"));
        EXPECT_EQ(sb.style(), SBStyle::ClockLongboard);
        EXPECT_EQ(sb.gameType(), QString());
        EXPECT_TRUE(sb.showGameClock());
        EXPECT_EQ(sb.gameClockTime(), 480.0);
        EXPECT_EQ(sb.homeTeam(), "Lions");
    }
}

// After Yes the partner's controls take over the camera screen with the link's
// names and clock, the settings button follows the link, and the arena board
// goes on the external display.
TEST_F(LinkFixture, TheBasketballSetUpLinkShowsTheControlsAndTheExternalBoard) {
    // Expected call texts from the controls, per case: the label line and the clock line.
    const struct {
        const char* name;
        QList<QPair<QString, QString>> items;
        const char* labels;
        const char* clock;
        bool settingsButtonHidden;
    } cases[] = {
        {"no items", {}, "labels HOME AWAY", "hide clock 0", false},
        {"no clock", {{"showClock", "NO"}}, "labels HOME AWAY", "hide clock 1", false},
        {"no settings button", {{"showSettings", "NO"}}, "labels HOME AWAY", "hide clock 0", true},
        {"names, settings button back", {{"home", "Lions"}, {"away", "Bears"}, {"showSettings", "YES"}},
         "labels Lions Bears", "hide clock 0", false},
    };
    // Tracks the first case, whose show also makes the board once before the rebuild.
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        basketball.calls.clear();
        // Reset each case, so every Yes must turn the external scoreboard on by itself.
        externalScreens.clear();
        settings.setShowExternalScreenScoreboard(false);
        controller->configureAppFromUniversalLink(c.items);
        // The controls get no calls while the question is still open.
        EXPECT_TRUE(basketball.calls.isEmpty()) << "nothing before the answer";
        ASSERT_TRUE(alerts.lastAlert());
        const QString question = alerts.lastAlert()->message;
        EXPECT_TRUE(question.contains("The scoreboard is shown on the external display and the basketball controls "
                                      "replace the camera controls."))
            << question.toStdString();
        // This sentence appears only when the link sets showSettings=NO.
        EXPECT_EQ(question.contains("The Settings button is hidden; Ctrl+, still opens the Settings."),
                  c.settingsButtonHidden);
        ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "Yes"));
        EXPECT_TRUE(controller->whiteLabelUserInterfaceIsShown());
        QStringList expected;
        if (first) expected << "board";  // made on the first show
        // Each Yes shows the controls, then rebuilds the board with the link's labels and clock.
        expected << "show 1" << "board" << c.labels << c.clock;  // the board rebuilt for the link's game
        EXPECT_EQ(basketball.calls, expected);
        EXPECT_EQ(controller->settingsButtonHidden(), c.settingsButtonHidden);
        EXPECT_TRUE(settings.showExternalScreenScoreboard());
        EXPECT_TRUE(defaults.boolForKey("SettingsShowExternalScreenScoreboardKey"));
        // The last call to the external display turns it on.
        EXPECT_EQ(externalScreens.value(externalScreens.size() - 1), true);
        first = false;
    }
    // The last link's game: a 10-minute countdown with the clock shown.
    EXPECT_EQ(sb.gameClockTime(), 600);
    EXPECT_TRUE(sb.showGameClock());
    EXPECT_EQ(sb.homeTeam(), "Lions");
}

// A link that arrives while recording sets the game but leaves the recording's writer alone.
TEST_F(LinkFixture, TheBasketballSetUpLinkKeepsARunningRecordingWhole) {
    // Puts the session in the recording state before the link arrives.
    startRecordingNow();
    ASSERT_TRUE(controller->videoRecordingIsActive());
    session->calls.clear();
    controller->configureAppFromUniversalLink({{"home", "Lions"}, {"away", "Bears"}});
    ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "Yes"));
    EXPECT_EQ(sb.style(), SBStyle::ClockLongboard);
    // Only the board rebuild happens. The bit rate, stabilisation and quality calls a link
    // triggers when idle are all skipped.
    EXPECT_EQ(session->calls, QStringList{"board rebuilt"});
    // The running recording's writer is never reset.
    EXPECT_EQ(session->writerResets, 0);
    EXPECT_EQ(session->status, TQMovieWriterStatus::Recording);
}

TEST_F(LinkFixture, BadBasketballSetUpLinksChangeNothing) {
    // 300 characters, more than a team name may hold.
    const QString big(300, 'x');
    // 6000 seconds is 100:00. The largest allowed value is 99:59, that is 99 × 60 + 59 = 5999.
    const struct { const char* name; QList<QPair<QString, QString>> items; const char* message; } cases[] = {
        {"clock past 99:59", {{"resetTime", "6000"}}, LiveStreamAccountLink::kInvalidMessage},
        {"negative clock", {{"resetTime", "-5"}}, LiveStreamAccountLink::kInvalidMessage},
        {"clock not a number", {{"resetTime", "10m"}}, LiveStreamAccountLink::kInvalidMessage},
        {"team name too long", {{"home", big}}, LiveStreamAccountLink::kInvalidMessage},
        {"rtmpx link", {{"rtmpLink", "rtmpx://h/app/key"}}, A::kRtmpSchemeMessage},
        {"link without a key", {{"rtmpLink", "rtmp://h/app"}}, A::kRtmpComponentsMessage},
    };
    const QVariantMap before = defaults.persistentDomain();
    const int alertsBefore = alerts.alertCount();
    for (const auto& c : cases) {
        // Each bad link must end in a toast that gives its reason.
        controller->configureAppFromUniversalLink(c.items);
        ASSERT_FALSE(alerts.toasts().empty()) << c.name;
        EXPECT_TRUE(alerts.toasts().back().message.startsWith(c.message)) << c.name;
    }
    // No bad link raised a question.
    EXPECT_EQ(alerts.alertCount(), alertsBefore);
    EXPECT_EQ(defaults.persistentDomain(), before);
    // No account, no external display, no partner controls.
    EXPECT_FALSE(settings.showExternalScreenScoreboard());
    // No call ever turned the external display on.
    EXPECT_FALSE(externalScreens.contains(true));
    EXPECT_TRUE(basketball.calls.isEmpty());
    EXPECT_FALSE(controller->whiteLabelUserInterfaceIsShown());
}

TEST(AccountQrCode, TheCodeIsTenTimesItsGridAndDecodesToTheLink) {
    // The test depends on the zbarimg decoder being found on the path.
    const QString zbarimg = QStandardPaths::findExecutable("zbarimg");
    ASSERT_FALSE(zbarimg.isEmpty()) << "zbarimg missing: run scripts/setup";
    // A non-ASCII name with an ampersand, and a key with spaces, so the link must percent-encode
    // them.
    LiveStreamAccount account("Ünïcode & Co");
    account.type = 5;
    account.setStreamLink("rtmp://127.0.0.1:1935/live/");
    account.key = "key with spaces";
    // The dialog leaves the key out until asked, as the next check shows.
    AccountShareDialog dialog(account, {});
    EXPECT_FALSE(dialog.link().contains("key%20with"));  // not without asking
    dialog.setIncludeKey(true);
    const QString link = dialog.link();
    EXPECT_TRUE(link.contains("key%20with%20spaces"));

    const QImage grid = AccountQrCode::createQRForString(link);
    const QImage image = dialog.qrImage();
    ASSERT_FALSE(grid.isNull());
    // The dialog's image must be exactly ten times the grid in each direction.
    EXPECT_EQ(image.width(), grid.width() * 10);
    EXPECT_EQ(image.height(), grid.height() * 10);
    // The temporary directory and the PNG inside it are removed when the test ends.
    QTemporaryDir dir;
    const QString png = dir.filePath("qr.png");
    ASSERT_TRUE(image.save(png, "PNG"));
    // Only when VARDLO_RENDER_DIR is set is a picture of the dialog saved there.
    if (const QString out = qEnvironmentVariable("VARDLO_RENDER_DIR"); !out.isEmpty()) {
        dialog.resize(420, 620);
        dialog.grab().save(QDir(out).filePath("qr-code-screen.png"));
    }
    QString output;
    // Runs the decoder and collects its output. A failed run prints what it wrote.
    ASSERT_TRUE(NginxRtmpServer::run(zbarimg, {"--quiet", "--raw", png}, &output)) << output.toStdString();
    // The decoder's own chatter (its D-Bus warnings) comes on other lines.
    QString decoded;
    // Keeps the last output line that starts with the link's scheme, skipping other lines from the
    // decoder.
    for (const QString& line : output.split('\n'))
        if (line.startsWith("vardlo:")) decoded = line.trimmed();
    EXPECT_EQ(decoded, link);
    // The decoded text must also read back as an accepted link with the same name and key.
    const LiveStreamAccountLink::Reading back = LiveStreamAccountLink::read(decoded);
    ASSERT_EQ(back.outcome, LiveStreamAccountLink::Reading::Outcome::Accepted);
    EXPECT_EQ(back.account.name, account.name);
    EXPECT_EQ(back.account.key, account.key);
}

// A link always carries the stream's video and audio quality: the question
// names them, and what they replace, before anything changes.
TEST_F(LinkFixture, TheQuestionNamesTheQualitiesTheLinkSets) {
    // The separator between an old value and a new one in the question.
    const QString arrow = QString::fromUtf8(" \u2192 ");
    const struct {
        const char* name;
        bool stored;  // an account of the link's name exists
        int video;
        int audio;
        QStringList says;
    } cases[] = {
        {"a new account", false, 10, 2, {"Video: 1080p 30fps", "Audio: High"}},
        {"other qualities", true, 9, 3, {"Video: 1080p 30fps" + arrow + "720p 30fps", "Audio: High" + arrow + "Best"}},
        {"the same qualities", true, 10, 2, {"Video: unchanged", "Audio: unchanged"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first, so the "a new account" case really finds none stored.
        A::removeLiveStreamAccount("Club TV", defaults, secrets);
        if (c.stored) account().addToLiveStreamAccounts(defaults, secrets);  // 1080p 30fps, High
        LiveStreamAccount shared = account();
        shared.videoQuality = c.video;
        shared.audioQuality = c.audio;
        handler->openLink(LiveStreamAccountLink::linkForAccount(shared, true));
        ASSERT_TRUE(alerts.lastAlert());
        const QString question = alerts.alert(alerts.alertCount() - 1).message;
        // Same whole-line test as for the server lines: each quality line must end at a newline or
        // at the end of the message.
        for (const QString& line : c.says)
            EXPECT_TRUE(question.contains(line + '\n') || question.endsWith(line)) << question.toStdString();
        ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "Yes"));
        const LiveStreamAccount after = A::selectedAccount(defaults, secrets);
        // After Yes the link's qualities are the selected account's, whatever was stored.
        EXPECT_EQ(after.videoQuality, c.video);
        EXPECT_EQ(after.audioQuality, c.audio);
    }
}

// Every account the pane keeps goes through its link and back equal, opened
// where it arrived or through the scheme handler: non-Latin servers, and names
// with the format characters words are written with.
TEST_F(LinkFixture, EveryAccountThePaneKeepsArrivesEqual) {
    // Non-Latin and escape-like server paths, and names holding invisible format characters.
    const struct {
        const char* name;
        const char* accountName;
        const char* server;
    } cases[] = {
        {"arabic application", "Club", "rtmp://127.0.0.1:1935/live/\u0645\u0644\u0639\u0628/"},
        {"cjk application", "Club", "rtmps://ingest.example.net/\u6771\u4eac/"},
        {"blank and percent sign in the application", "Club", "rtmp://ingest.example.net/my live%zz/"},
        {"soft hyphen in the name", "Fu\u00dfball\u00adclub", "rtmp://ingest.example.net/live/"},
        {"right-to-left mark in the name", "\u0646\u0627\u062f\u064a \u0627\u0644\u0641\u062c\u0631\u200f FC",
         "rtmp://ingest.example.net/\u0645\u0644\u0639\u0628/"},
        {"Arabic letter mark in the name", "\u0646\u0627\u062f\u064a\u061c 7", "rtmp://ingest.example.net/live/"},
        {"word joiner in the name", "Sport\u2060TV", "rtmp://ingest.example.net/live/"},
    };
    // Works on the same defaults and secrets as the handler, so what the pane keeps is what the
    // link is made from.
    AccountListController pane(defaults, secrets, settings);
    for (const auto& c : cases) {
        for (const bool schemeHandler : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (schemeHandler ? ", scheme handler" : ", opened"));
            defaults.removeObject(A::kAccountsKey);
            // Opened with no account, then filled in field by field as a user would.
            pane.openPane(std::nullopt);
            pane.userChanged(A::kServiceTypeKey, 5);
            pane.userChanged(A::kNameKey, QString::fromUtf8(c.accountName));
            pane.userChanged(A::kStreamLinkKey, QString::fromUtf8(c.server));
            pane.userChanged(A::kStreamKeyKey, "k1");
            // Closing must succeed, which keeps the account. The name lookup below then finds it.
            ASSERT_TRUE(pane.closePane());
            const auto kept = A::storedAccountNamed(QString::fromUtf8(c.accountName), defaults, secrets);
            ASSERT_TRUE(kept);
            const LiveStreamAccount shared = *kept;
            // The pane kept the server as typed, including "%zz" and the blank.
            ASSERT_EQ(shared.streamLink(), QString::fromUtf8(c.server));
            const QString link = LiveStreamAccountLink::linkForAccount(shared, true);
            // Received by a program that does not have it yet.
            defaults.removeObject(A::kAccountsKey);
            alerts.clear();
            if (schemeHandler) controller->addLiveStreamAccountFromUrl(link);
            else handler->openLink(link);
            // If no question came, the last toast's text is printed to show why.
            ASSERT_TRUE(alerts.lastAlert()) << (alerts.toasts().empty() ? "" : alerts.toasts().back().message.toStdString());
            ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "Yes"));
            const LiveStreamAccount arrived = A::selectedAccount(defaults, secrets);
            EXPECT_EQ(arrived.name, shared.name);
            EXPECT_EQ(arrived.streamLink(), shared.streamLink());
            EXPECT_EQ(arrived.key, shared.key);
            EXPECT_EQ(arrived.type, shared.type);
            EXPECT_EQ(arrived.videoQuality, shared.videoQuality);
            EXPECT_EQ(arrived.audioQuality, shared.audioQuality);
            // The full stream address must match too, not only its parts.
            EXPECT_EQ(arrived.streamUrlString(), shared.streamUrlString()) << "streams where the original does";
        }
    }
}

// The set-up link's question quotes its outside texts as the account link's
// does: a long server host or team name on one line, ending with "…".
TEST_F(LinkFixture, TheSetUpLinksQuestionShortensLongTextsWithAnEllipsis) {
    const QString label = QString(50, 'a');
    // Four 50-letter labels plus "example.org" make a 215-character host.
    const QString host = QStringList{label, label, label, label, "example", "org"}.join('.');
    // 64 characters for each team name.
    const QString team = QString(64, 'W');
    const struct {
        const char* name;
        QList<QPair<QString, QString>> items;
        QString line;  // the question's line that quotes the text
    } cases[] = {
        {"long server host", {{"rtmpLink", "rtmps://" + host + "/app/key-1"}}, "Server: " + ElidedText::inMessage(host)},
        {"long team names", {{"home", team}, {"away", team}},
         QStringLiteral("Request received to set up a basketball game: %1 against %2, game clock 10:00.")
             .arg(ElidedText::inMessage(team), ElidedText::inMessage(team))},
    };
    // Measures with the application font, the same font that ElidedText::kPreferredWidth is
    // compared against below.
    const QFontMetrics metrics(QGuiApplication::font());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        controller->configureAppFromUniversalLink(c.items);
        ASSERT_TRUE(alerts.lastAlert());
        // Split into lines, so the expected text must be one whole line, with no wrapping.
        const QStringList lines = alerts.lastAlert()->message.split('\n');
        EXPECT_TRUE(lines.contains(c.line)) << alerts.lastAlert()->message.toStdString();
        // The ellipsis U+2026 shows the text really was shortened.
        EXPECT_TRUE(c.line.contains(QChar(0x2026)));
        for (const QString& quoted : {ElidedText::inMessage(host), ElidedText::inMessage(team)})
            EXPECT_LE(metrics.horizontalAdvance(quoted), ElidedText::kPreferredWidth);
        // Answered No, so nothing stays stored from one case to the next.
        ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "No"));
    }
}
