/*
 * Turns an image into PNG bytes in memory and writes them through AtomicFile, either under a fresh
 * numbered name in a folder or at a chosen path. Each failure comes back as a translated text that
 * names the folder or path in native separators.
 */
#include "media_library/SnapshotFile.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {
QString trSnapshot(const char* text) {
    return QCoreApplication::translate("SnapshotFile", text);
}
QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}
}  // namespace

QString SnapshotFile::defaultFolder() {
    return AppPaths::snapshotsDir();
}

QString SnapshotFile::numberedName(const QString& stem, int n) {
    // An n of 1 gives the stem unchanged; an n of 3 gives the stem, a space and 3.
    return n == 1 ? stem : QStringLiteral("%1 %2").arg(stem, QString::number(n));
}

Result<QByteArray> SnapshotFile::png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // A null image, or one the PNG writer refuses, fails before any folder is touched.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return Result<QByteArray>::failure(trSnapshot("the picture could not be made into a PNG"));
    return bytes;
}

Result<QString> SnapshotFile::saveNew(const QImage& image, const QString& folder, const QDateTime& now) {
    const Result<QByteArray> bytes = png(image);
    if (!bytes) return Result<QString>::failure(bytes.errorText());
    if (!QDir().mkpath(folder))
        return Result<QString>::failure(
            trSnapshot("The folder \"%1\" could not be made. Check that you may write there.").arg(shown(folder)));
    // The stem carries the time to the second, with dashes between the time parts, so saves within
    // one second differ only by the number.
    const QString stem = QStringLiteral("Vardlo Score %1").arg(now.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")));
    for (int n = 1; n < 1000; ++n) {
        const QString path = QDir(folder).filePath(numberedName(stem, n) + QStringLiteral(".png"));
        // Taking the name first: nobody else's file is ever replaced, even one made a moment ago.
        QFile claim(path);
        // NewOnly fails when the name exists, and then the next number is tried; any other open
        // failure ends the search.
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFile::exists(path)) continue;
            return Result<QString>::failure(trSnapshot("The snapshot could not be saved in \"%1\": %2.")
                                                .arg(shown(folder), claim.errorString()));
        }
        claim.close();
        // The PNG is written at the path just claimed, so the empty file there is ours.
        if (const Result<> written = AtomicFile::write(path, bytes.value()); !written) {
            QFile::remove(path);  // the empty file claimed above, ours
            return Result<QString>::failure(
                trSnapshot("The snapshot could not be saved as \"%1\": %2.").arg(shown(path), written.errorText()));
        }
        return path;
    }
    // Reached once all 999 names of this second are taken.
    return Result<QString>::failure(
        trSnapshot("The snapshot could not be saved in \"%1\": too many snapshots of this second.").arg(shown(folder)));
}

Result<> SnapshotFile::saveAs(const QImage& image, const QString& path) {
    const Result<QByteArray> bytes = png(image);
    // A PNG failure is carried into written, so both kinds of failure get the same wrapped text.
    const Result<> written = bytes ? AtomicFile::write(path, bytes.value()) : Result<>::failure(bytes.errorText());
    if (written) return written;
    return Result<>::failure(
        trSnapshot("The snapshot could not be saved as \"%1\": %2.").arg(shown(path), written.errorText()));
}
