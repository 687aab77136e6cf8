#include "editors/ImageFileChooser.h"

#include "platform/ForeignWindowFocus.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QObject>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <vector>

namespace {
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// Receives the portal's one answer to a request.
class PortalResponse final : public QObject {
    Q_OBJECT
public:
    QEventLoop loop;
    QStringList uris;
    bool answered = false;

public slots:
    void response(uint code, const QVariantMap& results) {
        answered = true;
        if (code == 0) uris = results.value(QStringLiteral("uris")).toStringList();
        loop.quit();
    }
};

// How the portal names the window its dialog belongs to (and stays over): only an X
// window can be named without more ado.
QString portalParentWindow(const QWidget* parent) {
    if (!parent || QGuiApplication::platformName() != QLatin1String("xcb")) return {};
    return QStringLiteral("x11:%1").arg(parent->window()->winId(), 0, 16);
}

std::vector<QPointer<QWidget>> shownWindows() {
    std::vector<QPointer<QWidget>> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip) shown.emplace_back(w);
    return shown;
}

// The portal's dialog is another program's window, whose close nothing here sees:
// the window system may leave the keyboard on none of our windows or give it to
// another. It goes back to the window that asked, unless one of ours has opened
// since (a question, which has it then).
void giveKeyboardBackAfterPortal(const QWidget* parent, const std::vector<QPointer<QWidget>>& shownBefore) {
    QWidget* asked = parent ? parent->window() : nullptr;
    if (!asked || !asked->isVisible()) return;
    for (const QPointer<QWidget>& now : shownWindows())
        if (std::find(shownBefore.begin(), shownBefore.end(), now) == shownBefore.end()) return;
    takeKeyboardAfterForeignWindow(*asked);
}

// The desktop's file chooser through the XDG portal; nothing when no portal runs (then
// the caller uses Qt's own dialog). An empty path when the user cancels.
std::optional<QString> portalOpenFile(const QWidget* parent, const QString& title, const QString& startDir) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kPortalService))
        return std::nullopt;

    // The request's object path is known before the call, so its answer cannot be missed.
    const QString token = QStringLiteral("vardlo%1").arg(QRandomGenerator::global()->generate());
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString expected = QStringLiteral("%1/request/%2/%3").arg(kPortalPath, sender, token);
    PortalResponse answer;
    const auto listen = [&](const QString& path) {
        return bus.connect(kPortalService, path, kRequestInterface, QStringLiteral("Response"), &answer,
                           SLOT(response(uint, QVariantMap)));
    };
    if (!listen(expected)) return std::nullopt;

    QVariantMap options{{QStringLiteral("handle_token"), token}, {QStringLiteral("modal"), true}};
    if (!startDir.isEmpty()) options.insert(QStringLiteral("current_folder"), QFile::encodeName(startDir) + '\0');
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.portal.FileChooser"), QStringLiteral("OpenFile"));
    call << portalParentWindow(parent) << title << options;
    const QDBusMessage reply = bus.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    const QString handle = reply.arguments().constFirst().value<QDBusObjectPath>().path();
    if (!handle.isEmpty() && handle != expected) listen(handle);  // an older portal picks its own path
    if (!answer.answered) answer.loop.exec();
    for (const QString& uri : answer.uris) {
        const QUrl url(uri);
        if (url.isLocalFile()) return url.toLocalFile();
    }
    return QString();
}
}  // namespace

ImageFileChooser ImageFileChoosers::standard() {
    return [](QWidget* parent, const QString& startDir) {
        const QString title = QObject::tr("Select Image From:");
        const std::vector<QPointer<QWidget>> shownBefore = shownWindows();
        if (const std::optional<QString> picked = portalOpenFile(parent, title, startDir)) {
            giveKeyboardBackAfterPortal(parent, shownBefore);
            return *picked;
        }
        return QFileDialog::getOpenFileName(parent, title, startDir,
                                            QObject::tr("Images (*.png *.jpg *.jpeg *.heic *.gif *.bmp *.webp);;"
                                                        "All files (*)"));
    };
}

QString ImageFileChoosers::picturesDir() { return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation); }

QString ImageFileChoosers::documentsDir() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

#include "ImageFileChooser.moc"
