// The review message's counting rules, on the manual clock.
#include "MainScreenFakes.h"
#include "main_screen/ReviewPrompt.h"

#include <gtest/gtest.h>

namespace {

// This is the build the prompt stores as last prompted when it shows its message. Cases compare
// the stored value against it.
const QString kBuild = QStringLiteral("2.0.0.7");
const QUrl kSite(QStringLiteral("https://vardlo.example"));

// The prompt is declared last, so remoteConnected and opened already exist when services()
// captures this for its lambdas. The alert presenter is installed for the fixture's life and
// removed in the destructor.
struct ReviewFixture : ::testing::Test {
    QTemporaryDir dir;
    UserDefaults defaults{QDir(dir.path()).filePath("d.json")};
    MemorySecretStore secrets;
    Settings settings{defaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }}};
    ManualClock clock;
    ManualScheduler scheduler{clock};
    RecordingAlertPresenter alerts;
    bool remoteConnected = false;
    QList<QUrl> opened;
    ReviewPrompt prompt{settings, scheduler, kBuild, kSite, services()};

    ReviewFixture() { TQAlert::setPresenter(&alerts); }
    ~ReviewFixture() override { TQAlert::setPresenter(nullptr); }

    ReviewPrompt::Services services() {
        ReviewPrompt::Services s;
        s.isConnectedToRemote = [this] { return remoteConnected; };
        s.openUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        return s;
    }

    int promptsShown() const {
        int n = 0;
        for (int i = 0; i < alerts.alertCount(); ++i) n += alerts.alert(i).title == ReviewPrompt::title() ? 1 : 0;
        return n;
    }
};

// Traced rules: a count above 3, no message yet for this build and no remote all together show the
// message. The count then resets to 0 and kBuild is stored. For example, count 4 gives a message
// and count 3 becomes 4. With a connected remote, the count still goes up (4 to 5) but nothing is
// shown. Once this build has been prompted, the count stays put.
TEST_F(ReviewFixture, TheCountingRules) {
    const struct {
        const char* name;
        int64_t count;
        QString lastPrompted;
        bool remote;
        int64_t countAfter;
        QString lastPromptedAfter;
        bool shown;
    } cases[] = {
        {"a first stop counts", 0, "", false, 1, "", false},
        {"the fourth stop still counts (3 is not above 3)", 3, "", false, 4, "", false},
        {"the fifth stop shows it and starts again", 4, "", false, 0, kBuild, true},
        {"an older build asked in: shown for this one", 9, "1.0.0.1", false, 0, kBuild, true},
        {"this build already asked in: nothing, the count stays", 4, kBuild, false, 4, kBuild, false},
        {"a connected remote: never shown, the stop counts", 4, "", true, 5, "", false},
        {"a connected remote with a low count: counts", 1, "", true, 2, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        // All cases share one fixture, so every case sets the count, the last prompted build and
        // the remote state anew.
        settings.setCountForReviewCheck(c.count);
        settings.setLastVersionPromptedForReview(c.lastPrompted);
        remoteConnected = c.remote;
        prompt.iTunesUserReviewCheck();
        EXPECT_EQ(settings.countForReviewCheck(), c.countAfter);
        EXPECT_EQ(settings.lastVersionPromptedForReview(), c.lastPromptedAfter);
        // The message waits for kPromptDelaySeconds on the manual clock, even when it will be
        // shown.
        EXPECT_EQ(promptsShown(), 0);  // never at once
        scheduler.advance(ReviewPrompt::kPromptDelaySeconds);
        EXPECT_EQ(promptsShown(), c.shown ? 1 : 0);
    }
}

// From a fresh start: shown after the fifth qualifying stop, once per build.
TEST_F(ReviewFixture, ShownAfterTheFifthStopOncePerBuild) {
    // From a fresh count of 0, stops 1 to 4 raise it to 4, and stop 5 sees 4 and shows the
    // message. From then on kBuild is stored, so stops 6 to 20 show nothing more.
    int shownAt = 0;
    for (int stop = 1; stop <= 20; ++stop) {
        prompt.iTunesUserReviewCheck();
        scheduler.advance(ReviewPrompt::kPromptDelaySeconds);
        if (promptsShown() > 0 && shownAt == 0) shownAt = stop;
    }
    EXPECT_EQ(shownAt, 5);
    EXPECT_EQ(promptsShown(), 1);
}

// Starting at count 4, the next stop shows the message. The buttons come in order: dismiss, then
// visit. Dismissing opens no address.
TEST_F(ReviewFixture, TheMessageNamesTheWebAddressAndIsDismissable) {
    settings.setCountForReviewCheck(4);
    prompt.iTunesUserReviewCheck();
    scheduler.advance(ReviewPrompt::kPromptDelaySeconds);
    ASSERT_EQ(alerts.alertCount(), 1);
    EXPECT_TRUE(alerts.alert(0).message.contains(kSite.toDisplayString())) << alerts.alert(0).message.toStdString();
    EXPECT_EQ(alerts.buttonTitles(0), (QStringList{ReviewPrompt::dismissButton(), ReviewPrompt::visitButton()}));
    ASSERT_TRUE(alerts.press(0, ReviewPrompt::dismissButton()));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ReviewFixture, VisitOpensTheWebAddress) {
    settings.setCountForReviewCheck(4);
    prompt.iTunesUserReviewCheck();
    scheduler.advance(ReviewPrompt::kPromptDelaySeconds);
    ASSERT_TRUE(alerts.press(0, ReviewPrompt::visitButton()));
    EXPECT_EQ(opened, QList<QUrl>{kSite});
}

// A remote that connects in the 2 s before the message: no message over it.
TEST_F(ReviewFixture, ARemoteConnectingMeanwhileKeepsTheMessageAway) {
    settings.setCountForReviewCheck(4);
    prompt.iTunesUserReviewCheck();
    remoteConnected = true;
    scheduler.advance(ReviewPrompt::kPromptDelaySeconds);
    EXPECT_EQ(promptsShown(), 0);
}

// The address the program is built with is a real https address.
TEST(ReviewPromptWebsite, TheBuiltInAddressIsHttps) {
    const QUrl site = ReviewPrompt::projectWebsite();
    EXPECT_TRUE(site.isValid());
    EXPECT_EQ(site.scheme(), "https");
    EXPECT_FALSE(site.host().isEmpty());
}

}  // namespace
