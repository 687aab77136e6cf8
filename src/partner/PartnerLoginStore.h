#pragma once
#include "platform/Result.h"

#include <QMutex>
#include <QString>

class SecretStore;
class UserDefaults;

// The last user name and password typed on a partner service's sign-in page.
// The user name lives in the user defaults; the password only in the
// SecretStore. A password an older version left in the defaults file moves to
// the SecretStore, and its clear copy is removed only once the keyring has it
// for good. Any thread; the services must outlive the store.
class PartnerLoginStore {
public:
    struct Keys {
        QString username;        // user-defaults key of the user name
        QString legacyPassword;  // user-defaults key an older version kept the password under
        QString passwordItem;    // SecretStore item of the password
    };

    PartnerLoginStore(UserDefaults& defaults, SecretStore& secrets, Keys keys);
    virtual ~PartnerLoginStore() = default;
    PartnerLoginStore(const PartnerLoginStore&) = delete;
    PartnerLoginStore& operator=(const PartnerLoginStore&) = delete;

    QString username() const;
    QString password() const;
    void setUsername(const QString& username);
    // Kept in memory either way; a failure says the keyring did not keep it
    // past this run (the SecretStore tells the user once).
    Result<> setPassword(const QString& password);
    // Forgets the password (keyring item and any old clear copy); the user
    // name stays to fill the sign-in page.
    void signOut();

    // Registers the user name's default and loads both values, moving an
    // old clear password into the keyring. Run by the constructor.
    void setInitialValues();

protected:
    const Keys& keys() const { return m_keys; }

private:
    UserDefaults& m_defaults;
    SecretStore& m_secrets;
    const Keys m_keys;
    mutable QMutex m_mutex;
    QString m_username;
    QString m_password;
};
