#include "support/MadeOnce.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>

namespace made_once {

QString file(const QString& name, const std::function<bool(const QString& part)>& make) {
    const QDir cache(QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath("test-movies"));
    const QString kept = cache.filePath(name);
    if (QFile::exists(kept)) return kept;
    if (!cache.mkpath(".")) return {};
    // Parallel cases that each made the same minute of movie starved a small machine.
    QLockFile lock(kept + ".lock");
    lock.setStaleLockTime(0);  // a live maker keeps it however long it takes; a dead one's lock is taken over
    if (!lock.tryLock(300000)) return {};
    if (QFile::exists(kept)) return kept;
    // Written under a private name first, then one rename: nobody reads a half-made file.
    const QString part = cache.filePath(QString("part-%1-%2").arg(QString::number(QCoreApplication::applicationPid()), name));
    if (!make(part) || !QFile::rename(part, kept)) QFile::remove(part);
    return QFile::exists(kept) ? kept : QString();
}

}  // namespace made_once
