#pragma once
#include "partner/PartnerLoginStore.h"

// The last sign-in to the partner sports-statistics service, for the partner
// basketball wizard's sign-in page.
class ArvenzaUserDefaults final : public PartnerLoginStore {
public:
    static constexpr const char* kUsernameKey = "ArvenzaUsername";
    static constexpr const char* kLegacyPasswordKey = "ArvenzaPassword";
    static constexpr const char* kPasswordItem = "partner/statistics/password";

    ArvenzaUserDefaults(UserDefaults& defaults, SecretStore& secrets);

    // Over the application's defaults and SecretStore, made on the first call.
    static ArvenzaUserDefaults& getInstance();
};
