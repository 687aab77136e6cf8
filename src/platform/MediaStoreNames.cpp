/*
 * Names library files and derives their asset identifiers. dateName() formats the local time to
 * the second and asks `taken` about each candidate until one is free; identifierFor() maps any
 * file name to a stable identifier; isLibraryFileName() decides which names the catalogue accepts.
 */
#include "platform/MediaStoreNames.h"

#include "platform/MediaStoreChangeRequest.h"
#include "platform/MediaStoreIndex.h"

#include <QUuid>

namespace {
constexpr int kMaxNameLength = 200;
// The namespace of the identifiers derived from file names; fixed forever.
constexpr QUuid kNameSpace(0x5d0f3c8e, 0x7a41, 0x4b6e, 0x9a, 0x2c, 0x1f, 0x7e, 0x4d, 0x2b, 0x9c, 0x30);
}  // namespace

QString MediaStoreNames::identifierFor(const QString& fileName) {
    QString identifier;
    if (MediaStoreIndex::isAssetFileName(fileName, &identifier)) return identifier;
    // A version 5 UUID hashes the namespace and the name, so one file name always gives the same
    // identifier; the upper-case form without braces is the 36-character text that isIdentifier
    // accepts.
    return QUuid::createUuidV5(kNameSpace, fileName).toString(QUuid::WithoutBraces).toUpper();
}

QString MediaStoreNames::dateName(const QDateTime& date, const QString& extension,
                                  const std::function<bool(const QString&)>& taken) {
    const QDateTime when = date.isValid() ? date : QDateTime::currentDateTime();
    const QString base = when.toLocalTime().toString("yyyy-MM-dd HH-mm-ss");
    const QString suffix = MediaStoreChangeRequest::isPlainExtension(extension) ? '.' + extension : QString();
    QString name = base + suffix;
    // If the base name is taken, the next tries are "base 2", "base 3" and so on, each with the
    // suffix; the loop ends only when `taken` returns false.
    for (int n = 2; taken(name); ++n) name = base + ' ' + QString::number(n) + suffix;
    return name;
}

bool MediaStoreNames::isLibraryFileName(const QString& fileName) {
    if (fileName.isEmpty() || fileName.size() > kMaxNameLength || fileName.startsWith('.')) return false;
    for (const QChar c : fileName) {
        // Rejects both path separators and every control character, DEL included.
        if (c == '/' || c == '\\' || c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    }
    const qsizetype dot = fileName.lastIndexOf('.');
    return dot < 0 || MediaStoreChangeRequest::isPlainExtension(fileName.mid(dot + 1));
}
