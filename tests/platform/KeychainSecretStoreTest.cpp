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
    store.setValue(key, QString());
    if (store.isPersistent()) {
        store.remove(key);
        GTEST_SKIP() << "a keyring answers on this machine";
    }
    EXPECT_TRUE(told.isEmpty()) << "reading, or keeping nothing, loses nothing";
    EXPECT_FALSE(store.setValueIfKept(QStringLiteral("typed-in"), QStringLiteral("still in its own file")));
    EXPECT_TRUE(told.isEmpty()) << "a value with a home of its own loses nothing either";

    EXPECT_FALSE(store.setValue(key, QStringLiteral("live_123")));
    EXPECT_EQ(store.value(key), QStringLiteral("live_123")) << "kept for this run";
    EXPECT_FALSE(store.setValue(QStringLiteral("password"), QStringLiteral("secret")));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("only until Vardlo quits")));
    EXPECT_FALSE(told[0].contains(QStringLiteral("live_123")));
}
