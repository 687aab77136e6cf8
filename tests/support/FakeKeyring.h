#pragma once
#include "platform/SecretStore.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A keyring stand-in that keeps its items for good, as the desktop's keyring
// does: they live in a file, so a new instance over the same file (the next
// start of the program) finds what an earlier one stored. Any thread.
class FakeKeyring final : public SecretStore {
public:
    explicit FakeKeyring(QString filePath) : m_path(std::move(filePath)) {}

    std::optional<QString> value(const QString& key) override;
    Result<> setValue(const QString& key, const QString& value) override;
    void remove(const QString& key) override;
    bool isPersistent() const override { return true; }

    // Every item's name, for checks that nothing is left behind.
    QStringList itemNames() const;

private:
    QVariantMap load() const;
    Result<> save(const QVariantMap& items);

    const QString m_path;
    mutable QMutex m_mutex;
};
