// A settings page open while another writer changes what it shows (the
// camera screen's scoreboard button, the basketball set-up link, an account link):
// the controls the user left alone show the stored values at once, the text
// being typed stays with its focus, and however the settings end the store
// keeps the writer's values and the user's text.
#include "SettingsPagesFixture.h"

#include "app/LiveStreamAccount.h"
#include "live/LiveStreamAccountLink.h"
#include "settings_screen/SettingsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
using A = LiveStreamAccount;

enum class PageWriter {
    BoardButton,  // the camera screen's scoreboard button (the remote's "board visible" takes the same way)
    SetupLink,    // the basketball set-up link, answered Yes: live streaming on
    AccountLink,  // an account link, answered Yes: the new account is selected
};
enum class PageEnd { Done, WindowClose, Quit };

struct PageFollowCase {
    const char* name;
    const char* page;       // the child opened from the first page; empty: the first page
    PageWriter writer;
    const char* typedKey;   // a text field the user is typing into when the writer comes; empty: none
    PageEnd end;
};
void PrintTo(const PageFollowCase& c, std::ostream* out) { *out << c.name; }

constexpr const char* kTyped = "Saturday Final";

struct SettingsPageFollowing : SettingsPagesFixture, ::testing::WithParamInterface<PageFollowCase> {
    void SetUp() override {
        A club("Club");
        club.type = 5;
        club.setStreamLink("rtmp://club.example.net/app/");
        club.key = "c1";
        club.addToLiveStreamAccounts(defaults, secrets);
        settings.setLiveStreamEnabled(GetParam().writer == PageWriter::AccountLink);
        settings.setScoreboardIsVisible(true);
        settings.setPreferences();
        launchWithSettings(services());
        settle();
    }
    void open(const QString& page) {
        controller->showSettings();
        settle();
        if (page.isEmpty()) return;
        if (page == "Account") open("LiveStreamSettings");
        auto* child = onPage<QPushButton>("settings-child-" + page);
        ASSERT_TRUE(child) << page.toStdString();
        child->click();
        settle();
    }
    void write(PageWriter writer) {
        switch (writer) {
        case PageWriter::BoardButton:
            controller->toggleScoreboard();
            break;
        case PageWriter::SetupLink:
            host->links().openUniversalLink(
                {{"home", "TIGERS"}, {"away", "LIONS"}, {"rtmpLink", "rtmp://box.example.net/app/key"}});
            ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "Yes"));
            break;
        case PageWriter::AccountLink: {
            A stadium("Stadium");
            stadium.type = 5;
            stadium.setStreamLink("rtmp://stadium.example.net/app/");
            stadium.key = "s1";
            host->links().openLink(LiveStreamAccountLink::linkForAccount(stadium, true));
            ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "Yes"));
            break;
        }
        }
        settle();
    }
    // The page shows what the writer stored.
    void expectShown(PageWriter writer) {
        switch (writer) {
        case PageWriter::BoardButton: {
            auto* shown = onPage<QCheckBox>("SettingsShowScoreboardKey");
            ASSERT_TRUE(shown);
            EXPECT_FALSE(shown->isChecked());
            EXPECT_FALSE(onPage<QPushButton>("EditScoreboardSettings")) << "no board to edit once it is hidden";
            break;
        }
        case PageWriter::SetupLink: {
            auto* on = onPage<QCheckBox>("SettingsLiveStreamIsOnKey");
            ASSERT_TRUE(on);
            EXPECT_TRUE(on->isChecked());
            EXPECT_TRUE(onPage<QPushButton>("settings-child-Account")) << "the set-up shows once streaming is on";
            break;
        }
        case PageWriter::AccountLink: {
            auto* selected = onPage<QComboBox>(A::kSelectedKey);
            ASSERT_TRUE(selected);
            EXPECT_EQ(selected->count(), 2);
            EXPECT_EQ(selected->currentText(), "Stadium");
            break;
        }
        }
    }
    // The store keeps what the writer stored.
    void expectStored(PageWriter writer) {
        switch (writer) {
        case PageWriter::BoardButton: EXPECT_FALSE(defaults.boolForKey("SettingsShowScoreboardKey")); break;
        case PageWriter::SetupLink: EXPECT_TRUE(defaults.boolForKey("SettingsLiveStreamIsOnKey")); break;
        case PageWriter::AccountLink: EXPECT_EQ(A::selectedAcountName(defaults, secrets), "Stadium"); break;
        }
    }
    void end(PageEnd end) {
        switch (end) {
        case PageEnd::Done: dialog().findChild<QPushButton*>("settings-done")->click(); break;
        case PageEnd::WindowClose: dialog().close(); break;
        case PageEnd::Quit: host->closeForQuit(); break;
        }
        settle();
    }
};

TEST_P(SettingsPageFollowing, WhatTheUserLeftAloneShowsTheStoreAndTheTypedTextStays) {
    const PageFollowCase& c = GetParam();
    open(QString::fromLatin1(c.page));
    QLineEdit* typing = nullptr;
    if (*c.typedKey) {
        typing = onPage<QLineEdit>(QString::fromLatin1(c.typedKey));
        ASSERT_TRUE(typing);
        typing->setFocus();
        typing->selectAll();
        QTest::keyClicks(typing, QString::fromLatin1(kTyped));
    }

    write(c.writer);
    expectShown(c.writer);
    if (typing) {
        auto* field = onPage<QLineEdit>(QString::fromLatin1(c.typedKey));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text(), kTyped);
        EXPECT_EQ(QApplication::focusWidget(), field) << "the field being typed into keeps the focus";
    }

    end(c.end);
    EXPECT_FALSE(dialog().isVisible());
    expectStored(c.writer);
    if (*c.typedKey) {
        EXPECT_EQ(defaults.stringForKey(QString::fromLatin1(c.typedKey)), kTyped);
    }
}

const PageFollowCase kPageFollowCases[] = {
    {"FirstPageBoardButtonDone", "", PageWriter::BoardButton, "", PageEnd::Done},
    {"FirstPageBoardButtonWhileTypingTheAlbumWindowClose", "", PageWriter::BoardButton, "SettingsAlbumName",
     PageEnd::WindowClose},
    {"LiveStreamingSetupLinkDone", "LiveStreamSettings", PageWriter::SetupLink, "", PageEnd::Done},
    {"LiveStreamingSetupLinkWhileTypingTheEventQuit", "LiveStreamSettings", PageWriter::SetupLink,
     "SettingsLiveStreamEventName", PageEnd::Quit},
    {"AccountsAccountLinkWindowClose", "Account", PageWriter::AccountLink, "", PageEnd::WindowClose},
};
INSTANTIATE_TEST_SUITE_P(PageWriters, SettingsPageFollowing, ::testing::ValuesIn(kPageFollowCases),
                         [](const ::testing::TestParamInfo<PageFollowCase>& info) { return std::string(info.param.name); });

}  // namespace
