/*
 * Keeps all items as one JSON object in a file; every call reads the whole file, and each change
 * rewrites it, under the mutex.
 */
#include "support/FakeKeyring.h"

#include "platform/AtomicFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

QVariantMap FakeKeyring::load() const {
    QFile file(m_path);
    // A missing or unreadable file, or one whose content is not a JSON object, reads as no items.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object().toVariantMap();
}

Result<> FakeKeyring::save(const QVariantMap& items) {
    // Rewritten whole through AtomicFile, readable only by the owner.
    return AtomicFile::write(m_path, QJsonDocument(QJsonObject::fromVariantMap(items)).toJson(), AtomicFile::Access::OwnerOnly);
}

std::optional<QString> FakeKeyring::value(const QString& key) {
    QMutexLocker lock(&m_mutex);
    const QVariantMap items = load();
    const auto it = items.constFind(key);
    if (it == items.cend()) return std::nullopt;
    return it.value().toString();
}

Result<> FakeKeyring::setValue(const QString& key, const QString& value) {
    QMutexLocker lock(&m_mutex);
    QVariantMap items = load();
    items.insert(key, value);
    return save(items);
}

void FakeKeyring::remove(const QString& key) {
    QMutexLocker lock(&m_mutex);
    QVariantMap items = load();
    // Saves only when the key was present; a failed save is dropped and the item remains in the
    // file.
    if (items.remove(key) > 0) static_cast<void>(save(items));  // like a keyring's failed delete: the item stays
}

QStringList FakeKeyring::itemNames() const {
    QMutexLocker lock(&m_mutex);
    return load().keys();
}
