// The account windows of the settings (the account pane, the account's share
// dialog) open while another writer changes the stored accounts (a link the
// user accepted, the basketball set-up link, the account leaving the list):
// what the user left alone follows the store, what the user changed in the
// pane is written to that account wherever it now is, and nothing the user
// did not change is written back, however the window ends.
#include "AccountWritersFixture.h"

#include "settings_screen/AccountListController.h"
#include "settings_screen/AccountShareDialog.h"

#include <QApplication>
#include <QCheckBox>

namespace {
using A = LiveStreamAccount;

struct PaneFollowCase {
    const char* name;
    PaneWriter writer;
    PaneEdit edit;
    PaneOrder order;
    PaneEnd end;
    // The pane's account afterwards; no server: not in the list.
    const char* server;  // "first", "linked", "typed", "boxcast", "setup" or nullptr
    const char* key;
    int video;
    int audio;
};
void PrintTo(const PaneFollowCase& c, std::ostream* out) { *out << c.name; }

struct AccountPaneFollowing : AccountWriters, ::testing::WithParamInterface<PaneFollowCase> {};

// The account's old values never come back; the other accounts stay as they were.
TEST_P(AccountPaneFollowing, WhatTheUserLeftAloneFollowsTheStoreAndOnlyTheirChangesAreWritten) {
    const PaneFollowCase& c = GetParam();
    const QString paneAccount = c.writer == PaneWriter::SetupLink ? QStringLiteral("Boxcast") : kPaneArena;
    openPaneOf(paneAccount);
    if (c.order == PaneOrder::EditFirst) edit(c.edit);
    write(c.writer);

    // The pane shows the stored values the user left alone, and keeps what the user types.
    auto* server = onPage<QLineEdit>(A::kStreamLinkKey);
    ASSERT_TRUE(server);
    if (c.edit == PaneEdit::SameField && c.order == PaneOrder::EditFirst) {
        EXPECT_EQ(server->text(), kTypedServer);
        EXPECT_EQ(QApplication::focusWidget(), server) << "the field being typed into keeps the focus";
    } else if (c.writer == PaneWriter::UpdatingLink) {
        EXPECT_EQ(server->text(), kLinkedServer);
    } else if (c.writer == PaneWriter::SetupLink) {
        EXPECT_EQ(server->text(), kSetupServer);
    }

    if (c.order == PaneOrder::WriterFirst) edit(c.edit);
    end(c.end);
    EXPECT_FALSE(host->accounts().paneIsOpen());

    const std::optional<A> after = stored(paneAccount);
    if (!c.server) {
        EXPECT_FALSE(after) << "an account removed meanwhile and left alone in its pane stays removed";
    } else {
        ASSERT_TRUE(after);
        EXPECT_EQ(after->streamLink(), paneServerNamed(c.server));
        EXPECT_EQ(after->key, QString::fromLatin1(c.key));
        EXPECT_EQ(after->videoQuality, c.video);
        EXPECT_EQ(after->audioQuality, c.audio);
    }
    const std::optional<A> other = stored("Other Club");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->streamLink(), "rtmp://other.example.net/app/");
    EXPECT_EQ(other->key, "o1");
    if (c.writer == PaneWriter::AddingLink) {
        EXPECT_TRUE(stored("Stadium")) << "the account the link added is kept";
    }
    // Each account once.
    QStringList names = host->accounts().selectionTitles();
    names.removeDuplicates();
    EXPECT_EQ(names.size(), host->accounts().selectionTitles().size());
}

const PaneFollowCase kPaneFollowCases[] = {
    // The updating link: the steps, every way out.
    {"UpdateLeftAloneBack", PaneWriter::UpdatingLink, PaneEdit::None, PaneOrder::EditFirst, PaneEnd::Back, "linked", "k2", 7, 3},
    {"UpdateLeftAloneDone", PaneWriter::UpdatingLink, PaneEdit::None, PaneOrder::EditFirst, PaneEnd::Done, "linked", "k2", 7, 3},
    {"UpdateLeftAloneWindowClose", PaneWriter::UpdatingLink, PaneEdit::None, PaneOrder::EditFirst, PaneEnd::WindowClose, "linked", "k2", 7, 3},
    {"UpdateLeftAloneQuit", PaneWriter::UpdatingLink, PaneEdit::None, PaneOrder::EditFirst, PaneEnd::Quit, "linked", "k2", 7, 3},
    {"UpdateWhileTypingTheServerBack", PaneWriter::UpdatingLink, PaneEdit::SameField, PaneOrder::EditFirst, PaneEnd::Back, "typed", "k2", 7, 3},
    {"UpdateThenTypedServerDone", PaneWriter::UpdatingLink, PaneEdit::SameField, PaneOrder::WriterFirst, PaneEnd::Done, "typed", "k2", 7, 3},
    {"AudioChosenThenUpdateQuit", PaneWriter::UpdatingLink, PaneEdit::OtherField, PaneOrder::EditFirst, PaneEnd::Quit, "linked", "k2", 7, 2},
    {"UpdateThenAudioChosenWindowClose", PaneWriter::UpdatingLink, PaneEdit::OtherField, PaneOrder::WriterFirst, PaneEnd::WindowClose, "linked", "k2", 7, 2},
    // A link adding another account: both kept.
    {"AddLeftAloneBack", PaneWriter::AddingLink, PaneEdit::None, PaneOrder::EditFirst, PaneEnd::Back, "first", "k1", 9, 3},
    {"AddWhileTypingTheServerDone", PaneWriter::AddingLink, PaneEdit::SameField, PaneOrder::EditFirst, PaneEnd::Done, "typed", "k1", 9, 3},
    // The basketball set-up link replaces the account it names.
    {"SetupLeftAloneBack", PaneWriter::SetupLink, PaneEdit::None, PaneOrder::EditFirst, PaneEnd::Back, "setup", "b2", 9, 3},
    {"AudioChosenThenSetupDone", PaneWriter::SetupLink, PaneEdit::OtherField, PaneOrder::EditFirst, PaneEnd::Done, "setup", "b2", 9, 2},
    // The account leaves the list: left alone it stays gone; what the user typed is kept.
    {"RemovedLeftAloneBack", PaneWriter::Removal, PaneEdit::None, PaneOrder::EditFirst, PaneEnd::Back, nullptr, "", 0, 0},
    {"RemovedWhileTypingTheServerQuit", PaneWriter::Removal, PaneEdit::SameField, PaneOrder::EditFirst, PaneEnd::Quit, "typed", "k1", 9, 3},
    {"RemovedThenAudioChosenDone", PaneWriter::Removal, PaneEdit::OtherField, PaneOrder::WriterFirst, PaneEnd::Done, "first", "k1", 9, 2},
};
INSTANTIATE_TEST_SUITE_P(PaneWriters, AccountPaneFollowing, ::testing::ValuesIn(kPaneFollowCases),
                         [](const ::testing::TestParamInfo<PaneFollowCase>& info) { return std::string(info.param.name); });

// A pane opened and left alone writes nothing, whichever account it shows.
TEST_F(AccountWriters, APaneLeftAloneWritesNothing) {
    const QVariantMap before = defaults.persistentDomain();
    openPaneOf("Other Club");
    dialog().findChild<QPushButton*>("settings-back")->click();
    settle();
    EXPECT_FALSE(host->accounts().paneIsOpen());
    const QVariantMap after = defaults.persistentDomain();
    for (const QString& key : after.keys())
        EXPECT_EQ(after.value(key), before.value(key)) << key.toStdString();
    EXPECT_EQ(after.keys(), before.keys());
}

// A new account's pane the user left unnamed takes a name still free after a
// link took the one it showed: both accounts are kept.
TEST_F(AccountWriters, ANewAccountsPaneLeftUnnamedTakesANameTheListLeftFree) {
    controller->showSettings();
    click("settings-child-LiveStreamSettings");
    click("settings-child-Account");
    click("account-add");
    ASSERT_TRUE(host->accounts().paneIsOpen());
    ASSERT_EQ(onPage<QLineEdit>(A::kNameKey)->text(), "Other");
    typeServer();
    auto* key = onPage<QLineEdit>(A::kStreamKeyKey);
    ASSERT_TRUE(key);
    key->setFocus();
    QTest::keyClicks(key, "n1");

    acceptLink(account("Other", "rtmp://other.example.net/live/", "l1", 9, 3));
    settle();
    EXPECT_EQ(onPage<QLineEdit>(A::kNameKey)->text(), "Other 2");
    dialog().findChild<QPushButton*>("settings-back")->click();
    settle();

    EXPECT_FALSE(host->accounts().paneIsOpen());
    const std::optional<A> linked = stored("Other");
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->key, "l1");
    const std::optional<A> added = stored("Other 2");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->streamLink(), kTypedServer);
    EXPECT_EQ(added->key, "n1");
}

// The share dialog of the selected account: the link and code it shows are
// the account's as stored now; the user's "Include Stream Key" stays.
struct ShareFollowCase {
    const char* name;
    PaneWriter writer;
    PaneOrder order;  // the user ticks "Include Stream Key" before or after the writer
    bool includeKey;
    const char* sharedServer;  // the server the shared link carries at the end
    const char* sharedKey;     // the key it carries, or empty
};
void PrintTo(const ShareFollowCase& c, std::ostream* out) { *out << c.name; }

struct AccountShareFollowing : AccountWriters, ::testing::WithParamInterface<ShareFollowCase> {};

TEST_P(AccountShareFollowing, TheSharedLinkIsTheStoredAccountsAndTheUsersChoiceStays) {
    const ShareFollowCase& c = GetParam();
    defaults.setInteger(A::kSelectedKey, host->accounts().selectionTitles().indexOf(kPaneArena));
    controller->showSettings();
    click("settings-child-LiveStreamSettings");
    click("settings-child-Account");
    click("LSShareServiceKey");
    auto* share = dialog().findChild<AccountShareDialog*>();
    ASSERT_TRUE(share);
    auto* include = share->findChild<QCheckBox*>("include-key");
    ASSERT_TRUE(include);
    if (c.order == PaneOrder::EditFirst) include->setChecked(c.includeKey);
    write(c.writer);
    if (c.order == PaneOrder::WriterFirst) include->setChecked(c.includeKey);

    EXPECT_EQ(include->isChecked(), c.includeKey);
    const LiveStreamAccountLink::Reading shared = LiveStreamAccountLink::read(share->link());
    ASSERT_EQ(shared.outcome, LiveStreamAccountLink::Reading::Outcome::Accepted);
    EXPECT_EQ(shared.account.name, kPaneArena);
    EXPECT_EQ(shared.account.streamLink(), paneServerNamed(c.sharedServer));
    EXPECT_EQ(shared.account.key, QString::fromLatin1(c.sharedKey));
    EXPECT_EQ(share->findChild<QLineEdit*>("link")->text(), share->link());

    const QVariantList before = defaults.arrayForKey(A::kAccountsKey);
    share->accept();
    settle();
    EXPECT_EQ(defaults.arrayForKey(A::kAccountsKey), before) << "sharing writes nothing";
}

const ShareFollowCase kShareFollowCases[] = {
    {"UpdateLeftAlone", PaneWriter::UpdatingLink, PaneOrder::EditFirst, false, "linked", ""},
    {"KeyIncludedThenUpdate", PaneWriter::UpdatingLink, PaneOrder::EditFirst, true, "linked", "k2"},
    {"UpdateThenKeyIncluded", PaneWriter::UpdatingLink, PaneOrder::WriterFirst, true, "linked", "k2"},
    {"AnotherAccountAdded", PaneWriter::AddingLink, PaneOrder::EditFirst, true, "first", "k1"},
    {"RemovedStaysAsShown", PaneWriter::Removal, PaneOrder::WriterFirst, true, "first", "k1"},
};
INSTANTIATE_TEST_SUITE_P(ShareWriters, AccountShareFollowing, ::testing::ValuesIn(kShareFollowCases),
                         [](const ::testing::TestParamInfo<ShareFollowCase>& info) { return std::string(info.param.name); });

}  // namespace
