#include "app/LiveStreamAccount.h"
#include "app/TQAlert.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "support/FakeKeyring.h"
#include "support/RecordingAlertPresenter.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using LSA = LiveStreamAccount;

struct AccountFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults = std::make_unique<UserDefaults>(file());
    MemorySecretStore secrets{true};  // a working keyring

    QString file() const { return dir.filePath("defaults.json"); }
    // What a later start of the program reads from disk.
    void relaunch() { defaults = std::make_unique<UserDefaults>(file()); }
    QByteArray fileBytes() const {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QVariantList stored() const { return defaults->arrayForKey(LSA::kAccountsKey); }
    QVariantMap entry(int i) const { return stored().value(i).toMap(); }
    int64_t selected() const { return defaults->integerForKey(LSA::kSelectedKey); }
    QString secret(const QString& item) { return secrets.value(item).value_or(QString()); }
    QString idOf(const QString& name) const { return LSA::identifierOfAccountNamed(name, *defaults); }
    // The items of the account of this name.
    QString keyItem(const QString& name) const { return LSA::streamKeySecretName(idOf(name)); }
    QString passwordItem(const QString& name) const { return LSA::passwordSecretName(idOf(name)); }

    LSA account(const QString& name, const QString& key = {}, const QString& password = {}) {
        LSA a(name);
        a.key = key;
        a.password = password;
        return a;
    }
    // An entry as an older version wrote it, secrets in the clear.
    static QVariantMap clearEntry(const QString& name, const QString& key, const QString& password) {
        return QVariantMap{{LSA::kNameKey, name},   {LSA::kServiceTypeKey, 5},       {LSA::kStreamLinkKey, "rtmp://h/app/"},
                           {LSA::kStreamKeyKey, key}, {LSA::kPasswordKey, password}, {LSA::kUsernameKey, "coach"}};
    }
};

TEST(LiveStreamAccountLink, StreamLinkIsNeverEmptyAndEndsInSlash) {
    LSA a("Club");
    EXPECT_TRUE(a.streamLink().endsWith('/'));
    struct Case {
        QString set;
        QString expected;
    };
    const Case cases[] = {
        {"rtmp://live.example.com/app", "rtmp://live.example.com/app/"},
        {"rtmp://live.example.com/app/", "rtmp://live.example.com/app/"},
        {"", "rtmp://live.example.com/app/"},  // empty keeps the old link
        {"rtmps://other:443/x", "rtmps://other:443/x/"},
    };
    for (const Case& c : cases) {
        a.setStreamLink(c.set);
        EXPECT_EQ(a.streamLink(), c.expected) << c.set.toStdString();
    }
    a.key = "abc-123";
    EXPECT_EQ(a.streamUrlString(), "rtmps://other:443/x/abc-123");
}

TEST_F(AccountFixture, AddReplaceAndSelect) {
    struct Step {
        QString name;
        bool replaced;
        int64_t selected;
        int count;
    };
    const Step steps[] = {
        {"Gym", false, 0, 1},    // empty list: one entry
        {"Field", false, 1, 2},  // new name: appended and selected
        {"Gym", true, 0, 2},     // same name: replaced in place and selected
        {"Field", true, 1, 2},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(account(s.name).addToLiveStreamAccounts(*defaults, secrets), s.replaced) << s.name.toStdString();
        EXPECT_EQ(selected(), s.selected);
        ASSERT_EQ(stored().size(), s.count);
    }
    EXPECT_EQ(entry(0).value(LSA::kNameKey), "Gym");
    EXPECT_EQ(entry(1).value(LSA::kNameKey), "Field");

    // Something that is not a list counts as an empty list.
    defaults->setObject(LSA::kAccountsKey, "garbage");
    EXPECT_FALSE(account("Gym").addToLiveStreamAccounts(*defaults, secrets));
    EXPECT_EQ(stored().size(), 1);
    EXPECT_EQ(selected(), 0);
}

TEST_F(AccountFixture, UpdateReplacesByNameAndKeepsTheSelection) {
    account("Gym").addToLiveStreamAccounts(*defaults, secrets);
    account("Field").addToLiveStreamAccounts(*defaults, secrets);
    const QByteArray before = fileBytes();
    EXPECT_FALSE(account("gym").updateLiveStreamAccount(*defaults, secrets));  // names match exactly
    EXPECT_EQ(fileBytes(), before);

    LSA gym = account("Gym");
    gym.type = 3;
    EXPECT_TRUE(gym.updateLiveStreamAccount(*defaults, secrets));
    EXPECT_EQ(entry(0).value(LSA::kServiceTypeKey).toInt(), 3);
    EXPECT_EQ(selected(), 1);

    EXPECT_TRUE(gym.updateVideoQuality(12, *defaults, secrets));
    EXPECT_EQ(entry(0).value(LSA::kVideoQualityKey).toInt(), 12);
    EXPECT_EQ(defaults->integerForKey(LSA::kArvenzaVideoQualityKey), 12);

    EXPECT_EQ(LSA::indexOfAccountMatchingName("Field", *defaults), 1);
    EXPECT_EQ(LSA::indexOfAccountMatchingName("field", *defaults), std::nullopt);
}

TEST_F(AccountFixture, SelectedAccountRepairsTheIndexAndNeverReturnsNothing) {
    LSA first = LSA::selectedAccount(*defaults, secrets);
    EXPECT_EQ(first.name, "Default");
    EXPECT_EQ(stored().size(), 1);
    EXPECT_EQ(selected(), 0);

    account("Field").addToLiveStreamAccounts(*defaults, secrets);
    for (int64_t bad : {int64_t(5), int64_t(2), int64_t(-1), std::numeric_limits<int64_t>::min()}) {
        defaults->setInteger(LSA::kSelectedKey, bad);
        EXPECT_EQ(LSA::selectedAccount(*defaults, secrets).name, "Default") << bad;
        EXPECT_EQ(selected(), 0);
        EXPECT_TRUE(defaults->hasPersistentObjectForKey(LSA::kSelectedKey));
    }
    defaults->setInteger(LSA::kSelectedKey, 1);
    EXPECT_EQ(LSA::selectedAcountName(*defaults, secrets), "Field");
    EXPECT_EQ(LSA::selectedAcountType(*defaults, secrets), 0);
}

TEST_F(AccountFixture, KeyFrameFactorIsStoredWholeAndNeverReadsAsZero) {
    struct Case {
        QVariant stored;  // invalid: key missing
        double read;
    };
    const Case cases[] = {
        {1.5, 1.5}, {2.0, 2.0}, {"2.5", 2.5}, {0, 1.0}, {-2.0, 1.0}, {QVariant(), 1.0}, {"none", 1.0},
    };
    for (const Case& c : cases) {
        QVariantMap d{{LSA::kNameKey, "A"}};
        if (c.stored.isValid()) d.insert(LSA::kFrameIntervalKey, c.stored);
        EXPECT_DOUBLE_EQ(LSA::LSAccountFromDict(d, *defaults, secrets).keyframeInterval, c.read)
            << c.stored.toString().toStdString();
    }
    LSA a("Half");
    a.keyframeInterval = 1.5;
    a.addToLiveStreamAccounts(*defaults, secrets);
    relaunch();
    EXPECT_DOUBLE_EQ(LSA::selectedAccount(*defaults, secrets).keyframeInterval, 1.5);
}

TEST_F(AccountFixture, ReadingAnEntryFillsMissingValuesAndWritesThePartnerQuality) {
    const LSA bare = LSA::LSAccountFromDict({{LSA::kNameKey, "Bare"}, {LSA::kStreamLinkKey, ""}}, *defaults, secrets);
    EXPECT_EQ(bare.type, 0);
    EXPECT_EQ(bare.videoQuality, 0);
    EXPECT_EQ(bare.audioQuality, 0);
    EXPECT_EQ(bare.streamLink(), LSA::defaultStreamLink());
    EXPECT_TRUE(bare.key.isEmpty());

    LSA full("Full");
    full.type = 5;
    full.setStreamLink("rtmp://h/app");
    full.username = "coach";
    full.authType = 3;
    full.shareLink = "https://watch.example/1";
    full.videoQuality = 7;
    full.audioQuality = 2;
    full.addToLiveStreamAccounts(*defaults, secrets);
    const LSA back = LSA::LSAccountFromDict(entry(0), *defaults, secrets);
    EXPECT_EQ(back.streamLink(), "rtmp://h/app/");
    EXPECT_EQ(back.username, "coach");
    EXPECT_EQ(back.authType, 3);
    EXPECT_EQ(back.shareLink, "https://watch.example/1");
    EXPECT_EQ(back.videoQuality, 7);
    EXPECT_EQ(back.audioQuality, 2);
    EXPECT_EQ(defaults->integerForKey(LSA::kArvenzaVideoQualityKey), 7);
}

TEST_F(AccountFixture, SecretsNeverReachTheDefaultsFile) {
    account("Gym", "live-key-4711", "pw-hunter2").addToLiveStreamAccounts(*defaults, secrets);
    EXPECT_FALSE(fileBytes().contains("live-key-4711"));
    EXPECT_FALSE(fileBytes().contains("pw-hunter2"));
    EXPECT_EQ(entry(0).value(LSA::kStreamKeyKey).toString(), "");
    EXPECT_EQ(entry(0).value(LSA::kPasswordKey).toString(), "");

    relaunch();
    const LSA back = LSA::selectedAccount(*defaults, secrets);
    EXPECT_EQ(back.key, "live-key-4711");
    EXPECT_EQ(back.password, "pw-hunter2");

    // Clearing the key removes its item.
    LSA cleared = back;
    cleared.key.clear();
    cleared.updateLiveStreamAccount(*defaults, secrets);
    EXPECT_FALSE(secrets.value(keyItem("Gym")).has_value());
    EXPECT_EQ(secret(passwordItem("Gym")), "pw-hunter2");
}

TEST_F(AccountFixture, ClearTextFromAnOlderFileMovesIntoTheStoreOnFirstLoad) {
    defaults->setObject(LSA::kAccountsKey,
                        QVariantList{clearEntry("Old", "old-key-1", "old-pw-1"), clearEntry("Other", "old-key-2", "")});
    defaults->setInteger(LSA::kSelectedKey, 0);
    ASSERT_TRUE(fileBytes().contains("old-key-1"));
    relaunch();

    const LSA old = LSA::selectedAccount(*defaults, secrets);
    EXPECT_EQ(old.key, "old-key-1");
    EXPECT_EQ(old.password, "old-pw-1");
    EXPECT_EQ(old.username, "coach");
    for (const char* clear : {"old-key-1", "old-pw-1", "old-key-2"}) EXPECT_FALSE(fileBytes().contains(clear)) << clear;
    EXPECT_EQ(secret(keyItem("Other")), "old-key-2");
    EXPECT_FALSE(secrets.value(passwordItem("Other")).has_value());

    relaunch();
    defaults->setInteger(LSA::kSelectedKey, 1);
    EXPECT_EQ(LSA::selectedAccount(*defaults, secrets).key, "old-key-2");
}

// Without a keyring nothing would keep the key past this run: the user's own
// clear-text entry stays as it is rather than being lost at quit.
TEST_F(AccountFixture, ClearTextStaysWhereNoKeyringCanKeepIt) {
    MemorySecretStore forgetful;
    defaults->setObject(LSA::kAccountsKey, QVariantList{clearEntry("Old", "old-key-1", "old-pw-1")});
    defaults->setInteger(LSA::kSelectedKey, 0);
    relaunch();

    const LSA old = LSA::selectedAccount(*defaults, forgetful);
    EXPECT_EQ(old.key, "old-key-1");
    EXPECT_EQ(old.password, "old-pw-1");
    relaunch();
    EXPECT_TRUE(fileBytes().contains("old-key-1"));
    MemorySecretStore nextRun;
    EXPECT_EQ(LSA::selectedAccount(*defaults, nextRun).key, "old-key-1") << "still there at the next start";
}

// Saving an account (added, or edited then saved) keeps its key and password
// for the next start: in the keyring when there is one, else in its entry.
TEST(LiveStreamAccountSave, SecretsSurviveAQuitWithOrWithoutAKeyring) {
    enum class Save { Add, EditThenUpdate, UpdateVideoQuality };
    struct Case {
        const char* name;
        bool keyring;
        Save save;
    };
    const Case cases[] = {
        {"added, no keyring", false, Save::Add},
        {"edited, no keyring", false, Save::EditThenUpdate},
        {"quality changed, no keyring", false, Save::UpdateVideoQuality},
        {"added, keyring", true, Save::Add},
        {"edited, keyring", true, Save::EditThenUpdate},
        {"quality changed, keyring", true, Save::UpdateVideoQuality},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath("defaults.json");
        auto fileBytes = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        MemorySecretStore keyring(true);
        {
            UserDefaults defaults(file);
            MemorySecretStore thisRunOnly;
            SecretStore& secrets = c.keyring ? static_cast<SecretStore&>(keyring) : thisRunOnly;
            LSA a("Gym");
            if (c.save == Save::Add) {
                a.key = "key-5521";
                a.password = "pw-5521";
            }
            a.addToLiveStreamAccounts(defaults, secrets);
            if (c.save == Save::EditThenUpdate) {
                LSA edited = LSA::selectedAccount(defaults, secrets);
                edited.key = "key-5521";
                edited.password = "pw-5521";
                ASSERT_TRUE(edited.updateLiveStreamAccount(defaults, secrets));
            } else if (c.save == Save::UpdateVideoQuality) {
                LSA edited = LSA::selectedAccount(defaults, secrets);
                edited.key = "key-5521";
                edited.password = "pw-5521";
                ASSERT_TRUE(edited.updateVideoQuality(4, defaults, secrets));
            }
        }

        // The next start: a new defaults object over the same file; only a keyring outlives the run.
        UserDefaults defaults(file);
        MemorySecretStore nextRun;
        SecretStore& secrets = c.keyring ? static_cast<SecretStore&>(keyring) : nextRun;
        const LSA back = LSA::selectedAccount(defaults, secrets);
        EXPECT_EQ(back.key, "key-5521");
        EXPECT_EQ(back.password, "pw-5521");
        EXPECT_EQ(fileBytes().contains("key-5521"), !c.keyring);
        EXPECT_EQ(fileBytes().contains("pw-5521"), !c.keyring);
        const QString gym = LSA::identifierOfAccountNamed("Gym", defaults);
        ASSERT_FALSE(gym.isEmpty());
        if (c.keyring) {
            EXPECT_EQ(keyring.value(LSA::streamKeySecretName(gym)).value_or(QString()), "key-5521");
            EXPECT_EQ(keyring.value(LSA::passwordSecretName(gym)).value_or(QString()), "pw-5521");
        }

        // Clearing them leaves neither the file nor the store holding them.
        LSA cleared = back;
        cleared.key.clear();
        cleared.password.clear();
        ASSERT_TRUE(cleared.updateLiveStreamAccount(defaults, secrets));
        EXPECT_FALSE(fileBytes().contains("key-5521"));
        EXPECT_FALSE(fileBytes().contains("pw-5521"));
        EXPECT_FALSE(secrets.value(LSA::streamKeySecretName(gym)).has_value());
        EXPECT_FALSE(secrets.value(LSA::passwordSecretName(gym)).has_value());
    }
}

TEST_F(AccountFixture, RemovingOrRenamingTakesTheSecretsAlong) {
    account("A", "key-a", "pw-a").addToLiveStreamAccounts(*defaults, secrets);
    account("B", "key-b", "pw-b").addToLiveStreamAccounts(*defaults, secrets);
    account("C", "key-c").addToLiveStreamAccounts(*defaults, secrets);
    defaults->setInteger(LSA::kSelectedKey, 2);
    const QString a = idOf("A"), b = idOf("B"), c = idOf("C");
    EXPECT_EQ(QSet<QString>({a, b, c}).size(), 3) << "one identifier each";

    // Rename: the account keeps its identifier, so its secrets stay where they are.
    EXPECT_FALSE(LSA::renameLiveStreamAccount("B", "C", *defaults, secrets));  // name taken
    EXPECT_FALSE(LSA::renameLiveStreamAccount("Z", "Y", *defaults, secrets));
    EXPECT_TRUE(LSA::renameLiveStreamAccount("B", "Bee", *defaults, secrets));
    EXPECT_EQ(entry(1).value(LSA::kNameKey), "Bee");
    EXPECT_EQ(idOf("Bee"), b);
    EXPECT_EQ(secret(LSA::streamKeySecretName(b)), "key-b");
    EXPECT_EQ(secret(LSA::passwordSecretName(b)), "pw-b");
    EXPECT_EQ(LSA::selectedAccount(*defaults, secrets).key, "key-c");

    // Removing an earlier entry keeps the same account selected.
    EXPECT_TRUE(LSA::removeLiveStreamAccount("A", *defaults, secrets));
    EXPECT_FALSE(secrets.value(LSA::streamKeySecretName(a)).has_value());
    EXPECT_FALSE(secrets.value(LSA::passwordSecretName(a)).has_value());
    EXPECT_EQ(LSA::selectedAccount(*defaults, secrets).name, "C");
    // Removing the selected (last) entry selects the first.
    EXPECT_TRUE(LSA::removeLiveStreamAccount("C", *defaults, secrets));
    EXPECT_EQ(selected(), 0);
    EXPECT_FALSE(secrets.value(LSA::streamKeySecretName(c)).has_value());
    EXPECT_EQ(secret(LSA::streamKeySecretName(b)), "key-b");
    EXPECT_FALSE(LSA::removeLiveStreamAccount("C", *defaults, secrets));
    EXPECT_EQ(stored().size(), 1);
}

// A keyring whose service can go away at a write: from then on values are
// kept for this run only, as the desktop store falls back to memory.
namespace {
struct FlakyKeyring final : SecretStore {
    MemorySecretStore values;
    bool goesAwayAtNextWrite = false;
    bool available = true;
    std::optional<QString> value(const QString& key) override { return values.value(key); }
    Result<> setValue(const QString& key, const QString& value) override {
        static_cast<void>(values.setValue(key, value));  // this run's copy
        if (goesAwayAtNextWrite) available = false;
        if (!available) return Result<>::failure(QStringLiteral("the keyring went away"));
        return {};
    }
    void remove(const QString& key) override { values.remove(key); }
    bool isPersistent() const override { return available; }
};
}  // namespace

// Renaming keeps the account's identifier, so its secrets stay in their
// items: nothing is written to the keyring, and a keyring that would fail at
// its next write loses nothing; the defaults file never gets them.
TEST(LiveStreamAccountRename, SecretsSurviveWhenTheKeyringFailsOnTheMove) {
    enum class How { Rename, EditedList };
    struct Case {
        const char* name;
        How how;
        bool keyringFails;
    };
    const Case cases[] = {
        {"rename, keyring keeps them", How::Rename, false},
        {"rename, keyring fails", How::Rename, true},
        {"renamed in an edited list, keyring keeps them", How::EditedList, false},
        {"renamed in an edited list, keyring fails", How::EditedList, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath("defaults.json");
        FlakyKeyring keyring;
        QString identifier;
        {
            UserDefaults defaults(file);
            LSA b("B");
            b.key = "key-6630";
            b.password = "pw-6630";
            b.addToLiveStreamAccounts(defaults, keyring);
            identifier = LSA::identifierOfAccountNamed("B", defaults);
            keyring.goesAwayAtNextWrite = c.keyringFails;
            if (c.how == How::Rename) {
                ASSERT_TRUE(LSA::renameLiveStreamAccount("B", "Bee", defaults, keyring));
            } else {
                QVariantList edited = defaults.arrayForKey(LSA::kAccountsKey);
                QVariantMap entry = edited[0].toMap();
                entry.insert(LSA::kNameKey, "Bee");
                edited[0] = entry;
                LSA::setLiveStreamAccounts(edited, defaults, keyring);
            }
        }
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("key-6630"));
        EXPECT_TRUE(keyring.available) << "nothing was written to the keyring";

        UserDefaults defaults(file);
        const LSA back = LSA::selectedAccount(defaults, keyring);
        EXPECT_EQ(back.name, "Bee");
        EXPECT_EQ(back.identifier, identifier);
        EXPECT_EQ(back.key, "key-6630");
        EXPECT_EQ(back.password, "pw-6630");
    }
}

// Versions before identifiers named the keyring items after the account and
// could store two accounts of one name, which then shared one key. The first
// reading of such a list gives each entry a free name and an identifier of
// its own and moves the items over; a restart finds them again, and nothing
// is left under the old names.
TEST(LiveStreamAccountIdentity, ItemsKeptUnderAccountNamesMoveToTheAccountsOwn) {
    QTemporaryDir dir;
    const QString file = dir.filePath("defaults.json");
    const QString keyringFile = dir.filePath("keyring.json");
    {
        UserDefaults defaults(file);
        auto entry = [](const QString& name, int type) {
            return QVariantMap{{LSA::kNameKey, name}, {LSA::kServiceTypeKey, type}, {LSA::kStreamLinkKey, "rtmp://h/app/"},
                               {LSA::kStreamKeyKey, ""}, {LSA::kPasswordKey, ""}};
        };
        defaults.setObject(LSA::kAccountsKey, QVariantList{entry("Gym", 5), entry("Twitch", 3), entry("Twitch", 3)});
        defaults.setInteger(LSA::kSelectedKey, 0);
        FakeKeyring keyring(keyringFile);
        ASSERT_TRUE(keyring.setValue("LSStreamKey/Gym", "key-gym"));
        ASSERT_TRUE(keyring.setValue("LSPasswordKey/Gym", "pw-gym"));
        ASSERT_TRUE(keyring.setValue("LSStreamKey/Twitch", "key-twitch"));  // what is left of the two Twitch keys
    }
    QStringList firstIdentifiers;
    for (const char* start : {"first start", "next start"}) {
        SCOPED_TRACE(start);
        UserDefaults defaults(file);
        FakeKeyring keyring(keyringFile);
        const QVariantList list = LSA::liveStreamAccounts(defaults, keyring);
        ASSERT_EQ(list.size(), 3);
        QStringList names, keys, identifiers;
        for (const QVariant& e : list) {
            const LSA a = LSA::LSAccountFromDict(e.toMap(), defaults, keyring);
            names << a.name;
            keys << a.key;
            identifiers << a.identifier;
        }
        EXPECT_EQ(names, (QStringList{"Gym", "Twitch", "Twitch 2"}));
        EXPECT_EQ(keys, (QStringList{"key-gym", "key-twitch", "key-twitch"}));
        EXPECT_EQ(LSA::LSAccountFromDict(list[0].toMap(), defaults, keyring).password, "pw-gym");
        EXPECT_FALSE(identifiers.contains(QString()));
        EXPECT_EQ(QSet<QString>(identifiers.begin(), identifiers.end()).size(), 3);
        if (firstIdentifiers.isEmpty()) firstIdentifiers = identifiers;
        EXPECT_EQ(identifiers, firstIdentifiers) << "kept from one start to the next";
        QStringList items{LSA::passwordSecretName(identifiers[0])};
        for (const QString& identifier : identifiers) items << LSA::streamKeySecretName(identifier);
        items.sort();
        EXPECT_EQ(keyring.itemNames(), items) << "nothing left under the old names";
    }
}

// A keyring that fails while the items move: the entry keeps the value in the
// clear instead (its only home past this run), and the old item stays.
TEST(LiveStreamAccountIdentity, AKeyringFailingDuringTheMoveLosesNothing) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("defaults.json"));
    defaults.setObject(LSA::kAccountsKey, QVariantList{QVariantMap{{LSA::kNameKey, "Gym"}, {LSA::kStreamLinkKey, "rtmp://h/app/"}}});
    FlakyKeyring keyring;
    static_cast<void>(keyring.values.setValue("LSStreamKey/Gym", "key-gym"));  // memory: kept for this run
    keyring.goesAwayAtNextWrite = true;
    EXPECT_EQ(LSA::selectedAccount(defaults, keyring).key, "key-gym");
    EXPECT_EQ(keyring.value("LSStreamKey/Gym").value_or(QString()), "key-gym");
    UserDefaults nextStart(dir.filePath("defaults.json"));
    MemorySecretStore noKeyring;
    EXPECT_EQ(LSA::selectedAccount(nextStart, noKeyring).key, "key-gym");
}

// Names stay unique whatever writes the list, and no two accounts share a
// keyring item, also after a restart.
TEST(LiveStreamAccountIdentity, TwoAccountsNeverShareANameOrAKeyringItem) {
    QTemporaryDir dir;
    const QString file = dir.filePath("defaults.json");
    const QString keyringFile = dir.filePath("keyring.json");
    {
        UserDefaults defaults(file);
        FakeKeyring keyring(keyringFile);
        LSA first("Twitch");
        first.key = "key-one";
        first.addToLiveStreamAccounts(defaults, keyring);
        // An edited list that names a second account like the first.
        QVariantList edited = defaults.arrayForKey(LSA::kAccountsKey);
        edited << QVariantMap{{LSA::kNameKey, "Twitch"}, {LSA::kServiceTypeKey, 3},
                              {LSA::kStreamLinkKey, "rtmp://h/app/"}, {LSA::kStreamKeyKey, "key-two"}};
        LSA::setLiveStreamAccounts(edited, defaults, keyring);
        // A copy of the first account added under another name is an account of its own.
        LSA copy = LSA::LSAccountFromDict(defaults.arrayForKey(LSA::kAccountsKey).value(0).toMap(), defaults, keyring);
        copy.name = "Copy";
        copy.key = "key-three";
        EXPECT_FALSE(copy.addToLiveStreamAccounts(defaults, keyring));
    }
    UserDefaults defaults(file);
    FakeKeyring keyring(keyringFile);
    QStringList names, keys;
    for (const QVariant& e : LSA::liveStreamAccounts(defaults, keyring)) {
        const LSA a = LSA::LSAccountFromDict(e.toMap(), defaults, keyring);
        names << a.name;
        keys << a.key;
    }
    EXPECT_EQ(names, (QStringList{"Twitch", "Twitch 2", "Copy"}));
    EXPECT_EQ(keys, (QStringList{"key-one", "key-two", "key-three"}));
}

TEST_F(AccountFixture, AnEditedListKeepsSecretsInStepWithItsNames) {
    account("A", "key-a").addToLiveStreamAccounts(*defaults, secrets);
    account("B", "key-b", "pw-b").addToLiveStreamAccounts(*defaults, secrets);
    account("C", "key-c").addToLiveStreamAccounts(*defaults, secrets);
    defaults->setInteger(LSA::kSelectedKey, 1);
    const QString a = idOf("A"), b = idOf("B"), c = idOf("C");

    // The settings screen renames B in place and types a new key for C.
    QVariantList edited = stored();
    QVariantMap bee = edited[1].toMap();
    bee.insert(LSA::kNameKey, "Bee");
    edited[1] = bee;
    QVariantMap typed = edited[2].toMap();
    typed.insert(LSA::kStreamKeyKey, "typed-key-c");
    edited[2] = typed;
    LSA::setLiveStreamAccounts(edited, *defaults, secrets);
    EXPECT_FALSE(fileBytes().contains("typed-key-c"));
    EXPECT_EQ(secret(LSA::streamKeySecretName(c)), "typed-key-c");
    EXPECT_EQ(idOf("Bee"), b);
    EXPECT_EQ(secret(LSA::streamKeySecretName(b)), "key-b");
    EXPECT_EQ(secret(LSA::passwordSecretName(b)), "pw-b");
    EXPECT_EQ(secret(LSA::streamKeySecretName(a)), "key-a");  // untouched entries keep theirs
    EXPECT_EQ(LSA::selectedAccount(*defaults, secrets).name, "Bee");

    // The screen removes A: its secrets go, the selection follows Bee.
    edited = stored();
    edited.removeAt(0);
    LSA::setLiveStreamAccounts(edited, *defaults, secrets);
    EXPECT_FALSE(secrets.value(LSA::streamKeySecretName(a)).has_value());
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(LSA::selectedAccount(*defaults, secrets).key, "key-b");

    // Removing the selected account selects the first.
    edited = stored();
    edited.removeAt(0);
    LSA::setLiveStreamAccounts(edited, *defaults, secrets);
    EXPECT_EQ(LSA::selectedAccount(*defaults, secrets).name, "C");
    EXPECT_FALSE(secrets.value(LSA::passwordSecretName(b)).has_value());
}

struct RtmpLinkTest : ::testing::Test {
    RecordingAlertPresenter alerts;
    void SetUp() override { TQAlert::setPresenter(&alerts); }
    void TearDown() override { TQAlert::setPresenter(nullptr); }
};

TEST_F(RtmpLinkTest, RefusedLinksSayWhy) {
    struct Case {
        const char* link;
        const char* message;  // null: nothing shown
    };
    const Case cases[] = {
        {"", nullptr},
        {"https://example.com/app/key", LSA::kRtmpSchemeMessage},
        {"not a link at all", LSA::kRtmpSchemeMessage},
        {"rtmpx://live.example.com/app/key", LSA::kRtmpSchemeMessage},
        {"xrtmps://live.example.com/app/key", LSA::kRtmpSchemeMessage},
        {"rtmp://live.example.com", LSA::kRtmpHostOrPathMessage},
        {"rtmp:///app/key", LSA::kRtmpHostOrPathMessage},
        {"rtmp://live.example.com/", LSA::kRtmpComponentsMessage},
        {"rtmp://live.example.com/key", LSA::kRtmpComponentsMessage},
        {"rtmp://live.example.com/app/instance/key", LSA::kRtmpComponentsMessage},
    };
    for (const Case& c : cases) {
        alerts.clear();
        EXPECT_FALSE(LSA::createAccountFromRtmpLink(c.link).has_value()) << c.link;
        if (!c.message) {
            EXPECT_TRUE(alerts.toasts().empty()) << c.link;
            continue;
        }
        ASSERT_EQ(alerts.toasts().size(), 1u) << c.link;
        const ToastRequest t = alerts.toasts().front();
        EXPECT_TRUE(t.message.startsWith(c.message)) << c.link << " → " << t.message.toStdString();
        EXPECT_EQ(t.title, LSA::kRtmpLinkErrorTitle);
        EXPECT_DOUBLE_EQ(t.duration, 10.0);
    }
}

TEST_F(RtmpLinkTest, AcceptedLinksSplitIntoLinkKeyAndCredentials) {
    struct Case {
        const char* link;
        const char* streamLink;
        const char* key;
        const char* username;
        const char* password;
    };
    const Case cases[] = {
        {"rtmps://live.example.com:443/app/abc-123", "rtmps://live.example.com:443/app/", "abc-123", "", ""},
        {"rtmp://live.example.com/app/abc/", "rtmp://live.example.com/app/", "abc", "", ""},
        {"rtmp://coach:s%40cret@ingest.example.com/live/k1", "rtmp://ingest.example.com/live/", "k1", "coach", "s@cret"},
        {"rtmp://ingest.example.com/live/k1?token=9", "rtmp://ingest.example.com/live/", "k1?token=9", "", ""},
        {"  rtmp://ingest.example.com/live/k2\n", "rtmp://ingest.example.com/live/", "k2", "", ""},
    };
    for (const Case& c : cases) {
        const std::optional<LSA> a = LSA::createAccountFromRtmpLink(c.link);
        ASSERT_TRUE(a.has_value()) << c.link;
        EXPECT_EQ(a->name, "");
        EXPECT_EQ(a->type, 5);
        EXPECT_EQ(a->streamLink(), c.streamLink) << c.link;
        EXPECT_EQ(a->key, c.key) << c.link;
        EXPECT_EQ(a->username, c.username) << c.link;
        EXPECT_EQ(a->password, c.password) << c.link;
        EXPECT_FALSE(a->streamLink().contains('@')) << c.link;
    }
    EXPECT_TRUE(alerts.toasts().empty());
}

TEST_F(RtmpLinkTest, CredentialsFromALinkStayOutOfTheDefaultsFile) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("d.json"));
    MemorySecretStore secrets{true};  // a working keyring
    std::optional<LSA> a = LSA::createAccountFromRtmpLink("rtmp://coach:pw-77331@ingest.example.com/live/key-88442");
    ASSERT_TRUE(a);
    a->name = "Pasted";
    a->addToLiveStreamAccounts(defaults, secrets);
    QFile f(defaults.filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.contains("pw-77331"));
    EXPECT_FALSE(bytes.contains("key-88442"));
    const LSA back = LSA::selectedAccount(defaults, secrets);
    EXPECT_EQ(back.streamUrlString(), "rtmp://ingest.example.com/live/key-88442");
    EXPECT_EQ(back.password, "pw-77331");

    // Without a keyring the password stays in its own field, never in the link.
    MemorySecretStore thisRunOnly;
    a->addToLiveStreamAccounts(defaults, thisRunOnly);
    const QVariantMap entry = defaults.arrayForKey(LSA::kAccountsKey).value(0).toMap();
    EXPECT_EQ(entry.value(LSA::kStreamLinkKey).toString(), "rtmp://ingest.example.com/live/");
    EXPECT_EQ(entry.value(LSA::kPasswordKey).toString(), "pw-77331");
}

}  // namespace

// An account that arrives under a name that only looks like a stored one (a
// link, an edited list) is that account, not a second one beside it.
TEST_F(AccountFixture, NamesThatOnlyLookAlikeAreOneAccount) {
    const struct {
        const char* name;
        QString stored;
        QString arriving;
    } cases[] = {
        {"a blank after it", "Club", "Club "},
        {"blanks around it", "Club", "  Club\t"},
        {"an accent as a combining mark", QString::fromUtf8("Caf\u00e9"), QString::fromUtf8("Cafe\u0301")},
        {"an accent as one character", QString::fromUtf8("Cafe\u0301"), QString::fromUtf8("Caf\u00e9")},
        {"a no-break space inside", "Club Alpha X", QString::fromUtf8("Club Alpha\u00a0X")},
        {"a no-break space stored", QString::fromUtf8("Club\u00a0Alpha X"), "Club Alpha X"},
        {"an ideographic space inside", QString::fromUtf8("\u30af\u30e9\u30d6 TV"), QString::fromUtf8("\u30af\u30e9\u30d6\u3000TV")},
        {"a narrow no-break space inside", "Club Alpha", QString::fromUtf8("Club\u202fAlpha")},
        {"an em space and a tab inside", "Club Alpha X", QString::fromUtf8("Club\u2003Alpha\tX")},
        {"two blanks inside", "Club Alpha", "Club  Alpha"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults->removeObject(LSA::kAccountsKey);
        account(c.stored, "key-1").addToLiveStreamAccounts(*defaults, secrets);
        EXPECT_EQ(LSA::indexOfAccountMatchingName(c.arriving, *defaults), 0);
        EXPECT_TRUE(account(c.arriving, "key-2").addToLiveStreamAccounts(*defaults, secrets)) << "replaced, not added";
        ASSERT_EQ(stored().size(), 1);
        EXPECT_EQ(entry(0).value(LSA::kNameKey).toString(), c.stored) << "the account keeps its own spelling";
        EXPECT_EQ(LSA::selectedAccount(*defaults, secrets).key, "key-2");

        // An edited list holding both gets two names that differ.
        QVariantList edited = stored();
        edited << QVariantMap{{LSA::kNameKey, c.arriving}, {LSA::kServiceTypeKey, 5}, {LSA::kStreamLinkKey, "rtmp://h/app/"}};
        LSA::setLiveStreamAccounts(edited, *defaults, secrets);
        ASSERT_EQ(stored().size(), 2);
        EXPECT_NE(LSA::comparableName(entry(0).value(LSA::kNameKey).toString()),
                  LSA::comparableName(entry(1).value(LSA::kNameKey).toString()));
    }
}

namespace {
// Servers an older version stored from a link, its letters beyond ASCII
// percent-encoded, are read as they were shared from the first start of this
// version on; every other escape stays, and escapes typed later stay too.
TEST_F(AccountFixture, ServersOlderVersionsKeptPercentEncodedAreReadAsShared) {
    const struct {
        const char* name;
        const char* stored;
        const char* read;
    } cases[] = {
        {"arabic application", "rtmp://127.0.0.1:1935/live/%D9%85%D9%84%D8%B9%D8%A8/",
         "rtmp://127.0.0.1:1935/live/\u0645\u0644\u0639\u0628/"},
        {"cjk application", "rtmps://h.example/%E6%9D%B1%E4%BA%AC/", "rtmps://h.example/\u6771\u4eac/"},
        {"escapes of ASCII stay", "rtmp://h.example/a%20b%2F%41/", "rtmp://h.example/a%20b%2F%41/"},
        {"bytes that are not UTF-8 stay", "rtmp://h.example/%FF%D9/", "rtmp://h.example/%FF%D9/"},
        {"an escaped percent sign stays", "rtmp://h.example/%25D9%2585/", "rtmp://h.example/%25D9%2585/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults->removeObject(LSA::kServersAsSharedKey);
        QVariantMap old{{LSA::kNameKey, "Old"}, {LSA::kServiceTypeKey, 5}, {LSA::kStreamLinkKey, QString::fromUtf8(c.stored)}};
        defaults->setObject(LSA::kAccountsKey, QVariantList{old});
        relaunch();
        EXPECT_EQ(LSA::selectedAccount(*defaults, secrets).streamLink(), QString::fromUtf8(c.read));
        relaunch();
        EXPECT_EQ(entry(0).value(LSA::kStreamLinkKey).toString(), QString::fromUtf8(c.read)) << "stored so";
    }
    // A server typed with such escapes after this version stored the list is the user's own.
    LSA typed("Typed");
    typed.setStreamLink("rtmp://h.example/%D9%85/");
    typed.addToLiveStreamAccounts(*defaults, secrets);
    relaunch();
    EXPECT_EQ(LSA::storedAccountNamed("Typed", *defaults, secrets)->streamLink(), "rtmp://h.example/%D9%85/");
}
}  // namespace
