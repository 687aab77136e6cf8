// The settings screen as the camera screen opens it: the same screen at every
// opening, and its buttons reaching the camera screen's services.
#include "SettingsScreenFixture.h"
#include "WebFlowSite.h"

#include "settings_screen/SettingsDialog.h"
#include "settings_screen/SettingsHost.h"
#include "app/AppLookScope.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

namespace {
// Every URL the settings ask to open is recorded in opened instead, and settingsDump returns a
// fixed line, so a test can check what a button would have opened and what report it carried.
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
    // After finish closes it, the next showSettings must hand back the same dialog object, shown
    // again, rather than build a new one.
    first->finish();
    controller->showSettings();
    EXPECT_EQ(host->dialog(), first);
    EXPECT_TRUE(first->isVisible());
    // No "not built yet" toast any more.
    EXPECT_TRUE(alerts.toasts().empty());
}

TEST_F(HostFixture, ReportAProblemOpensAMailWithTheReport) {
    controller->showSettings();
    // The page is built on the next turn of the event loop, so the button can be found only after
    // this.
    QCoreApplication::processEvents();
    auto* button = host->dialog()->page()->findChild<QPushButton*>("SettingsSupportMailKey");
    ASSERT_TRUE(button);
    button->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), "mailto");
    // The report travels in the mailto body query item; FullyDecoded removes percent escapes, so
    // "dump-line" is found in the plain text.
    EXPECT_TRUE(QUrlQuery(opened[0]).queryItemValue("body", QUrl::FullyDecoded).contains("dump-line"));
}

TEST_F(HostFixture, TheSettingsOpenInTheDarkLookAtASizeTheUserGaveThem) {
    AppLookScope look;
    controller->showSettings();
    SettingsDialog* dialog = host->dialog();
    ASSERT_NE(dialog, nullptr);
    QCoreApplication::processEvents();
    const QImage image = AppLookScope::grab(*dialog, QStringLiteral("look-settings"));
    // More than 80% of the grabbed pixels must be dark.
    EXPECT_GT(AppLookScope::darkShare(image), 0.8) << "not Qt's default light look";
    EXPECT_GE(dialog->width(), dialog->minimumSizeHint().width());
    EXPECT_GE(dialog->height(), dialog->minimumSizeHint().height());
    // On finish the size is stored as width x height text, so 600 by 700 becomes "600x700".
    dialog->resize(600, 700);
    dialog->finish();
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("WindowSize-Settings")), QStringLiteral("600x700"));
}

// "Reset Advanced Settings" reads the web-flow texts from the maker's site: the
// "Go Live Page" field on the open page shows the address the site gave at once.
TEST_F(HostFixture, ResetAdvancedSettingsShowsTheNewGoLivePageAtOnce) {
    // A local site serving these texts; the second is the Go Live address the reset should store.
    WebFlowSite site("Agent/9.9 (Test)\n", "https://www.example.com/live/new\n");
    // This host replaces the fixture's, so the reset reads from the local site.
    host = std::make_unique<SettingsHost>(*controller, settings, secrets, sb, CameraSettingsDelegate::Screen{},
                                          site.url());
    defaults.setString("LSFacebookGoLiveLink", "https://www.example.com/live/old");
    controller->showSettings();
    host->controller().openChild("FacebookSettings");
    QCoreApplication::processEvents();
    const auto field = [&] { return host->dialog()->page()->findChild<QLineEdit*>("LSFacebookGoLiveLink"); };
    ASSERT_TRUE(field());
    EXPECT_EQ(field()->text(), "https://www.example.com/live/old");
    auto* reset = host->dialog()->page()->findChild<QPushButton*>("LSFacebookResetAdvancedKey");
    ASSERT_TRUE(reset);
    reset->click();
    // The reset finishes after a later network reply, so the test waits for the defaults to
    // change.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return defaults.stringForKey("LSFacebookGoLiveLink") == "https://www.example.com/live/new"; }, 20000));
    // The field is looked up again because the page may have been rebuilt and the old widget may
    // be gone.
    QCoreApplication::processEvents();
    ASSERT_TRUE(field());
    EXPECT_EQ(field()->text(), "https://www.example.com/live/new");
}
