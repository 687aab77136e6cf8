#include "app/Settings.h"
#include "main_screen/MainViewController.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {
struct MainScreenFixture : ::testing::Test {
    QTemporaryDir dir;
    UserDefaults defaults{QDir(dir.path()).filePath("d.json")};
    MemorySecretStore secrets;
    Settings settings{defaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }}};
    int location = 0;
    QList<QUrl> opened;
    QString clipboard;
    QStringList alerts;
    bool mailProgram = true;
    std::unique_ptr<MainViewController> make() {
        MainViewController::Services s;
        s.boardLocation = [this] { return location; };
        s.settingsDump = [] { return QStringLiteral("---- DUMP ----\nline: YES\n"); };
        s.openUrl = [this](const QUrl& u) {
            opened << u;
            return mailProgram;
        };
        s.copyText = [this](const QString& t) { clipboard = t; };
        s.showAlert = [this](const QString& title, const QString&) { alerts << title; };
        return std::make_unique<MainViewController>(settings, s);
    }
};
}  // namespace

TEST_F(MainScreenFixture, OnlyAccountLinksWithHostAppAndPathV1AreTaken) {
    auto controller = make();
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
        controller->addLiveStreamAccountFromUrl(QUrl(c.url));
        EXPECT_EQ(spy.count() - before, c.taken ? 1 : 0) << c.url;
    }
    EXPECT_EQ(spy.at(0).at(0).value<QUrlQuery>().queryItemValue("name"), "Club");
}

TEST_F(MainScreenFixture, TopBarSitsOppositeTheBoard) {
    auto controller = make();
    for (int loc = 0; loc <= 5; ++loc) {
        location = loc;
        controller->updateTopbarConstraints();
        EXPECT_EQ(controller->topBarAtBottom(), loc <= 2) << loc;
    }
}

TEST_F(MainScreenFixture, SupportMailCarriesTheReportOrFallsBackToTheClipboard) {
    auto controller = make();
    const QString body = controller->supportMailBody();
    EXPECT_TRUE(body.contains("\n\nAppVersion: "));
    EXPECT_TRUE(body.contains("\nSettings Information (Needed to replicate any issues reported):\n ---- DUMP ----\nline: YES\n"));
    controller->sendSupportMail();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), "mailto");
    // The body survives the link's encoding intact, line breaks and all.
    EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue("body", QUrl::FullyDecoded), body);
    EXPECT_TRUE(clipboard.isEmpty());
    mailProgram = false;
    controller->sendSupportMail();
    EXPECT_EQ(clipboard, body);
    EXPECT_EQ(alerts, QStringList{"No Mail Program"});
}
