/*
 * Asks the session's freedesktop file manager over D-Bus to show the file picked out. When that
 * fails it opens the file's folder through QDesktopServices, and otherwise it fails with a
 * translated text naming the folder in native separators.
 */
#include "media_library/ShowInFolder.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

Result<> ShowInFolder::show(const QString& filePath) {
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    // ShowItems takes a list of file URIs and a startup id, which is left empty here.
    call << QStringList{QUrl::fromLocalFile(filePath).toString()} << QString();
    // Bounded: a missing file manager must not hold up the screen.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    // An error reply or the three-second timeout falls through to opening the folder.
    if (reply.type() == QDBusMessage::ReplyMessage) return Result<>::success();
    const QString folder = QFileInfo(filePath).absolutePath();
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) return Result<>::success();
    return Result<>::failure(notShownText(folder));
}

QString ShowInFolder::notShownText(const QString& folder) {
    return QCoreApplication::translate("ShowInFolder", "No file manager could be opened on this desktop. The file is "
                                                       "in the folder:\n%1")
        .arg(QDir::toNativeSeparators(folder));
}
