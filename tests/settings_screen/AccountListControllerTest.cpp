// The account list of the settings screen: pane naming, the fields a service
// shows, pre-filling after a type change from the link and key remembered for
// that type, refusing incomplete panes, tidying on close, and secrets kept out
// of the stored list.
#include "app/LiveStreamAccount.h"
#include "app/Settings.h"
#include "app/StoredText.h"
#include "live/LiveStreamAccountLink.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "settings_screen/AccountListController.h"
#include "support/FakeKeyring.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {
using A = LiveStreamAccount;

struct AccountListFixture : ::testing::Test {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    MemorySecretStore secrets{true};
    Settings settings{defaults, secrets, Settings::Probes{[] { return true; }, [] { return false; }}};
    AccountListController list{defaults, secrets, settings};

    void SetUp() override { settings.setPreferences(); }
    void set(const char* key, const QVariant& value) { list.userChanged(key, value); }
    QString field(const char* key) const { return list.value(key).toString(); }
    // The items of the account of this name.
    QString keyItem(const QString& name) const { return A::streamKeySecretName(A::identifierOfAccountNamed(name, defaults)); }
    QString passwordItem(const QString& name) const { return A::passwordSecretName(A::identifierOfAccountNamed(name, defaults)); }
    QVariantMap entryNamed(const QString& name) const {
        for (const QVariant& item : defaults.arrayForKey(A::kAccountsKey))
            if (item.toMap().value(A::kNameKey).toString() == name) return item.toMap();
        return {};
    }
    void addAccount(const QString& name, int type, const QString& link, const QString& key) {
        list.openPane(std::nullopt);
        set(A::kServiceTypeKey, type);
        set(A::kNameKey, name);
        set(A::kStreamLinkKey, link);
        set(A::kStreamKeyKey, key);
        ASSERT_TRUE(list.closePane()) << name.toStdString();
    }
};
}  // namespace

TEST_F(AccountListFixture, AnUnnamedPaneTakesItsServiceTitleUntilTheUserNamesIt) {
    list.openPane(std::nullopt);
    set(A::kServiceTypeKey, 3);
    list.mayClosePane();
    EXPECT_EQ(field(A::kNameKey), "Twitch");
    set(A::kNameKey, "Club");
    set(A::kServiceTypeKey, 2);
    list.mayClosePane();
    EXPECT_EQ(field(A::kNameKey), "Club");
}

TEST_F(AccountListFixture, ATypeChangeFillsTheLinkAndKeyLastEnteredForThatType) {
    // A key typed into a Twitch pane is remembered for Twitch, whatever the stored selection's type.
    defaults.setInteger("LSServiceTypeKey", 5);
    list.openPane(std::nullopt);
    set(A::kServiceTypeKey, 3);
    set(A::kStreamLinkKey, "rtmp://twitch.example/app/");
    set(A::kStreamKeyKey, "twitch-key");
    list.discardPane();

    list.openPane(std::nullopt);
    set(A::kServiceTypeKey, 2);
    set(A::kStreamLinkKey, "rtmp://other/app/");
    set(A::kStreamKeyKey, "other-key");
    set(A::kServiceTypeKey, 3);
    list.mayClosePane();
    EXPECT_EQ(field(A::kStreamLinkKey), "rtmp://twitch.example/app/");
    EXPECT_EQ(field(A::kStreamKeyKey), "twitch-key");
    // A type with nothing remembered gets empty ones.
    set(A::kServiceTypeKey, 1);
    EXPECT_FALSE(list.mayClosePane());
    EXPECT_EQ(field(A::kStreamKeyKey), "");
    // The remembered keys are credentials: in the SecretStore, not in the defaults file.
    EXPECT_FALSE(defaults.persistentDomain().value(Settings::kLiveStreamKeysKey).toMap().contains("3"));
}

TEST_F(AccountListFixture, CredentialFieldsShowOnlyForOtherAccounts) {
    const struct { const char* name; int type; bool credentials; bool linkAndKey; } cases[] = {
        {"YouTube API", 0, false, false}, {"Twitch", 3, false, true}, {"Other", 5, true, true}};
    for (const auto& c : cases) {
        const QSet<QString> hidden = AccountListController::hiddenKeysForType(c.type, 5);
        EXPECT_EQ(!hidden.contains(A::kPasswordKey), c.credentials) << c.name;
        EXPECT_EQ(!hidden.contains(A::kStreamKeyKey), c.linkAndKey) << c.name;
        EXPECT_TRUE(hidden.contains("LSFacebookKey")) << c.name;
    }
    EXPECT_FALSE(AccountListController::hiddenKeysForType(5, 4).contains("LSFacebookKey"));
}

TEST_F(AccountListFixture, IncompletePanesDoNotClose) {
    const struct { const char* name; int type; const char* link; const char* key; bool closes; } cases[] = {
        {"YouTube API without link and key", 0, "", "", true},
        {"Other with a link but no key", 5, "rtmp://h/app/", "", false},
        {"Other with a key but no link", 5, "", "k", false},
        {"Other complete", 5, "rtmp://h/app/", "k", true},
    };
    for (const auto& c : cases) {
        list.openPane(std::nullopt);
        set(A::kServiceTypeKey, c.type);
        list.mayClosePane();
        set(A::kNameKey, c.name);
        set(A::kStreamLinkKey, c.link);
        set(A::kStreamKeyKey, c.key);
        EXPECT_EQ(list.mayClosePane(), c.closes) << c.name;
        list.discardPane();
    }
    list.openPane(std::nullopt);
    set(A::kServiceTypeKey, 0);
    list.mayClosePane();
    set(A::kNameKey, "");
    EXPECT_FALSE(list.closePane());
    EXPECT_TRUE(list.paneIsOpen());
}

TEST_F(AccountListFixture, ClosingTidiesThePaneAndKeepsSecretsOutOfTheList) {
    list.openPane(std::nullopt);
    set(A::kServiceTypeKey, 2);
    set(A::kNameKey, "Peri");
    set(A::kStreamLinkKey, "rtmp://peri.example/app");
    set(A::kStreamKeyKey, "peri-key");
    set(A::kUsernameKey, "user");
    set(A::kPasswordKey, "secret");
    set(A::kAuthenticationTypeKey, 3);
    ASSERT_TRUE(list.closePane());

    const QVariantMap entry = entryNamed("Peri");
    EXPECT_EQ(entry.value(A::kStreamLinkKey).toString(), "rtmp://peri.example/app/");
    EXPECT_EQ(entry.value(A::kUsernameKey).toString(), "");
    EXPECT_EQ(entry.value(A::kAuthenticationTypeKey).toInt(), 0);
    EXPECT_EQ(entry.value(A::kStreamKeyKey).toString(), "");
    EXPECT_EQ(secrets.value(keyItem("Peri")).value_or(""), "peri-key");
    EXPECT_FALSE(secrets.value(passwordItem("Peri")).has_value());
    EXPECT_EQ(list.rows().last().service, "Periscope");
}

// The fields keep each text at the length the account's link carries, a name too
// after it is stored in the spelling names are compared in (some letters take two
// units there), so the account's link of the longest texts is read back.
TEST_F(AccountListFixture, TheLongestTextsTheFieldsKeepGoThroughTheAccountsLink) {
    const QString qa = QString::fromUtf8("\u0958");  // one unit typed, two once composed
    list.openPane(std::nullopt);
    set(A::kServiceTypeKey, 5);
    set(A::kNameKey, qa.repeated(3000));
    set(A::kStreamLinkKey, "rtmp://h/" + QString(3000, 'a'));
    set(A::kStreamKeyKey, QString(3000, 'k'));
    set(A::kUsernameKey, QString(3000, 'u'));
    set(A::kPasswordKey, QString(3000, 'p'));
    for (const char* key : {A::kNameKey, A::kStreamLinkKey, A::kStreamKeyKey, A::kUsernameKey, A::kPasswordKey})
        EXPECT_EQ(field(key).size(), LiveStreamAccountLink::kMaxValueLength) << key;
    ASSERT_TRUE(list.closePane());

    const std::optional<LiveStreamAccount> kept = A::storedAccountNamed(list.rows().last().name, defaults, secrets);
    ASSERT_TRUE(kept);
    const LiveStreamAccount& stored = *kept;
    EXPECT_LE(stored.name.size(), LiveStreamAccountLink::kMaxValueLength);
    EXPECT_EQ(stored.key.size(), LiveStreamAccountLink::kMaxValueLength);
    const LiveStreamAccountLink::Reading reading = LiveStreamAccountLink::read(LiveStreamAccountLink::linkForAccount(stored, true));
    ASSERT_EQ(reading.outcome, LiveStreamAccountLink::Reading::Outcome::Accepted) << reading.message.toStdString();
    EXPECT_EQ(reading.account.name, stored.name);
    EXPECT_EQ(reading.account.key, stored.key);
    EXPECT_EQ(reading.account.streamLink(), stored.streamLink());
}

TEST_F(AccountListFixture, EditingAnAccountShowsItsKeyAndRemovingTheSelectedLastOneResetsTheSelection) {
    addAccount("One", 5, "rtmp://h/app/", "key-one");
    addAccount("Two", 5, "rtmp://h/app/", "key-two");
    const qsizetype two = list.selectionTitles().indexOf("Two");
    ASSERT_GT(two, 0);
    EXPECT_EQ(list.selectionValues().at(two).toInt(), two);
    list.openPane(int(two));
    EXPECT_EQ(field(A::kStreamKeyKey), "key-two");
    list.discardPane();
    defaults.setInteger(A::kSelectedKey, two);
    const QString twosKey = keyItem("Two");
    ASSERT_TRUE(secrets.value(twosKey).has_value());
    list.removeAccount(int(two));
    EXPECT_EQ(defaults.integerForKey(A::kSelectedKey), 0);
    EXPECT_FALSE(list.selectionTitles().contains("Two"));
    EXPECT_FALSE(secrets.value(twosKey).has_value());
}

// The pane shows the stored password (masked): emptying it, or a switch away
// from "Other" that clears the credentials, takes it out of the SecretStore.
TEST_F(AccountListFixture, ACredentialClearedInThePaneLeavesTheSecretStore) {
    addAccount("Gym", 5, "rtmp://127.0.0.1/live/", "key-1");
    const int gym = int(list.selectionTitles().indexOf("Gym"));
    ASSERT_GE(gym, 0);
    list.openPane(gym);
    set(A::kUsernameKey, "coach");
    set(A::kPasswordKey, "s3cret");
    set(A::kAuthenticationTypeKey, 1);
    ASSERT_TRUE(list.closePane());
    ASSERT_EQ(secrets.value(passwordItem("Gym")).value_or(QString()), "s3cret");

    list.openPane(gym);
    EXPECT_EQ(field(A::kPasswordKey), "s3cret");
    set(A::kPasswordKey, QString());
    ASSERT_TRUE(list.closePane());
    EXPECT_FALSE(secrets.value(passwordItem("Gym")).has_value());
    EXPECT_TRUE(A::LSAccountFromDict(entryNamed("Gym"), defaults, secrets).password.isEmpty());

    list.openPane(gym);
    set(A::kPasswordKey, "again");
    ASSERT_TRUE(list.closePane());
    ASSERT_EQ(secrets.value(passwordItem("Gym")).value_or(QString()), "again");
    list.openPane(gym);
    set(A::kServiceTypeKey, 3);  // Twitch takes no credentials
    set(A::kStreamKeyKey, "twitch-key");
    set(A::kStreamLinkKey, "rtmp://127.0.0.1/app/");
    ASSERT_TRUE(list.closePane());
    EXPECT_FALSE(secrets.value(passwordItem("Gym")).has_value());
    // The stream key the pane kept stays.
    EXPECT_EQ(secrets.value(keyItem("Gym")).value_or(QString()), "twitch-key");
}

// The live controls show the selected account: the list says when it
// changed under them, and only then.
TEST_F(AccountListFixture, ChangesToTheSelectedAccountAreReported) {
    struct Case {
        const char* name;
        std::function<void(AccountListFixture&)> change;
        bool reported;
    };
    auto rename = [](const QString& account, const QString& to) {
        return [account, to](AccountListFixture& f) {
            f.list.openPane(int(f.list.selectionTitles().indexOf(account)));
            f.set(A::kNameKey, to);
            ASSERT_TRUE(f.list.closePane());
        };
    };
    const Case cases[] = {
        {"selected renamed", rename("Two", "Second"), true},
        {"selected removed", [](AccountListFixture& f) { f.list.removeAccount(int(f.list.selectionTitles().indexOf("Two"))); }, true},
        {"another renamed", rename("Three", "Third"), false},
        {"an earlier one removed", [](AccountListFixture& f) { f.list.removeAccount(int(f.list.selectionTitles().indexOf("One"))); }, false},
        {"one added", [](AccountListFixture& f) { f.addAccount("Four", 5, "rtmp://h/app/", "key-4"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.removeObject(A::kAccountsKey);
        addAccount("One", 5, "rtmp://h/app/", "key-1");
        addAccount("Two", 5, "rtmp://h/app/", "key-2");
        addAccount("Three", 5, "rtmp://h/app/", "key-3");
        defaults.setInteger(A::kSelectedKey, list.selectionTitles().indexOf("Two"));
        QSignalSpy reported(&list, &AccountListController::selectedAccountChanged);
        c.change(*this);
        EXPECT_EQ(reported.count(), c.reported ? 1 : 0);
    }
}

namespace {
// Keys in a keyring that keeps them for good, as the desktop's does: two
// accounts never share a name, so neither can take the other's key, also
// after a restart.
struct KeyringAccountsFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults = std::make_unique<UserDefaults>(dir.filePath("defaults.json"));
    std::unique_ptr<FakeKeyring> keyring = std::make_unique<FakeKeyring>(dir.filePath("keyring.json"));
    std::unique_ptr<Settings> settings;
    std::unique_ptr<AccountListController> list;

    void SetUp() override { launch(); }
    // A start of the program: what it finds in the defaults file and the keyring.
    void launch() {
        list.reset();
        settings.reset();
        defaults = std::make_unique<UserDefaults>(dir.filePath("defaults.json"));
        keyring = std::make_unique<FakeKeyring>(dir.filePath("keyring.json"));
        settings = std::make_unique<Settings>(*defaults, *keyring, Settings::Probes{[] { return true; }, [] { return false; }});
        settings->setPreferences();
        list = std::make_unique<AccountListController>(*defaults, *keyring, *settings);
    }
    void set(const char* key, const QVariant& value) { list->userChanged(key, value); }
    // A new pane of this service, left unnamed, with a link and a key.
    void addUnnamed(int type, const QString& key) {
        list->openPane(std::nullopt);
        set(A::kServiceTypeKey, type);
        list->mayClosePane();  // fills the pane for the service
        set(A::kStreamLinkKey, "rtmp://live.example/app/");
        set(A::kStreamKeyKey, key);
        ASSERT_TRUE(list->closePane());
    }
    QStringList keys() {
        QStringList keys;
        for (const QVariant& entry : A::liveStreamAccounts(*defaults, *keyring))
            keys << A::LSAccountFromDict(entry.toMap(), *defaults, *keyring).key;
        return keys;
    }
};
}  // namespace

TEST_F(KeyringAccountsFixture, NewPanesOfOneServiceTakeFreeNamesAndKeepTheirOwnKeys) {
    addUnnamed(3, "key-one");
    addUnnamed(3, "key-two");
    addUnnamed(3, "key-three");
    // The first start made the "Default" account.
    EXPECT_EQ(list->selectionTitles(), (QStringList{"Default", "Twitch", "Twitch 2", "Twitch 3"}));
    EXPECT_EQ(keys(), (QStringList{"", "key-one", "key-two", "key-three"}));
    launch();
    EXPECT_EQ(keys(), (QStringList{"", "key-one", "key-two", "key-three"})) << "after a restart";
}

TEST_F(KeyringAccountsFixture, RenamingOntoATakenNameIsRefused) {
    addUnnamed(3, "key-one");
    addUnnamed(2, "key-two");
    const int periscope = 2;
    ASSERT_EQ(list->selectionTitles(), (QStringList{"Default", "Twitch", "Periscope"}));
    list->openPane(periscope);
    set(A::kNameKey, "Twitch");
    EXPECT_FALSE(list->mayClosePane());
    EXPECT_FALSE(list->closePane());
    EXPECT_TRUE(list->paneIsOpen());
    EXPECT_EQ(list->paneProblem().title, AccountListController::kNameTakenTitle);
    EXPECT_EQ(list->paneProblem().message,
              "Another account is already named \"Twitch\". Give this account a name of its own.");
    list->discardPane();
    EXPECT_EQ(list->selectionTitles(), (QStringList{"Default", "Twitch", "Periscope"}));
    // Its own name, or a free one, is fine.
    list->openPane(periscope);
    set(A::kNameKey, "Periscope");
    EXPECT_TRUE(list->closePane());
    list->openPane(periscope);
    set(A::kNameKey, "Club");
    EXPECT_TRUE(list->closePane());
    launch();
    EXPECT_EQ(list->selectionTitles(), (QStringList{"Default", "Twitch", "Club"}));
    EXPECT_EQ(keys(), (QStringList{"", "key-one", "key-two"}));
}

// Names that only look alike are one name: a second account cannot take one,
// and an account may take its own name in another spelling.
TEST_F(AccountListFixture, NamesThatOnlyLookAlikeAreOneName) {
    const struct {
        const char* name;
        QString stored;
        QString typed;
    } cases[] = {
        {"a blank after it", "Club", "Club "},
        {"a blank before it", "Club", " Club"},
        {"an accent typed as a combining mark", QString::fromUtf8("Caf\u00e9"), QString::fromUtf8("Cafe\u0301")},
        {"an accent typed as one character", QString::fromUtf8("Cafe\u0301"), QString::fromUtf8("Caf\u00e9")},
        {"a no-break space typed inside", "Club Alpha X", QString::fromUtf8("Club Alpha\u00a0X")},
        {"an ideographic space typed inside", "Club TV", QString::fromUtf8("Club\u3000TV")},
        {"two blanks typed inside", "Club TV", "Club  TV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.removeObject(A::kAccountsKey);
        addAccount(c.stored, 5, "rtmp://127.0.0.1/live/", "key-1");
        const qsizetype count = list.rows().size();
        list.openPane(std::nullopt);
        set(A::kNameKey, c.typed);
        set(A::kStreamLinkKey, "rtmp://127.0.0.1/live/");
        set(A::kStreamKeyKey, "key-2");
        EXPECT_FALSE(list.closePane());
        EXPECT_EQ(list.paneProblem().title, AccountListController::kNameTakenTitle);
        list.discardPane();
        EXPECT_EQ(list.rows().size(), count);

        const int own = static_cast<int>(count) - 1;
        list.openPane(own);
        set(A::kNameKey, c.typed);
        EXPECT_TRUE(list.closePane()) << "its own name, spelled otherwise";
        EXPECT_EQ(list.rows().size(), count);
    }
}

// A stored value is never cut or changed by an edit that did not change it: a
// server older versions stored percent-encoded from a link (far past the
// field's cap), a server of the longest length with its final "/", a name in a
// spelling the pane would not store. Shortening the server and putting its "/"
// back, or editing another field, leaves each as it was, and the account's
// link still reads back to the same account.
TEST_F(AccountListFixture, AnEditThatDoesNotChangeAStoredValueKeepsItWhole) {
    const auto longest = [](const char* letters, qsizetype length) {
        QString text = "rtmp://127.0.0.1:1935/live/";
        while (text.size() < length) text += QString::fromUtf8(letters);
        return text.left(length);
    };
    // As older versions kept a server read from a link.
    const auto encoded = [](const QString& server) { return QUrl(server + "/").toString(QUrl::FullyEncoded); };
    const QString arabic = encoded(longest("\u0641\u0631\u064a\u0642", StoredText::kAccountText));
    const QString cjk = encoded(longest("\u6771\u4eac\u30b9\u30dd", StoredText::kAccountText));
    const struct {
        const char* name;
        QString accountName;
        QString server;
        const char* edit;  // "server": the last "/" erased; "key": the stream key replaced
    } cases[] = {
        {"arabic server stored percent-encoded", "Arabic", arabic, "server"},
        {"cjk server stored percent-encoded", "CJK", cjk, "server"},
        {"server of the longest length", "Longest", longest("\u0641", StoredText::kAccountText) + "/", "server"},
        {"server stored percent-encoded, key edited", "Key", arabic, "key"},
        {"name with a no-break space, key edited", QString::fromUtf8("Club\u00a0TV"), "rtmp://h/live/", "key"},
    };
    ASSERT_GT(arabic.size(), 5 * StoredText::kAccountText);
    ASSERT_GT(cjk.size(), 8 * StoredText::kAccountText);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.removeObject(A::kAccountsKey);
        LiveStreamAccount account(c.accountName);
        account.type = 5;
        account.setStreamLink(c.server);
        account.key = "k1";
        account.addToLiveStreamAccounts(defaults, secrets);
        list.openPane(0);
        if (QLatin1String(c.edit) == "server") set(A::kStreamLinkKey, c.server.chopped(1));
        else set(A::kStreamKeyKey, "k2");
        ASSERT_TRUE(list.closePane());

        const std::optional<LiveStreamAccount> kept = A::storedAccountNamed(c.accountName, defaults, secrets);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->name, c.accountName);
        EXPECT_EQ(kept->streamLink().size(), c.server.size());
        EXPECT_EQ(kept->streamLink(), c.server);
        const LiveStreamAccountLink::Reading reading =
            LiveStreamAccountLink::read(LiveStreamAccountLink::linkForAccount(*kept, true));
        ASSERT_EQ(reading.outcome, LiveStreamAccountLink::Reading::Outcome::Accepted) << reading.message.toStdString();
        EXPECT_EQ(reading.account.streamLink(), c.server);
        EXPECT_EQ(reading.account.name, c.accountName);
    }
}

// What the pane keeps, a link carries back: names, servers and keys with the
// format characters words are written with go through the account's link
// whole; the characters a link refuses (line breaks, direction overrides and
// isolates) the pane does not keep either.
TEST_F(AccountListFixture, WhatThePaneKeepsALinkCarriesBack) {
    const struct {
        const char* name;
        const char* typed;
        const char* kept;  // null: as typed
    } cases[] = {
        {"soft hyphen", "Fu\u00dfball\u00adclub", nullptr},
        {"right-to-left mark", "\u0646\u0627\u062f\u064a \u0627\u0644\u0641\u062c\u0631\u200f FC", nullptr},
        {"Arabic letter mark", "\u0646\u0627\u062f\u064a\u061c 7", nullptr},
        {"word joiner", "Sport\u2060TV", nullptr},
        {"left-to-right mark", "FC\u200e \u0645\u0644\u0639\u0628", nullptr},
        {"right-to-left override", "Club\u202eVT", "ClubVT"},
        {"isolate and its end", "Club \u2066TV\u2069", "Club TV"},
        {"line break and tab", "Club\nT\tV", "ClubTV"},
        {"byte order mark", "\ufeffClub", "Club"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.removeObject(A::kAccountsKey);
        const QString typed = QString::fromUtf8(c.typed);
        const QString kept = QString::fromUtf8(c.kept ? c.kept : c.typed);
        list.openPane(std::nullopt);
        set(A::kServiceTypeKey, 5);
        set(A::kNameKey, typed);
        set(A::kStreamLinkKey, "rtmp://127.0.0.1/live/" + typed);
        set(A::kStreamKeyKey, typed);
        set(A::kUsernameKey, typed);
        set(A::kPasswordKey, typed);
        ASSERT_TRUE(list.closePane());
        const std::optional<LiveStreamAccount> stored = A::storedAccountNamed(kept, defaults, secrets);
        ASSERT_TRUE(stored) << "kept as " << kept.toStdString();
        EXPECT_EQ(stored->name, kept);
        EXPECT_EQ(stored->key, kept);
        EXPECT_EQ(stored->streamLink(), "rtmp://127.0.0.1/live/" + kept + "/");
        EXPECT_EQ(stored->username, kept);
        EXPECT_EQ(stored->password, kept);
        const LiveStreamAccountLink::Reading reading =
            LiveStreamAccountLink::read(LiveStreamAccountLink::linkForAccount(*stored, true));
        ASSERT_EQ(reading.outcome, LiveStreamAccountLink::Reading::Outcome::Accepted) << reading.message.toStdString();
        EXPECT_EQ(reading.account.name, stored->name);
        EXPECT_EQ(reading.account.key, stored->key);
        EXPECT_EQ(reading.account.streamLink(), stored->streamLink());
    }
}
