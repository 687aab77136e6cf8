#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <future>

TEST(SingleInstance, SecondStartHandsItsLinksToTheFirst) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("v.sock");
    SingleInstance first(path);
    ASSERT_TRUE(first.listen());
    // Only the owner may open the socket.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());
    QSignalSpy spy(&first, &SingleInstance::messageReceived);
    // The second process's blocking send runs on another thread while this one serves.
    auto sent = std::async(std::launch::async, [&] {
        SingleInstance second(path);
        return second.sendToRunningInstance({"vardlo://app/v1?name=A%20B", "https://example/x"});
    });
    while (spy.count() < 2 && spy.wait(60000)) {}  // a bound on a stuck test only
    EXPECT_TRUE(sent.get());
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), "vardlo://app/v1?name=A%20B");
    EXPECT_EQ(spy.at(1).at(0).toString(), "https://example/x");
}

// The running process reads each link exactly as the second start was given
// it: whatever a link holds, it is the same link on both sides.
TEST(SingleInstance, LinksArriveExactlyAsGiven) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("v.sock");
    SingleInstance first(path);
    ASSERT_TRUE(first.listen());
    QSignalSpy spy(&first, &SingleInstance::messageReceived);
    const QStringList links = {
        "vardlo://app/v1?service=1&name=a%zz&key=k",  // a broken escape
        " vardlo://app/v1?name=spaced ",              // blanks around it
        "vardlo://app/v1?name=two\nlines",           // a line break inside
        QString::fromUtf8("vardlo://app/v1?name=\u00e9\u202e"),
        "",  // a start without a link
    };
    auto done = std::async(std::launch::async, [&] { return SingleInstance(path).sendToRunningInstance(links); });
    while (spy.count() < links.size() && spy.wait(60000)) {}
    EXPECT_TRUE(done.get());
    ASSERT_EQ(spy.count(), links.size());
    for (int i = 0; i < links.size(); ++i) EXPECT_EQ(spy.at(i).at(0).toString(), links[i]) << i;
}

TEST(SingleInstance, NobodyListeningMeansThisIsTheFirstAndAStaleSocketIsReplaced) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("v.sock");
    {
        QFile stale(path);  // left behind by a crashed process
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance instance(path);
    EXPECT_FALSE(instance.sendToRunningInstance({"vardlo://x"}, 200));
    const Result<> listening = instance.listen();
    EXPECT_TRUE(listening) << listening.errorText().toStdString();
}
