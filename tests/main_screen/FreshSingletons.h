#pragma once
#include "app/Settings.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "scoreboard/SBStorage.h"

#include <memory>

// The application's singletons as a fresh start finds them: an empty standard
// defaults file, a new keyring stand-in as the shared secret store, and the
// settings and the board store loaded again over both. Tests that run the
// real capture use the singletons it reads; made at the start of each such
// test, this keeps them from seeing what an earlier test in the same program
// left behind, whatever the order the tests run in.
struct FreshSingletons {
    MemorySecretStore* keyring = nullptr;  // owned by SecretStore::shared()

    FreshSingletons() {
        auto store = std::make_unique<MemorySecretStore>(true);
        keyring = store.get();
        SecretStore::setShared(std::move(store));
        UserDefaults& defaults = UserDefaults::standardUserDefaults();
        for (const QString& key : defaults.persistentDomain().keys()) defaults.removeObject(key);
        Settings& settings = Settings::getInstance();
        settings.setDefaults(defaults);
        settings.setSecretStore(*keyring);
        settings.setPreferences();
        SBStorage::getInstance().loadScoreboardPrefs();
    }
    FreshSingletons(const FreshSingletons&) = delete;
    FreshSingletons& operator=(const FreshSingletons&) = delete;
};
