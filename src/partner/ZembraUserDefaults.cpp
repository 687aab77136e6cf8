/*
 * A single store for the partner streaming platform's last sign-in, built on PartnerLoginStore
 * with this platform's user-name key, old password key and secret-store item name. storageString
 * gives a diagnostic line with the user name alone.
 */
#include "partner/ZembraUserDefaults.h"

#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"

ZembraUserDefaults::ZembraUserDefaults(UserDefaults& defaults, SecretStore& secrets)
    : PartnerLoginStore(defaults, secrets, {kUsernameKey, kLegacyPasswordKey, kPasswordItem}) {}

ZembraUserDefaults& ZembraUserDefaults::getInstance() {
    // The function-local static is built once, over the application's standard defaults and the
    // shared secret store.
    static ZembraUserDefaults instance(UserDefaults::standardUserDefaults(), SecretStore::shared());
    return instance;
}

QString ZembraUserDefaults::storageString() const {
    return QStringLiteral("---- Zembra VALUES ----\nusername: %1\n").arg(username());
}
