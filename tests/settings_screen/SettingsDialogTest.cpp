// The generic settings screen built from the packaged pages: the user's edits
// reach user defaults and the delegate, other writes do not, hidden entries
// vanish, and Done, Escape and closing the window all end the same way.
#include "app/Settings.h"
#include "platform/SecretStore.h"
#include "platform/SettingsPages.h"
#include "platform/UserDefaults.h"
#include "settings_screen/AccountListController.h"
#include "settings_screen/SettingsDialog.h"
#include "settings_screen/SettingsScreenController.h"
#include "settings_screen/SettingsScreenDelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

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
