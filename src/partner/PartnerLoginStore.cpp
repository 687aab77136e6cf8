/*
 * Keeps the partner sign-in user name in the user defaults and the password in the SecretStore,
 * each mirrored in memory under a mutex so any thread can read them. Loading runs once from the
 * constructor, and there a password left in clear in the defaults is moved into the keyring. The
 * setters write memory first and then the backing store. Signing out clears only the password
 * side.
 */
#include "partner/PartnerLoginStore.h"

#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"

PartnerLoginStore::PartnerLoginStore(UserDefaults& defaults, SecretStore& secrets, Keys keys)
    : m_defaults(defaults), m_secrets(secrets), m_keys(std::move(keys)) {
    setInitialValues();
}

void PartnerLoginStore::setInitialValues() {
    // The registered empty default makes the next read return an empty name when nothing was
    // stored, instead of depending on the defaults' behaviour for a missing key.
    m_defaults.registerDefaults({{m_keys.username, QString("")}});
    QString username = m_defaults.stringForKey(m_keys.username);
    // A missing keyring item reads as an empty password.
    QString password = m_secrets.value(m_keys.passwordItem).value_or(QString());

    // Checks only a value actually stored under the old key, so the registered defaults cannot
    // make a clear copy appear.
    if (m_defaults.hasPersistentObjectForKey(m_keys.legacyPassword)) {
        const QString clear = m_defaults.stringForKey(m_keys.legacyPassword);
        if (!password.isEmpty()) {
            // The keyring already holds one: the clear copy is only a leftover.
            m_defaults.removeObject(m_keys.legacyPassword);
        } else if (clear.isEmpty() || m_secrets.takeForGood(m_keys.passwordItem, clear)) {
            m_defaults.removeObject(m_keys.legacyPassword);
            password = clear;
        } else {
            // The keyring cannot keep it: the clear copy stays its only home.
            password = clear;
        }
    }

    // The store services are called outside the lock, and only the members are written under it.
    const QMutexLocker lock(&m_mutex);
    m_username = username;
    m_password = password;
}

QString PartnerLoginStore::username() const {
    const QMutexLocker lock(&m_mutex);
    return m_username;
}

QString PartnerLoginStore::password() const {
    const QMutexLocker lock(&m_mutex);
    return m_password;
}

void PartnerLoginStore::setUsername(const QString& username) {
    {
        const QMutexLocker lock(&m_mutex);
        m_username = username;
    }
    // The defaults are written after the lock is released, so a reader may briefly see the new
    // name before it is stored.
    m_defaults.setString(m_keys.username, username);
}

Result<> PartnerLoginStore::setPassword(const QString& password) {
    {
        const QMutexLocker lock(&m_mutex);
        m_password = password;
    }
    // An empty password deletes the keyring item and always succeeds, and the in-memory copy
    // becomes empty too.
    if (password.isEmpty()) {
        m_secrets.remove(m_keys.passwordItem);
        return Result<>::success();
    }
    return m_secrets.setValue(m_keys.passwordItem, password);
}

void PartnerLoginStore::signOut() {
    {
        const QMutexLocker lock(&m_mutex);
        m_password.clear();
    }
    m_secrets.remove(m_keys.passwordItem);
    // The clear copy is removed as well, because the migration keeps it when the keyring refused
    // the password.
    m_defaults.removeObject(m_keys.legacyPassword);
}
