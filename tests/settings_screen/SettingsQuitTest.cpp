// Quitting with the settings open: the program's quit path closes the
// settings without asking and without waiting on them. An account pane that
// can be stored is stored as "< Back" would store it; one that cannot is left
// out, and a log line names it, so the user can find what was not kept.
#include "SettingsScreenFixture.h"

#include "app/AppDelegate.h"
#include "app/LiveStreamAccount.h"
#include "main_screen/ApplicationQuit.h"
#include "main_screen/MainWindow.h"
#include "platform/QuitWatchdog.h"
#include "settings_screen/AccountListController.h"
#include "settings_screen/SettingsDialog.h"
#include "support/FakeLifeCycle.h"
#include "support/LogLines.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <optional>

namespace {
using A = LiveStreamAccount;

struct QuitFixture : SettingsScreenFixture {
    ManualClock lifeClock{0};
    FakeBackgroundTasks tasks{lifeClock};
    FakeIdle idle;
    std::optional<int> watchdogExit;
    QuitWatchdog watchdog{[this](int status) { watchdogExit = status; }};
    MainWindow window;
    std::optional<int> loopExit;

    void SetUp() override {
        defaults.setObject(A::kAccountsKey, QVariantList{QVariantMap{
                                                {A::kNameKey, "Club"}, {A::kServiceTypeKey, 5},
                                                {A::kStreamLinkKey, "rtmp://127.0.0.1/live/"}}});
        defaults.setInteger(A::kSelectedKey, 0);
        settings.setPreferences();
        launchWithSettings(services());
        controller->showSettings();
        ASSERT_TRUE(host->dialog() && host->dialog()->isVisible());
    }

    // The program's quit, wired as the program wires it.
    void quit() {
        AppDelegate delegate(defaults, scheduler, tasks, idle);
        ApplicationQuit quitPath(delegate, window, watchdog, [this](int status) { loopExit = status; });
        QObject::connect(&quitPath, &ApplicationQuit::leaving, host.get(), &SettingsHost::closeForQuit);
        quitPath.quit();
    }
    QStringList storedNames() const {
        QStringList names;
        for (const QVariant& entry : defaults.arrayForKey(A::kAccountsKey)) names << entry.toMap().value(A::kNameKey).toString();
        return names;
    }
};

struct PaneCase {
    const char* name;
    const char* accountName;
    const char* streamKey;  // typed into the focused field, not yet confirmed
    bool stored;
    const char* notKept;  // the log line's mention, when not stored
};
void PrintTo(const PaneCase& c, std::ostream* out) { *out << c.name; }

class SettingsQuitWithAPane : public QuitFixture, public ::testing::WithParamInterface<PaneCase> {};
}  // namespace

TEST_P(SettingsQuitWithAPane, ClosesKeepingWhatCanBeStored) {
    const PaneCase& c = GetParam();
    host->accounts().openPane(std::nullopt);
    host->accounts().userChanged(A::kNameKey, QString::fromUtf8(c.accountName));
    host->accounts().userChanged(A::kStreamLinkKey, QStringLiteral("rtmp://127.0.0.1/live/"));
    QCoreApplication::processEvents();
    auto* key = host->dialog()->page()->findChild<QLineEdit*>(A::kStreamKeyKey);
    ASSERT_TRUE(key);
    key->setFocus();
    key->setText(QString::fromUtf8(c.streamKey));
    const int alertsBefore = alerts.alertCount();
    LogLines notKept(c.notKept ? QStringLiteral("\"%1\" was not stored").arg(QString::fromUtf8(c.notKept))
                               : QStringLiteral("was not stored"));

    quit();

    EXPECT_EQ(loopExit, std::optional<int>(0));
    EXPECT_FALSE(host->dialog()->isVisible());
    EXPECT_FALSE(host->accounts().paneIsOpen());
    EXPECT_EQ(alerts.alertCount(), alertsBefore) << "a quit asks nothing";
    EXPECT_EQ(storedNames().contains(QString::fromUtf8(c.accountName)) && storedNames().size() == 2, c.stored);
    if (c.stored) {
        EXPECT_EQ(notKept.count(), 0);
    } else {
        EXPECT_EQ(notKept.count(), 1);
        EXPECT_EQ(storedNames(), QStringList{"Club"});
    }
}

const PaneCase kPanes[] = {
    {"Complete", "Saturday League", "key-1", true, nullptr},
    {"NoStreamKey", "Half Done", "", false, "Half Done"},
    {"NameTaken", "Club", "key-2", false, "Club"},
};
INSTANTIATE_TEST_SUITE_P(Panes, SettingsQuitWithAPane, ::testing::ValuesIn(kPanes),
                         [](const ::testing::TestParamInfo<PaneCase>& info) { return std::string(info.param.name); });

// Done had asked about an incomplete pane when the quit came: the quit closes
// the settings once, and an answer to that old question changes nothing.
TEST_F(QuitFixture, AnOldQuestionAboutThePaneDoesNothingAfterTheQuit) {
    host->accounts().openPane(std::nullopt);
    host->accounts().userChanged(A::kNameKey, QStringLiteral("Half Done"));
    host->dialog()->finish();
    ASSERT_EQ(alerts.alertCount(), 1);
    QSignalSpy closed(host->dialog(), &QDialog::finished);
    LogLines notKept(QStringLiteral("\"Half Done\" was not stored"));

    quit();
    EXPECT_FALSE(host->dialog()->isVisible());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(notKept.count(), 1);

    for (const char* answer : {SettingsDialog::kKeepEditingTitle, SettingsDialog::kDiscardTitle}) {
        SCOPED_TRACE(answer);
        EXPECT_TRUE(alerts.press(0, answer));
        QCoreApplication::processEvents();
        EXPECT_FALSE(host->dialog()->isVisible());
        EXPECT_EQ(closed.count(), 1);
        EXPECT_TRUE(host->dialog()->findChild<QLabel*>("settings-message")->isHidden());
    }
    EXPECT_EQ(storedNames(), QStringList{"Club"});
}
