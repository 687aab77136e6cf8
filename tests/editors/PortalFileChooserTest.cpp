// The desktop's file chooser (the XDG portal) is another program's window:
// it is told which of our windows asks, so that it stays over that window,
// and once it answers the keyboard is back on that window, wherever the
// window system put it meanwhile. A fake portal on a private session bus
// (CTest: dbus-run-session on Xvfb) records the request and, while "open",
// moves the keyboard to another of our windows as a window manager may.
#include "support/RealInput.h"

#include "editors/ImageFileChooser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <QWidget>
#include <memory>

namespace {
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
constexpr int kPortalWaitMs = 30000;  // generous: a slow or crowded machine only takes longer

// Answers OpenFile on a connection of its own, from a thread of its own (the
// program's call blocks the GUI thread).
class FakeFileChooserPortal final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
public:
    FakeFileChooserPortal(QString picked, unsigned long keyboardGoesTo)
        : m_picked(std::move(picked)), m_keyboardGoesTo(keyboardGoesTo) {}

    QString parentWindow() const {
        QMutexLocker lock(&m_mutex);
        return m_parentWindow;
    }

public slots:
    QDBusObjectPath OpenFile(const QString& parentWindow, const QString&, const QVariantMap& options,
                             const QDBusMessage& message) {
        {
            QMutexLocker lock(&m_mutex);
            m_parentWindow = parentWindow;
        }
        // As the portal's dialog closes, the window system gives the keyboard to another window.
        RealInput::xdotool({QStringLiteral("windowfocus"), QString::number(m_keyboardGoesTo)});
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString request = QStringLiteral("%1/request/%2/%3")
                                    .arg(kPortalPath, sender, options.value(QStringLiteral("handle_token")).toString());
        QDBusMessage response = QDBusMessage::createTargetedSignal(
            message.service(), request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        response << 0u << QVariantMap{{QStringLiteral("uris"), QStringList{QUrl::fromLocalFile(m_picked).toString()}}};
        QDBusConnection(kConnection).send(response);
        return QDBusObjectPath(request);
    }

public:
    static inline const QString kConnection = QStringLiteral("fakeFileChooserPortal");

private:
    const QString m_picked;
    const unsigned long m_keyboardGoesTo;
    mutable QMutex m_mutex;
    QString m_parentWindow;
};

bool isFocusWindow(const QWidget& w) {
    return w.windowHandle() && QGuiApplication::focusWindow() == w.windowHandle() &&
           RealInput::focusedWindow() == w.winId();
}
}  // namespace

TEST(PortalFileChooser, NamesTheWindowThatAsksAndGivesItTheKeyboardBack) {
    if (!RealInput::available() || !QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "needs an X server and a session bus; CTest runs this under Xvfb and dbus-run-session";
    // The camera window, and the editor over it that asks for a picture.
    QWidget camera;
    camera.setWindowTitle(QStringLiteral("Camera"));
    camera.setGeometry(0, 0, 600, 400);
    camera.show();
    QWidget editor(&camera, Qt::Window);
    editor.setWindowTitle(QStringLiteral("Scoreboard"));
    editor.setGeometry(650, 0, 300, 400);
    auto* logoButton = new QPushButton(QStringLiteral("Home Logo"), &editor);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&camera, kPortalWaitMs));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor, kPortalWaitMs));
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return isFocusWindow(editor); }, kPortalWaitMs));

    auto fake = std::make_unique<FakeFileChooserPortal>(QStringLiteral("/pictures/logo.png"), camera.winId());
    QThread portalThread;
    fake->moveToThread(&portalThread);
    portalThread.start();
    QDBusConnection portalBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, FakeFileChooserPortal::kConnection);
    ASSERT_TRUE(portalBus.registerObject(kPortalPath, fake.get(), QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(portalBus.registerService(kPortalService));
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(kPortalService).value(); }, kPortalWaitMs));

    const QString picked = ImageFileChoosers::standard()(logoButton, QStringLiteral("/pictures"));

    EXPECT_EQ(picked, QStringLiteral("/pictures/logo.png")) << "the portal's answer was not taken";
    EXPECT_EQ(fake->parentWindow().toStdString(), QStringLiteral("x11:%1").arg(editor.winId(), 0, 16).toStdString())
        << "the portal was not told which window asks";
    EXPECT_TRUE(QTest::qWaitFor([&] { return isFocusWindow(editor); }, kPortalWaitMs))
        << "the keyboard did not come back to the window that asked; X sends it to " << RealInput::focusedWindow()
        << " (editor " << editor.winId() << ", camera window " << camera.winId() << ")";

    portalBus.unregisterService(kPortalService);
    portalBus.unregisterObject(kPortalPath);
    QDBusConnection::disconnectFromBus(FakeFileChooserPortal::kConnection);
    portalThread.quit();
    portalThread.wait();
}

#include "PortalFileChooserTest.moc"
