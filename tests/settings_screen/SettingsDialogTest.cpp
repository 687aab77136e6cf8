// The generic settings screen built from the packaged pages: the user's edits
// reach user defaults and the delegate, other writes do not, hidden entries
// vanish, and Done, Escape and closing the window all end the same way.
#include "app/LiveStreamAccount.h"
#include "app/Settings.h"
#include "app/TQAlert.h"
#include "platform/SecretStore.h"
#include "platform/SettingsPages.h"
#include "platform/UserDefaults.h"
#include "settings_screen/AccountListController.h"
#include "settings_screen/CameraSettingsDelegate.h"
#include "settings_screen/SettingsDialog.h"
#include "settings_screen/SettingsScreenController.h"
#include "settings_screen/SettingsScreenDelegate.h"
#include "support/QStringPrinter.h"
#include "support/RecordingAlertPresenter.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {
struct RecordingDelegate final : SettingsScreenDelegate {
    QStringList changed;
    int ended = 0;
    void appSettingDidChange(SettingsScreenController&, const QString& key, const QVariant&) override { changed << key; }
    void settingsViewControllerDidEnd(SettingsScreenController&) override { ++ended; }
};

struct DialogFixture : ::testing::Test {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    MemorySecretStore secrets{true};
    Settings settings{defaults, secrets, Settings::Probes{[] { return true; }, [] { return false; }}};
    SettingsScreenController controller{defaults, SettingsPages::bundleFolder()};
    AccountListController accounts{defaults, secrets, settings};
    RecordingDelegate delegate;
    std::unique_ptr<SettingsDialog> dialog;

    void SetUp() override {
        settings.setPreferences();
        controller.setDelegate(&delegate);
        dialog = std::make_unique<SettingsDialog>(controller, accounts);
        dialog->show();
    }
    template <typename W>
    W* find(const QString& name) {
        QCoreApplication::processEvents();
        return dialog->page()->findChild<W*>(name);
    }
};
}  // namespace

TEST_F(DialogFixture, UserEditsAreStoredAndReportedOtherWritesAreNot) {
    auto* box = find<QCheckBox>("SettingsShowScoreboardKey");
    ASSERT_TRUE(box);
    const bool was = defaults.boolForKey("SettingsShowScoreboardKey");
    box->click();
    EXPECT_EQ(defaults.boolForKey("SettingsShowScoreboardKey"), !was);
    EXPECT_EQ(delegate.changed, QStringList{"SettingsShowScoreboardKey"});

    // A value written by the program is drawn, not reported as an edit.
    defaults.setBool("SettingsShowScoreboardKey", was);
    controller.reloadValues();
    box = find<QCheckBox>("SettingsShowScoreboardKey");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->isChecked(), was);
    EXPECT_EQ(delegate.changed.size(), 1);
}

TEST_F(DialogFixture, HiddenEntriesAreNotDrawn) {
    ASSERT_TRUE(find<QCheckBox>("SettingsShowScoreboardKey"));
    controller.setHiddenKeys({"SettingsShowScoreboardKey"}, true);
    EXPECT_EQ(find<QCheckBox>("SettingsShowScoreboardKey"), nullptr);
    controller.setHiddenKeys({}, false);
    EXPECT_TRUE(find<QCheckBox>("SettingsShowScoreboardKey"));
}

TEST_F(DialogFixture, DoneEscapeAndTheCloseButtonAllEndWithDone) {
    const struct { const char* name; std::function<void(SettingsDialog&)> close; } cases[] = {
        {"Done", [](SettingsDialog& d) { d.findChild<QPushButton*>("settings-done")->click(); }},
        {"Escape", [](SettingsDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"window close", [](SettingsDialog& d) { d.close(); }},
    };
    for (const auto& c : cases) {
        dialog->show();
        find<QPushButton>("settings-child-LiveStreamSettings")->click();
        ASSERT_TRUE(find<QCheckBox>("SettingsLiveStreamIsOnKey")) << c.name;
        const int before = delegate.ended;
        c.close(*dialog);
        EXPECT_EQ(delegate.ended, before + 1) << c.name;
        EXPECT_FALSE(dialog->isVisible()) << c.name;
        // The next opening starts on the first page.
        EXPECT_EQ(controller.pageStack(), QStringList{"Root"}) << c.name;
    }
}

TEST_F(DialogFixture, TextTypedButNotConfirmedIsStoredOnDone) {
    auto* album = find<QLineEdit>("SettingsAlbumName");
    ASSERT_TRUE(album);
    album->setText("Saturday League");
    dialog->findChild<QPushButton*>("settings-done")->click();
    EXPECT_EQ(defaults.stringForKey("SettingsAlbumName"), "Saturday League");
    EXPECT_TRUE(delegate.changed.contains("SettingsAlbumName"));
}

TEST_F(DialogFixture, StreamKeysAreMaskedUntilTheUserAsksToSeeThem) {
    accounts.openPane(std::nullopt);
    auto* key = find<QLineEdit>("LSStreamKey");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    auto* show = dialog->page()->findChild<QAbstractButton*>("LSStreamKey-show");
    ASSERT_TRUE(show);
    show->click();
    EXPECT_EQ(key->echoMode(), QLineEdit::Normal);
}

// A switch that could change nothing here is not offered: desktop cameras
// have no stabilisation.
TEST_F(DialogFixture, NoPageOffersASwitchADesktopCannotHonour) {
    const QStringList inert{"SettingsStabilizationIsOnKey"};
    for (const QString& file : SettingsPages::pageNames())
        for (const SettingsEntry& entry : controller.entries(file.chopped(6)))  // ".plist"
            EXPECT_FALSE(inert.contains(entry.key)) << file.toStdString() << ": " << entry.title.toStdString();
}

// A page is titled in words, as the entry that opens it, never by its file.
TEST_F(DialogFixture, EachPageIsTitledAsTheEntryThatOpensIt) {
    int children = 0;
    for (const QString& file : SettingsPages::pageNames()) {
        const QString page = file.chopped(6);  // ".plist"
        for (const SettingsEntry& entry : controller.entries(page)) {
            if (entry.kind != SettingsEntry::Kind::ChildPane) continue;
            ++children;
            EXPECT_EQ(controller.title(entry.file), entry.title) << entry.file.toStdString();
        }
    }
    EXPECT_GE(children, 5);
}

// The "Camera Locks" entry on the first page says which locks are on, as the
// screen opens and after each lock is switched on its own page.
TEST_F(DialogFixture, CameraLocksEntryNamesTheLocksThatAreOn) {
    CameraSettingsDelegate camera(defaults, settings, accounts, {});
    controller.setDelegate(&camera);
    defaults.setBool("SettingsCameraLockExposureKey", true);
    defaults.setBool("SettingsCameraLockFocusKey", false);
    defaults.setBool("SettingsCameraLockWhiteBalanceKey", true);
    camera.prepare(controller);  // as each opening does
    auto* entry = find<QPushButton>("settings-child-CameraLockSettings");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), "Camera Locks (AE/WB)  >");
    if (const QString out = qEnvironmentVariable("VARDLO_RENDER_DIR"); !out.isEmpty()) {
        dialog->findChild<QScrollArea*>()->ensureWidgetVisible(entry);
        dialog->grab().save(QDir(out).filePath("settings-camera-locks-entry.png"));
    }

    controller.openChild("CameraLockSettings");
    for (const char* key : {"SettingsCameraLockExposureKey", "SettingsCameraLockWhiteBalanceKey"}) {
        auto* lock = find<QCheckBox>(key);
        ASSERT_TRUE(lock) << key;
        lock->click();
    }
    dialog->goBack();
    entry = find<QPushButton>("settings-child-CameraLockSettings");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), "Camera Locks (Auto Enabled)  >");
}

// Pictures of every page for people to look at (VARDLO_RENDER_DIR).
TEST_F(DialogFixture, EveryPageDraws) {
    const QString out = qEnvironmentVariable("VARDLO_RENDER_DIR");
    CameraSettingsDelegate camera(defaults, settings, accounts, {});
    controller.setDelegate(&camera);
    defaults.setBool("SettingsLiveStreamIsOnKey", true);
    defaults.setBool("SettingsVideoCustomizeKey", true);
    controller.reloadValues();
    dialog->resize(520, 900);
    const QStringList pages{"Root", "LiveStreamSettings", "Account", "FacebookSettings", "ScoreSharing",
                            "CameraLockSettings"};
    for (const QString& page : pages) {
        if (page != "Root") controller.openChild(page);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog->page()->objectName(), "settings-page-" + page);
        EXPECT_FALSE(controller.entries(page).empty()) << page.toStdString();
        if (!out.isEmpty()) dialog->grab().save(QDir(out).filePath("settings-" + page + ".png"));
        controller.reset();
    }
    accounts.openPane(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->page()->objectName(), "settings-page-AccountPane");
    if (!out.isEmpty()) dialog->grab().save(QDir(out).filePath("settings-AccountPane.png"));
}

// Done with an account pane that cannot be stored yet: nothing typed is lost
// without the user's word.
TEST_F(DialogFixture, DoneWithAnIncompleteAccountAsksBeforeDiscardingIt) {
    RecordingAlertPresenter alerts;
    TQAlert::setPresenter(&alerts);
    const QVariant storedBefore = defaults.objectForKey(LiveStreamAccount::kAccountsKey);
    accounts.openPane(std::nullopt);
    accounts.userChanged(LiveStreamAccount::kNameKey, QStringLiteral("Half Done"));
    accounts.userChanged(LiveStreamAccount::kStreamLinkKey, QStringLiteral("rtmp://127.0.0.1/live/"));
    dialog->findChild<QPushButton*>("settings-done")->click();
    ASSERT_TRUE(alerts.lastAlert());
    EXPECT_EQ(alerts.lastAlert()->title, AccountListController::kIncompleteTitle);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(delegate.ended, 0);

    // Keep editing: the pane and its text are still there; the window's close button asks again.
    ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, SettingsDialog::kKeepEditingTitle));
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(accounts.paneIsOpen());
    EXPECT_EQ(accounts.value(LiveStreamAccount::kNameKey).toString(), "Half Done");
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(alerts.alertCount(), 2);

    // Discard: the settings close and the stored list is as it was.
    ASSERT_TRUE(alerts.press(1, SettingsDialog::kDiscardTitle));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(delegate.ended, 1);
    EXPECT_FALSE(accounts.paneIsOpen());
    EXPECT_EQ(defaults.objectForKey(LiveStreamAccount::kAccountsKey), storedBefore);
    TQAlert::setPresenter(nullptr);
}

// An account named like another one is not stored: the pane stays open and
// says why, and Done asks before discarding it.
TEST_F(DialogFixture, ANameAnotherAccountHasIsRefusedWithAMessage) {
    RecordingAlertPresenter alerts;
    TQAlert::setPresenter(&alerts);
    const QVariant storedBefore = defaults.objectForKey(LiveStreamAccount::kAccountsKey);
    accounts.openPane(std::nullopt);
    accounts.userChanged(LiveStreamAccount::kNameKey, QStringLiteral("Default"));  // the first start's account
    accounts.userChanged(LiveStreamAccount::kStreamLinkKey, QStringLiteral("rtmp://127.0.0.1/live/"));
    accounts.userChanged(LiveStreamAccount::kStreamKeyKey, QStringLiteral("key-2"));
    dialog->findChild<QPushButton*>("settings-back")->click();
    EXPECT_TRUE(accounts.paneIsOpen());
    auto* message = dialog->findChild<QLabel*>("settings-message");
    ASSERT_TRUE(message);
    EXPECT_FALSE(message->isHidden());
    EXPECT_EQ(message->text(), "Another account is already named \"Default\". Give this account a name of its own.");

    dialog->findChild<QPushButton*>("settings-done")->click();
    ASSERT_TRUE(alerts.lastAlert());
    EXPECT_EQ(alerts.lastAlert()->title, AccountListController::kNameTakenTitle);
    ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, SettingsDialog::kDiscardTitle));
    EXPECT_EQ(defaults.objectForKey(LiveStreamAccount::kAccountsKey), storedBefore);
    TQAlert::setPresenter(nullptr);
}

// The account list says where the stream keys really are: in the keyring
// only when one keeps them, else in the defaults file, named.
TEST(SettingsDialogKeyStorage, TheAccountListSaysWhereKeysAreKept) {
    const struct {
        const char* name;
        std::function<std::unique_ptr<SecretStore>()> store;
        bool inKeyring;
    } cases[] = {
        {"a keyring keeps them", [] { return std::make_unique<MemorySecretStore>(true); }, true},
        {"the keyring keeps nothing past this run", [] { return std::make_unique<MemorySecretStore>(false); }, false},
        // This machine's real desktop store, which no keyring answers here.
        {"no keyring answers",
         [] { return std::make_unique<KeychainSecretStore>("vardlo-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces)); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        UserDefaults defaults{dir.filePath("defaults.json")};
        std::unique_ptr<SecretStore> secrets = c.store();
        if (dynamic_cast<KeychainSecretStore*>(secrets.get())) {
            // Asked of a store of its own: the one under test must find out by itself.
            KeychainSecretStore other("vardlo-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces));
            if (other.setValueIfKept(QStringLiteral("probe"), QString())) {
                other.remove(QStringLiteral("probe"));
                GTEST_SKIP() << "a keyring answers on this machine";
            }
        }
        Settings settings{defaults, *secrets, Settings::Probes{[] { return true; }, [] { return false; }}};
        settings.setPreferences();
        SettingsScreenController controller{defaults, SettingsPages::bundleFolder()};
        AccountListController accounts{defaults, *secrets, settings};
        SettingsDialog dialog(controller, accounts);
        dialog.show();
        controller.openChild("Account");
        QCoreApplication::processEvents();
        auto* note = dialog.page()->findChild<QLabel*>("account-key-storage");
        ASSERT_TRUE(note);
        if (c.inKeyring) {
            EXPECT_EQ(note->text(), AccountListController::kKeyringText);
        } else {
            EXPECT_FALSE(note->text().contains("kept in the desktop keyring")) << note->text().toStdString();
            EXPECT_TRUE(note->text().contains(QDir::toNativeSeparators(defaults.filePath()))) << note->text().toStdString();
        }
    }
}
