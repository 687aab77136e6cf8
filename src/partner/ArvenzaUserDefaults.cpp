/*
 * Ties the partner statistics sign-in to its username key, old password key and secret item, with
 * one shared instance made on the first call.
 */
#include "partner/ArvenzaUserDefaults.h"

#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"

ArvenzaUserDefaults::ArvenzaUserDefaults(UserDefaults& defaults, SecretStore& secrets)
    : PartnerLoginStore(defaults, secrets, {kUsernameKey, kLegacyPasswordKey, kPasswordItem}) {}

ArvenzaUserDefaults& ArvenzaUserDefaults::getInstance() {
    static ArvenzaUserDefaults instance(UserDefaults::standardUserDefaults(), SecretStore::shared());
    return instance;
}
