#pragma once
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class SecretStore;

// Makes each entry of the stored account list one account of its own: a name
// no earlier entry has and an identifier no other entry has. The keyring
// items of an account are named by its identifier, so two accounts can never
// share one. Entries written before identifiers existed had their items
// named by the account's name (two accounts of one name shared them); they
// take those items along. Run over a whole list, first entry first; caller's
// thread.
class AccountListIdentity {
public:
    // Adopt: an entry without an identifier takes the items kept under its
    // name (reading a stored list). Ignore: it is a new account (an edited list).
    enum class NamedItems { Adopt, Ignore };
    AccountListIdentity(SecretStore& secrets, NamedItems named) : m_secrets(secrets), m_named(named) {}

    // Gives the entry a free name and an identifier of its own; true when it changed.
    bool give(QVariantMap& entry);
    // Removes the name-keyed items whose values the keyring now keeps under
    // identifiers; one that could not be moved stays.
    void finish();
    const QSet<QString>& identifiers() const { return m_identifiers; }

    // What an entry without an identifier has in the items kept under its name.
    static QString namedItemValue(const QVariantMap& entry, const QString& entryKey, SecretStore& secrets);

private:
    void takeSecrets(QVariantMap& entry, const QString& fromIdentifier, const QString& oldName);

    SecretStore& m_secrets;
    const NamedItems m_named;
    QStringList m_names;
    QSet<QString> m_identifiers;
    QSet<QString> m_movedNamedItems;
    QSet<QString> m_unmovedNamedItems;
};
