// The video platform's screen holds the event's title, description and
// privacy while it is open; the settings window edits the same three. What
// the user left alone on the screen follows what the settings store
// meanwhile, and only what the user changed on it is stored when it goes:
// a table of outside writes and user edits in either order, through the
// presenter as the camera screen opens and drops the screen.
#include "live/YouTubeApiFixture.h"

#include "app/Settings.h"
#include "live/YouTubeViewController.h"
#include "live/YouTubeWindow.h"
#include "main_screen/YouTubePresenter.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr const char* kTitleKey = "SettingsLiveStreamEventName";
constexpr const char* kDescriptionKey = "SettingsLiveStreamEventDescription";
constexpr const char* kPrivacyKey = "SettingsLiveStreamPrivacyStatus";

struct YouTubeDoneDelegate final : YouTubeViewControllerDelegate {
    int done = 0;
    void youTubeViewControllerDoneSelected() override { ++done; }
    void youTubeViewControllerDidFinish() override {}
    Result<> youTubeViewControllerDidCreateEvent() override { return Result<>::success(); }
    void youTubeViewControllerDidGoLive() override {}
    void youTubeViewControllerSendResponseToRemote(int64_t) override {}
};

// One step while the screen is open.
enum class YouTubeStep {
    SettingsStoreTitle,        // the settings window stores "Final Four" and closes
    SettingsStoreDescription,  // ... stores "Court 2"
    SettingsStorePrivacy,      // ... picks "private"
    UserTypesTitle,            // the user types " Day 2" after the screen's title
};

struct FollowCase {
    const char* name;
    std::vector<YouTubeStep> steps;
    // What is stored once the screen has gone ("Done"), and what its fields showed just before.
    const char* title;
    const char* description;
    const char* privacy;
};

void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

class YouTubeScreenFollowsStore : public YouTubeApiFixture, public ::testing::WithParamInterface<FollowCase> {
protected:
    YouTubeScreenFollowsStore() {
        defaults.setString(kTitleKey, "Spring Game");
        defaults.setString(kDescriptionKey, "Court 1");
        defaults.setString(kPrivacyKey, "public");
        settings.setPreferences();
        api = makeApi();
        presenter = std::make_unique<YouTubePresenter>(
            settings, [this]() -> YouTubeApi& { return *api; }, scheduler,
            YouTubeViewController::ShareServices{[](const QString&) {}, [](const QUrl&) { return true; }},
            []() -> QWidget* { return nullptr; });
    }

    // The settings window stores a value, then closes (its close reloads the settings).
    void settingsStore(const char* key, const char* value) {
        defaults.setString(key, value);
        settings.setPreferences();
        QCoreApplication::processEvents();
    }

    void perform(YouTubeStep step) {
        YouTubeWindow& window = *presenter->window();
        switch (step) {
        case YouTubeStep::SettingsStoreTitle: settingsStore(kTitleKey, "Final Four"); break;
        case YouTubeStep::SettingsStoreDescription: settingsStore(kDescriptionKey, "Court 2"); break;
        case YouTubeStep::SettingsStorePrivacy: settingsStore(kPrivacyKey, "private"); break;
        case YouTubeStep::UserTypesTitle:
            window.eventTextField().setFocus();
            window.eventTextField().end(false);
            QTest::keyClicks(&window.eventTextField(), " Day 2");
            break;
        }
    }

    QTemporaryDir dir;
    UserDefaults defaults{QDir(dir.path()).filePath("d.json")};
    Settings settings{defaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }}};
    ManualClock clock{0};
    ManualScheduler scheduler{clock};
    YouTubeDoneDelegate delegate;
    std::unique_ptr<YouTubeApi> api;
    std::unique_ptr<YouTubePresenter> presenter;
};

TEST_P(YouTubeScreenFollowsStore, WritesOnlyWhatTheUserChangedAndShowsTheRestAsStored) {
    const FollowCase& c = GetParam();
    presenter->open(delegate);
    ASSERT_NE(presenter->window(), nullptr);
    for (YouTubeStep step : c.steps) perform(step);

    YouTubeWindow& window = *presenter->window();
    EXPECT_EQ(window.eventTextField().text(), c.title) << "the title field";
    EXPECT_EQ(window.descriptionTextField().text(), c.description) << "the description field";
    EXPECT_EQ(window.privacyPicker().currentIndex(),
              YouTubeViewController::privacyChoices().indexOf(QString::fromLatin1(c.privacy)))
        << "the privacy picker";

    // "Done": the camera screen drops the screen once it reported its end.
    window.doneButton().click();
    EXPECT_EQ(delegate.done, 1);
    presenter->drop();
    QCoreApplication::processEvents();

    EXPECT_EQ(defaults.stringForKey(kTitleKey), c.title) << "the stored title";
    EXPECT_EQ(defaults.stringForKey(kDescriptionKey), c.description) << "the stored description";
    EXPECT_EQ(defaults.stringForKey(kPrivacyKey), c.privacy) << "the stored privacy";
    EXPECT_EQ(settings.liveStreamEventName(), c.title) << "the settings in memory";
    EXPECT_EQ(settings.liveStreamEventDescription(), c.description);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, YouTubeScreenFollowsStore,
    ::testing::Values(
        FollowCase{"NothingChanges", {}, "Spring Game", "Court 1", "public"},
        FollowCase{"SettingsTitleLeftAloneHere", {YouTubeStep::SettingsStoreTitle}, "Final Four", "Court 1", "public"},
        FollowCase{"SettingsDescriptionLeftAloneHere",
                   {YouTubeStep::SettingsStoreDescription},
                   "Spring Game",
                   "Court 2",
                   "public"},
        FollowCase{"SettingsPrivacy", {YouTubeStep::SettingsStorePrivacy}, "Spring Game", "Court 1", "private"},
        FollowCase{"SettingsThenUserTitle",
                   {YouTubeStep::SettingsStoreTitle, YouTubeStep::UserTypesTitle},
                   "Final Four Day 2",
                   "Court 1",
                   "public"},
        FollowCase{"UserTitleThenSettingsTitle",
                   {YouTubeStep::UserTypesTitle, YouTubeStep::SettingsStoreTitle},
                   "Spring Game Day 2",
                   "Court 1",
                   "public"},
        FollowCase{"UserTitleThenSettingsDescription",
                   {YouTubeStep::UserTypesTitle, YouTubeStep::SettingsStoreDescription},
                   "Spring Game Day 2",
                   "Court 2",
                   "public"},
        FollowCase{"SettingsDescriptionThenUserTitle",
                   {YouTubeStep::SettingsStoreDescription, YouTubeStep::UserTypesTitle},
                   "Spring Game Day 2",
                   "Court 2",
                   "public"},
        FollowCase{"EverythingFromSettingsAroundTheUsersTitle",
                   {YouTubeStep::SettingsStorePrivacy, YouTubeStep::UserTypesTitle,
                    YouTubeStep::SettingsStoreDescription, YouTubeStep::SettingsStoreTitle},
                   "Spring Game Day 2",
                   "Court 2",
                   "private"}),
    [](const ::testing::TestParamInfo<FollowCase>& info) { return std::string(info.param.name); });

}  // namespace
