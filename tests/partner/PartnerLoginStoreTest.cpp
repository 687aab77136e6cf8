// The partner log-in stores: the password lives in the keyring only; an old
// clear password in the defaults file moves there, and its clear copy goes
// only once the keyring has it for good; sign-out forgets it.
#include "partner/ArvenzaUserDefaults.h"
#include "partner/ZembraUserDefaults.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "support/FakeKeyring.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// A keyring whose writes fail (a locked or missing Secret Service).
class RefusingKeyring final : public SecretStore {
public:
    // value is always empty and isPersistent is false. Each setValue counts the attempt and fails,
    // so tests can assert how many writes were tried.
    std::optional<QString> value(const QString&) override { return std::nullopt; }
    Result<> setValue(const QString&, const QString&) override {
        ++writes;
        return Result<>::failure("The keyring is locked.");
    }
    void remove(const QString&) override {}
    bool isPersistent() const override { return false; }
    int writes = 0;
};

// One entry per log-in store, holding its defaults keys, its keyring item and a factory. The
// looping tests run the same checks on both stores.
struct StoreKind {
    const char* name;
    QString usernameKey;
    QString legacyKey;
    QString item;
    std::function<std::unique_ptr<PartnerLoginStore>(UserDefaults&, SecretStore&)> make;
};

const StoreKind kStores[] = {
    {"statistics service", ArvenzaUserDefaults::kUsernameKey, ArvenzaUserDefaults::kLegacyPasswordKey,
     ArvenzaUserDefaults::kPasswordItem,
     [](UserDefaults& d, SecretStore& s) { return std::make_unique<ArvenzaUserDefaults>(d, s); }},
    {"streaming platform", ZembraUserDefaults::kUsernameKey, ZembraUserDefaults::kLegacyPasswordKey,
     ZembraUserDefaults::kPasswordItem,
     [](UserDefaults& d, SecretStore& s) { return std::make_unique<ZembraUserDefaults>(d, s); }},
};

// The fixture gives single-store tests one temporary directory. The looping tests make their own
// directory per kind, so the two stores never share files.
class PartnerLoginStores : public ::testing::Test {
protected:
    QString defaultsFile() const { return dir.filePath("defaults.json"); }
    QString keyringFile() const { return dir.filePath("keyring.json"); }
    QTemporaryDir dir;
};

// The inner block's defaults, keyring and store are destroyed before new ones reopen the same two
// files, modelling a restart of the app.
TEST_F(PartnerLoginStores, FirstLaunchIsEmptyAndValuesSurviveARestart) {
    for (const StoreKind& kind : kStores) {
        QTemporaryDir launch;
        {
            UserDefaults defaults(launch.filePath("d.json"));
            FakeKeyring keyring(launch.filePath("k.json"));
            auto store = kind.make(defaults, keyring);
            EXPECT_EQ(store->username(), "") << kind.name;
            EXPECT_EQ(store->password(), "") << kind.name;
            store->setUsername("ada@example.com");
            EXPECT_TRUE(store->setPassword("pa55").ok()) << kind.name;
        }
        UserDefaults defaults(launch.filePath("d.json"));
        FakeKeyring keyring(launch.filePath("k.json"));
        auto store = kind.make(defaults, keyring);
        EXPECT_EQ(store->username(), "ada@example.com") << kind.name;
        EXPECT_EQ(store->password(), "pa55") << kind.name;
        EXPECT_EQ(keyring.value(kind.item).value_or(""), "pa55") << kind.name;
        // The defaults file holds the user name and nothing of the password.
        QFile file(launch.filePath("d.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        EXPECT_TRUE(stored.contains("ada@example.com")) << kind.name;
        EXPECT_FALSE(stored.contains("pa55")) << kind.name;
    }
}

// Constructing the store performs the move: the keyring receives the legacy value, and the legacy
// key disappears from the defaults.
TEST_F(PartnerLoginStores, AnOldClearPasswordMovesIntoTheKeyring) {
    for (const StoreKind& kind : kStores) {
        QTemporaryDir launch;
        UserDefaults defaults(launch.filePath("d.json"));
        defaults.setString(kind.legacyKey, "old-pass");
        FakeKeyring keyring(launch.filePath("k.json"));
        auto store = kind.make(defaults, keyring);
        EXPECT_EQ(store->password(), "old-pass") << kind.name;
        EXPECT_EQ(keyring.value(kind.item).value_or(""), "old-pass") << kind.name;
        EXPECT_FALSE(defaults.hasPersistentObjectForKey(kind.legacyKey)) << kind.name;
    }
}

// When the keyring already holds a password, that one wins. The stale legacy value is deleted
// without being copied over it.
TEST_F(PartnerLoginStores, AClearLeftoverGoesWhenTheKeyringAlreadyHasOne) {
    for (const StoreKind& kind : kStores) {
        QTemporaryDir launch;
        UserDefaults defaults(launch.filePath("d.json"));
        defaults.setString(kind.legacyKey, "stale");
        FakeKeyring keyring(launch.filePath("k.json"));
        ASSERT_TRUE(keyring.setValue(kind.item, "current").ok());
        auto store = kind.make(defaults, keyring);
        EXPECT_EQ(store->password(), "current") << kind.name;
        EXPECT_EQ(keyring.value(kind.item).value_or(""), "current") << kind.name;
        EXPECT_FALSE(defaults.hasPersistentObjectForKey(kind.legacyKey)) << kind.name;
    }
}

// The move is tried exactly once, at construction, and fails. The legacy entry is therefore the
// only copy and must stay. A later setPassword reports failure, yet the store still answers with
// the new value until it is destroyed.
TEST_F(PartnerLoginStores, AFailingKeyringKeepsTheOldClearEntry) {
    for (const StoreKind& kind : kStores) {
        QTemporaryDir launch;
        UserDefaults defaults(launch.filePath("d.json"));
        defaults.setString(kind.legacyKey, "old-pass");
        RefusingKeyring keyring;
        auto store = kind.make(defaults, keyring);
        EXPECT_EQ(keyring.writes, 1) << kind.name;
        EXPECT_EQ(store->password(), "old-pass") << kind.name;
        EXPECT_EQ(defaults.stringForKey(kind.legacyKey), "old-pass") << kind.name << ": the only copy stays";
        EXPECT_FALSE(store->setPassword("new-pass").ok()) << kind.name;
        EXPECT_EQ(store->password(), "new-pass") << kind.name << ": kept for this run";
    }
}

// signOut removes the keyring item rather than emptying it. A fresh store on the same files still
// finds the user name.
TEST_F(PartnerLoginStores, SignOutForgetsThePasswordAndKeepsTheUserName) {
    for (const StoreKind& kind : kStores) {
        QTemporaryDir launch;
        UserDefaults defaults(launch.filePath("d.json"));
        FakeKeyring keyring(launch.filePath("k.json"));
        auto store = kind.make(defaults, keyring);
        store->setUsername("ada");
        ASSERT_TRUE(store->setPassword("pa55").ok());
        store->signOut();
        EXPECT_EQ(store->password(), "") << kind.name;
        EXPECT_FALSE(keyring.value(kind.item).has_value()) << kind.name;
        // An empty item list shows that no item is left behind holding an empty value.
        EXPECT_TRUE(keyring.itemNames().isEmpty()) << kind.name;
        auto next = kind.make(defaults, keyring);
        EXPECT_EQ(next->password(), "") << kind.name;
        EXPECT_EQ(next->username(), "ada") << kind.name;
    }
}

// Constructing the store moves the legacy password into the keyring and drops it from the
// defaults. The diagnostic text then carries only the header and the user name.
TEST_F(PartnerLoginStores, TheDiagnosticTextNeverShowsThePassword) {
    UserDefaults defaults(defaultsFile());
    defaults.setString(ZembraUserDefaults::kLegacyPasswordKey, "hidden-pass");
    FakeKeyring keyring(keyringFile());
    ZembraUserDefaults store(defaults, keyring);
    store.setUsername("ada");
    EXPECT_EQ(store.storageString(), "---- Zembra VALUES ----\nusername: ada\n");
    EXPECT_FALSE(defaults.persistentDomain().contains(ZembraUserDefaults::kLegacyPasswordKey));
}

// Both stores share one defaults file and one keyring. Fresh stores reading back "one", "two" and
// "channel" show that each uses its own keys and item.
TEST_F(PartnerLoginStores, TheTwoServicesKeepTheirOwnLogIns) {
    UserDefaults defaults(defaultsFile());
    FakeKeyring keyring(keyringFile());
    ArvenzaUserDefaults statistics(defaults, keyring);
    ZembraUserDefaults streaming(defaults, keyring);
    statistics.setUsername("coach");
    ASSERT_TRUE(statistics.setPassword("one").ok());
    streaming.setUsername("channel");
    ASSERT_TRUE(streaming.setPassword("two").ok());
    EXPECT_EQ(ArvenzaUserDefaults(defaults, keyring).password(), "one");
    EXPECT_EQ(ZembraUserDefaults(defaults, keyring).password(), "two");
    EXPECT_EQ(ZembraUserDefaults(defaults, keyring).username(), "channel");
}

}  // namespace
