#include "app/AccountListIdentity.h"

#include "app/LiveStreamAccount.h"
#include "platform/SecretStore.h"

namespace {
using A = LiveStreamAccount;

struct NamedSecretField {
    const char* entryKey;
    QString (*item)(const QString& identifier);
    const char* namedItemPrefix;  // where versions before identifiers kept it, by account name
};
const NamedSecretField kFields[] = {
    {A::kStreamKeyKey, &A::streamKeySecretName, "LSStreamKey/"},
    {A::kPasswordKey, &A::passwordSecretName, "LSPasswordKey/"},
};

QString namedItem(const NamedSecretField& field, const QString& accountName) {
    return QString::fromLatin1(field.namedItemPrefix) + accountName;
}
}  // namespace

QString AccountListIdentity::namedItemValue(const QVariantMap& entry, const QString& entryKey, SecretStore& secrets) {
    for (const NamedSecretField& f : kFields)
        if (entryKey == QLatin1String(f.entryKey))
            return secrets.value(namedItem(f, entry.value(A::kNameKey).toString())).value_or(QString());
    return QString();
}

bool AccountListIdentity::give(QVariantMap& entry) {
    bool changed = false;
    const QString oldName = entry.value(A::kNameKey).toString();
    if (A::nameIsTaken(oldName, m_names)) {
        entry.insert(A::kNameKey, A::freeName(oldName, m_names));
        changed = true;
    }
    m_names << entry.value(A::kNameKey).toString();

    const QString identifier = entry.value(A::kIdentifierKey).toString();
    if (!identifier.isEmpty() && !m_identifiers.contains(identifier)) {
        m_identifiers.insert(identifier);
        return changed;
    }
    const QString fresh = A::newIdentifier();
    entry.insert(A::kIdentifierKey, fresh);
    m_identifiers.insert(fresh);
    takeSecrets(entry, identifier, oldName);
    return true;
}

// A new identifier's items start with what the entry had: the items of the
// identifier it shared with an earlier entry (copied, the earlier one keeps
// them), or the items kept under its name. A value the keyring cannot keep
// for good goes into the entry, unless the entry holds one of its own.
void AccountListIdentity::takeSecrets(QVariantMap& entry, const QString& fromIdentifier, const QString& oldName) {
    if (fromIdentifier.isEmpty() && m_named == NamedItems::Ignore) return;
    const QString identifier = entry.value(A::kIdentifierKey).toString();
    for (const NamedSecretField& f : kFields) {
        const QString from = fromIdentifier.isEmpty() ? namedItem(f, oldName) : f.item(fromIdentifier);
        const QString value = m_secrets.value(from).value_or(QString());
        if (value.isEmpty()) continue;
        const bool kept = m_secrets.takeForGood(f.item(identifier), value);
        if (!kept && entry.value(f.entryKey).toString().isEmpty()) entry.insert(f.entryKey, value);
        if (!fromIdentifier.isEmpty()) continue;
        (kept ? m_movedNamedItems : m_unmovedNamedItems).insert(from);
    }
}

void AccountListIdentity::finish() {
    for (const QString& item : m_movedNamedItems)
        if (!m_unmovedNamedItems.contains(item)) m_secrets.remove(item);
}
