#pragma once
#include "partner/PartnerLoginStore.h"

// The last sign-in typed on the partner streaming platform's set-up screen.
class ZembraUserDefaults final : public PartnerLoginStore {
public:
    static constexpr const char* kUsernameKey = "ZembraUsername";
    static constexpr const char* kLegacyPasswordKey = "ZembraPassword";
    static constexpr const char* kPasswordItem = "ZembraPassword";

    ZembraUserDefaults(UserDefaults& defaults, SecretStore& secrets);

    // Over the application's defaults and SecretStore, made on the first call.
    static ZembraUserDefaults& getInstance();

    // For diagnostics: the user name only, never the password.
    QString storageString() const;
};
