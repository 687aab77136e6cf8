// The settings screen as the camera screen opens it: the same screen at every
// opening, and its buttons reaching the camera screen's services.
#include "SettingsScreenFixture.h"

#include "settings_screen/SettingsDialog.h"
#include "settings_screen/SettingsHost.h"
#include "app/AppLookScope.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QUrlQuery>

namespace {
struct HostFixture : SettingsScreenFixture {
    QList<QUrl> opened;

    void SetUp() override {
        MainViewController::Services s = services();
        s.openUrl = [this](const QUrl& url) { opened << url; return true; };
        s.settingsDump = [] { return QStringLiteral("dump-line"); };
        launchWithSettings(s);
    }
};
}  // namespace

TEST_F(HostFixture, TheSettingsButtonOpensTheSameScreenEachTime) {
    controller->showSettings();
    SettingsDialog* first = host->dialog();
    ASSERT_TRUE(first && first->isVisible());
    first->finish();
    controller->showSettings();
    EXPECT_EQ(host->dialog(), first);
    EXPECT_TRUE(first->isVisible());
    // No "not built yet" toast any more.
    EXPECT_TRUE(alerts.toasts().empty());
}

TEST_F(HostFixture, ReportAProblemOpensAMailWithTheReport) {
    controller->showSettings();
    QCoreApplication::processEvents();
    auto* button = host->dialog()->page()->findChild<QPushButton*>("SettingsSupportMailKey");
    ASSERT_TRUE(button);
    button->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), "mailto");
    EXPECT_TRUE(QUrlQuery(opened[0]).queryItemValue("body", QUrl::FullyDecoded).contains("dump-line"));
}

TEST_F(HostFixture, TheSettingsOpenInTheDarkLookAtASizeTheUserGaveThem) {
    AppLookScope look;
    controller->showSettings();
    SettingsDialog* dialog = host->dialog();
    ASSERT_NE(dialog, nullptr);
    QCoreApplication::processEvents();
    const QImage image = AppLookScope::grab(*dialog, QStringLiteral("look-settings"));
    EXPECT_GT(AppLookScope::darkShare(image), 0.8) << "not Qt's default light look";
    EXPECT_GE(dialog->width(), dialog->minimumSizeHint().width());
    EXPECT_GE(dialog->height(), dialog->minimumSizeHint().height());
    dialog->resize(600, 700);
    dialog->finish();
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("WindowSize-Settings")), QStringLiteral("600x700"));
}
