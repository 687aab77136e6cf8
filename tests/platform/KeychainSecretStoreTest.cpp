// The keyring store where no keyring answers (CI, a bare desktop): the user is
// told once, and only when a secret would be lost at quit.
#include "platform/SecretStore.h"

#include <QUuid>
#include <gtest/gtest.h>

TEST(KeychainSecretStore, WithoutKeyringTellsOnlyWhenASecretWouldBeLost) {
    KeychainSecretStore store(QStringLiteral("vardlo-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QStringList told;
    store.setUnavailableHandler([&](const QString& message) { told << message; });

    const QString key = QStringLiteral("stream-key");
    EXPECT_FALSE(store.value(key).has_value());
    static_cast<void>(store.setValue(key, QString()));  // kept for good or not: the check below tells
    if (store.isPersistent()) {
        store.remove(key);
        GTEST_SKIP() << "a keyring answers on this machine";
    }
    EXPECT_TRUE(told.isEmpty()) << "reading, or keeping nothing, loses nothing";
    EXPECT_FALSE(store.setValueIfKept(QStringLiteral("typed-in"), QStringLiteral("still in its own file")));
    EXPECT_TRUE(told.isEmpty()) << "a value with a home of its own loses nothing either";

    const Result<> kept = store.setValue(key, QStringLiteral("live_123"));
    ASSERT_FALSE(kept);
    EXPECT_FALSE(kept.errorText().isEmpty()) << "the caller is told why the value is not kept for good";
    EXPECT_EQ(store.value(key), QStringLiteral("live_123")) << "kept for this run";
    EXPECT_FALSE(store.setValue(QStringLiteral("password"), QStringLiteral("secret")));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("only until Vardlo quits")));
    // Account secrets stay in their entries of the owner-only defaults file: the message says so.
    EXPECT_TRUE(told[0].contains(QStringLiteral("The stream keys and passwords of live-stream accounts are kept in "
                                                "Vardlo's settings file, which only you can read.")))
        << told[0].toStdString();
    EXPECT_FALSE(told[0].contains(QStringLiteral("live_123")));
}

// A store that has not reached the keyring yet does not claim one: asked,
// it tries the keyring first.
TEST(KeychainSecretStore, AFreshStoreChecksTheKeyringBeforeClaimingIt) {
    {
        KeychainSecretStore other(QStringLiteral("vardlo-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (other.setValueIfKept(QStringLiteral("probe"), QString())) {
            other.remove(QStringLiteral("probe"));
            GTEST_SKIP() << "a keyring answers on this machine";
        }
    }
    KeychainSecretStore store(QStringLiteral("vardlo-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QStringList told;
    store.setUnavailableHandler([&](const QString& message) { told << message; });
    EXPECT_FALSE(store.checkPersistent());
    EXPECT_FALSE(store.isPersistent());
    EXPECT_TRUE(told.isEmpty()) << "asking loses nothing, so nobody is bothered";
}

// The memory store stands for a keyring in tests: one that keeps values for
// good says so; one that keeps them for this run only fails with why.
TEST(MemorySecretStore, SayingWhetherAValueIsKeptForGood) {
    struct Row {
        const char* name;
        bool persistent;
    };
    for (const Row& row : {Row{"keeps values for good", true}, Row{"keeps values for this run", false}}) {
        SCOPED_TRACE(row.name);
        MemorySecretStore store(row.persistent);
        const Result<> kept = store.setValue(QStringLiteral("stream-key"), QStringLiteral("live_123"));
        EXPECT_EQ(kept.ok(), row.persistent);
        if (!kept) {
            EXPECT_FALSE(kept.errorText().isEmpty());
        }
        EXPECT_EQ(store.value(QStringLiteral("stream-key")), QStringLiteral("live_123"));
        EXPECT_EQ(store.takeForGood(QStringLiteral("password"), QStringLiteral("secret")), row.persistent);
    }
}
