#pragma once
// What the tests of a run (a stream and its recording) share: the accounts it
// streams to, a live setting stored as the Settings window stores it while
// the run goes on, and the movies the run left in its album.
#include "app/LiveStreamAccount.h"
#include "platform/MediaStore.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

using StoredSettings = std::vector<std::pair<QString, QVariant>>;

// A plain RTMP account streaming to `link` under `key`.
inline void addStreamAccount(UserDefaults& defaults, const QString& name, const QString& link, const QString& key) {
    LiveStreamAccount account(name);
    account.type = static_cast<int64_t>(LiveStreamServiceType::Other);
    account.setStreamLink(link);
    account.key = key;
    account.addToLiveStreamAccounts(defaults, SecretStore::shared());
}

// Written as the window writes them. The account selected is named: it is
// stored by its place in the list.
inline void storeAsTheSettingsWindow(UserDefaults& defaults, const StoredSettings& change) {
    for (const auto& [k, v] : change) {
        if (k == QLatin1String(LiveStreamAccount::kSelectedKey))
            defaults.setInteger(k, *LiveStreamAccount::indexOfAccountMatchingName(v.toString(), defaults));
        else defaults.setObject(k, v);
    }
}

// The files of the movies in the library's albums of that title.
inline std::vector<QString> moviesInAlbum(const QString& album) {
    MediaStore& library = MediaStore::sharedLibrary();
    std::vector<QString> paths;
    for (const MediaAlbum& a : library.fetchAlbumsWithTitle(album))
        for (const MediaAsset& asset : library.fetchAssetsInAlbum(a.identifier)) paths.push_back(library.filePath(asset));
    return paths;
}
