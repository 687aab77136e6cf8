#pragma once
// The settings over three stored accounts (the first came by a link), and the
// writers of the list from outside the settings' windows: links the user
// accepts, the basketball set-up link, the account leaving the list.
#include "SettingsPagesFixture.h"

#include "app/LiveStreamAccount.h"
#include "live/LiveStreamAccountLink.h"
#include "settings_screen/SettingsDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

inline const QString kPaneArena = QString::fromUtf8("Arena \u0645\u0644\u0639\u0628");
inline const QString kFirstServer = QString::fromUtf8("rtmp://ingest.example.net/live/\u0645\u0644\u0639\u0628/");
inline const QString kLinkedServer = QString::fromUtf8("rtmp://ingest.example.net/live/\u4f53\u80b2\u573a/");
inline const QString kTypedServer = QStringLiteral("rtmp://own.example.net/app/");
inline const QString kBoxcastServer = QStringLiteral("rtmp://box.example.net/one/");
inline const QString kSetupServer = QStringLiteral("rtmp://box.example.net/two/");

enum class PaneWriter {
    UpdatingLink,  // an account link of the pane's account, answered Yes ("UPDATED")
    AddingLink,    // an account link of another account, answered Yes ("ADDED")
    SetupLink,     // the basketball set-up link, whose account replaces "Boxcast"
    Removal,       // the pane's account leaves the stored list
};
enum class PaneEdit { None, SameField, OtherField };  // same: the server the writer changes; other: the audio it keeps
enum class PaneOrder { EditFirst, WriterFirst };
enum class PaneEnd { Back, Done, WindowClose, Quit };

inline QString paneServerNamed(const char* name) {
    const QString n = QString::fromLatin1(name);
    if (n == "first") return kFirstServer;
    if (n == "linked") return kLinkedServer;
    if (n == "typed") return kTypedServer;
    if (n == "boxcast") return kBoxcastServer;
    return kSetupServer;
}

struct AccountWriters : SettingsPagesFixture {
    using A = LiveStreamAccount;

    void SetUp() override {
        settings.setLiveStreamEnabled(true);
        settings.setPreferences();
        launchWithSettings(services());
        // The pane's account came by a link; another account follows it in the list.
        acceptLink(account(kPaneArena, kFirstServer, "k1", 9, 3));
        A other = account("Other Club", "rtmp://other.example.net/app/", "o1", 5, 1);
        other.addToLiveStreamAccounts(defaults, secrets);
        A boxcast = account("Boxcast", kBoxcastServer, "b1", 9, 3);
        boxcast.addToLiveStreamAccounts(defaults, secrets);
        settle();
    }
    static A account(const QString& name, const QString& server, const char* key, int video, int audio) {
        A a(name);
        a.type = 5;
        a.setStreamLink(server);
        a.key = QString::fromLatin1(key);
        a.videoQuality = video;
        a.audioQuality = audio;
        return a;
    }
    void acceptLink(const A& linked) {
        host->links().openLink(LiveStreamAccountLink::linkForAccount(linked, true));
        ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "Yes"));
    }
    void click(const QString& name) {
        auto* button = onPage<QPushButton>(name);
        ASSERT_TRUE(button) << name.toStdString();
        button->click();
        settle();
    }
    void openPaneOf(const QString& name) {
        controller->showSettings();
        click("settings-child-LiveStreamSettings");
        click("settings-child-Account");
        const int row = host->accounts().selectionTitles().indexOf(name);
        ASSERT_GE(row, 0);
        click(QStringLiteral("account-row-%1").arg(row));
        ASSERT_TRUE(host->accounts().paneIsOpen());
    }
    // Typed into the focused server field, not yet confirmed: the writer may come meanwhile.
    void typeServer() {
        auto* server = onPage<QLineEdit>(A::kStreamLinkKey);
        ASSERT_TRUE(server);
        server->setFocus();
        server->selectAll();
        QTest::keyClicks(server, kTypedServer);
    }
    void chooseAudio(int quality) {
        auto* audio = onPage<QComboBox>(A::kAudioQualityKey);
        ASSERT_TRUE(audio);
        const int index = audio->findData(quality);
        ASSERT_GE(index, 0);
        audio->setCurrentIndex(index);
        emit audio->activated(index);
        settle();
    }
    void write(PaneWriter writer) {
        switch (writer) {
        case PaneWriter::UpdatingLink:
            acceptLink(account(kPaneArena, kLinkedServer, "k2", 7, 3));
            EXPECT_TRUE(alerts.toasts().back().message.contains("UPDATED"));
            break;
        case PaneWriter::AddingLink:
            acceptLink(account("Stadium", "rtmp://stadium.example.net/app/", "s1", 9, 3));
            EXPECT_TRUE(alerts.toasts().back().message.contains("ADDED"));
            break;
        case PaneWriter::SetupLink:
            host->links().openUniversalLink({{"home", "TIGERS"}, {"away", "LIONS"}, {"rtmpLink", kSetupServer + "b2"}});
            ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "Yes"));
            break;
        case PaneWriter::Removal:
            ASSERT_TRUE(A::removeLiveStreamAccount(kPaneArena, defaults, secrets));
            break;
        }
        settle();
    }
    void edit(PaneEdit edit) {
        if (edit == PaneEdit::SameField) typeServer();
        if (edit == PaneEdit::OtherField) chooseAudio(2);
    }
    void end(PaneEnd end) {
        switch (end) {
        case PaneEnd::Back: dialog().findChild<QPushButton*>("settings-back")->click(); break;
        case PaneEnd::Done: dialog().findChild<QPushButton*>("settings-done")->click(); break;
        case PaneEnd::WindowClose: dialog().close(); break;
        case PaneEnd::Quit: host->closeForQuit(); break;
        }
        settle();
    }
    std::optional<A> stored(const QString& name) { return A::storedAccountNamed(name, defaults, secrets); }
};
