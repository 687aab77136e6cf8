// A later start hands its links (any vardlo:// link a browser or another
// program opened) to the running process over the local socket: random and
// mutated messages, sent in random slices, under the sanitizers. No crash,
// and each message arrives whole and exactly as sent, never merged with or
// cut by its neighbours.
#include "FuzzInputs.h"
#include "support/EventLoopWait.h"

#include "platform/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SingleInstanceMessageFuzz, MessagesInRandomSlicesArriveExactlyAsSent) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("v.sock");
    SingleInstance first(path);
    ASSERT_TRUE(first.listen());
    QStringList received;
    QObject::connect(&first, &SingleInstance::messageReceived, [&](const QString& message) { received << message; });

    fuzz::ByteMutator mutator(0x51e6a, {"vardlo://app/v1?service=1&name=A%20B&link=rtmp%3A%2F%2Fh%2Fa%2F&key=k",
                                        "https://links.vardlo.app/setup?home=Lions&away=Bears&resetTime=480",
                                        QByteArray("vardlo://app/v1?name=\xc3\xa9\xe2\x80\xae", 27), ""});
    const int count = fuzz::iterations(4000);
    constexpr int kPerConnection = 500;
    for (int sent = 0; sent < count && !::testing::Test::HasFailure();) {
        QLocalSocket client;
        client.connectToServer(path);
        ASSERT_TRUE(client.waitForConnected(5000));
        QStringList expected;
        QByteArray stream;
        for (int i = 0; i < kPerConnection && sent < count; ++i, ++sent) {
            QByteArray message = mutator.next();
            message.replace('\0', "");  // a NUL ends a message: no argument can hold one
            expected << QString::fromUtf8(message);
            stream += message + '\0';
        }
        received.clear();
        for (qsizetype at = 0; at < stream.size();) {
            const qsizetype slice = 1 + mutator.pick(2048);
            client.write(stream.mid(at, slice));
            at += slice;
            if (mutator.pick(4) == 0) event_loop::runUntil([&] { return client.bytesToWrite() == 0; }, 10);
        }
        ASSERT_TRUE(event_loop::runUntil([&] { return received.size() >= expected.size(); }, 60));
        ASSERT_EQ(received.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(received[i], expected[i]) << i;
        }
        client.disconnectFromServer();
    }
}
