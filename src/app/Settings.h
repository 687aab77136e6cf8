#pragma once
#include "app/LiveStreamAccount.h"
#include "app/SettingsFields.h"
#include "app/SettingsTypes.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>

class UserDefaults;
class SecretStore;

// The application-wide settings: one typed property per setting, each tied to
// its own user-defaults key. setPreferences() loads every property; from then
// on each property follows its key as it is written (by the settings screen,
// a link, the remote), so the program acts on what is stored at the moment it
// acts. Setters marked "writes at once" in SettingsFields.h also store their
// key; the others change memory only, until their key is written.
// Stream keys are kept in the SecretStore when it keeps them for good (a
// keyring); without one they stay in the defaults file so they outlive the run.
class Settings {
public:
    // What the machine can do, asked once at creation.
    struct Probes {
        std::function<bool()> hevcSupported;
        std::function<bool()> ultraWideCameraSupported;
        static Probes system();
    };

    Settings(UserDefaults& defaults, SecretStore& secrets, Probes probes = Probes::system());
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The process-wide store over the standard user defaults and the shared secret store.
    static Settings& getInstance();

    void setPreferences();
    // The stored keys the properties follow (the selected account's and the
    // recording bit rate's included).
    static const QStringList& followedKeys();
    // The support dump of every setting; the board store's dump goes in its own section.
    QString settingsString(const QString& boardDump = {}) const;

    UserDefaults& defaults() const { return *m_defaults; }
    void setDefaults(UserDefaults& defaults) { m_defaults = &defaults; }
    // Where stream keys go from now on; the caller keeps the store alive.
    void setSecretStore(SecretStore& secrets) { m_secrets = &secrets; }

    static bool videoCodecTypeHEVCIsSupported();
    static bool ultraWideCameraIsSupported() { return false; }  // desktop cameras have no second lens
    static bool fileTypeHEICIsSupported() { return false; }

#define VARDLO_DECLARE(type, name, Name, key, builtin, persists) \
    type name() const { return m_##name; }                      \
    void set##Name(type value);
#define VARDLO_DECLARE_ENUM(type, name, Name, key, builtin, persists) \
    type name() const { return m_##name; }                           \
    void set##Name(type value);
#define VARDLO_DECLARE_U(name, Name, key, builtin, persists) \
    int64_t name() const { return m_##name; }               \
    void set##Name(int64_t value);
    VARDLO_SETTINGS_FIELDS(VARDLO_DECLARE, VARDLO_DECLARE_ENUM, VARDLO_DECLARE_U)
#undef VARDLO_DECLARE
#undef VARDLO_DECLARE_ENUM
#undef VARDLO_DECLARE_U

    float videoBitRate() const { return m_videoBitRate; }  // Mbit/s, never 0 or negative after a load
    void setVideoBitRate(float value) { m_videoBitRate = value; }
    bool tapToFocus() const { return false; }  // nothing reads or sets it

    const LiveStreamAccount& liveStreamAccount() const { return m_liveStreamAccount; }
    void setLiveStreamAccount(const LiveStreamAccount& account) { m_liveStreamAccount = account; }

    // Stream key per service type ("0" to "5"), and ingest link per service type.
    const QVariantMap& liveStreamKeys() const { return m_liveStreamKeys; }
    void setLiveStreamKeys(const QVariantMap& keys) { m_liveStreamKeys = keys; }
    QVariantMap& mutableLiveStreamKeys() { return m_liveStreamKeys; }
    // Writes the keys into the secret store, or into the defaults file for want
    // of a keyring (the settings screen's save).
    void saveLiveStreamKeys();
    const QVariantMap& liveStreamLinks() const { return m_liveStreamLinks; }
    void setLiveStreamLinks(const QVariantMap& links) { m_liveStreamLinks = links; }
    QVariantMap& mutableLiveStreamLinks() { return m_liveStreamLinks; }

    static QVariantMap builtInLiveStreamLinks();
    static QString storageTextForBitRate(double megabitsPerSecond);  // "3.6 GB / hour" for 8 Mbit/s

    static constexpr const char* kLiveStreamKeysKey = "SettingsLiveStreamKeysKey";
    static constexpr const char* kLiveStreamLinksKey = "SettingsLiveStreamLinksKey";
    static constexpr const char* kVideoBitRateKey = "SettingsVideoBitRateKey";
    static constexpr const char* kVideoSizeKey = "SettingsVideoSizeKey";
    static constexpr const char* kVersionKey = "SettingsVersionKey";
    static constexpr const char* kZoomFactorsHaveBeenSetKey = "SettingsZoomFactorsHaveBeenSet";

private:
    // A key of the store was written: its property takes the stored value
    // (on the thread the settings were made on).
    void followStoredKey(const QString& key);
    void loadVideoBitRate();
    // With an HEVC encoder, format 2 (stored by this machine before it had
    // one, or by an older version's Format list) becomes 1, the same H.264
    // output, and is stored so: the Format row shows and offers the two choices.
    void keepVideoFormatOfThisMachine();
    void loadLiveStreamKeys();
    // The keys only the defaults file keeps; none removes the entry.
    void storeClearLiveStreamKeys(const QVariantMap& keys);

    UserDefaults* m_defaults;
    SecretStore* m_secrets;

#define VARDLO_MEMBER(type, name, Name, key, builtin, persists) type m_##name = builtin;
#define VARDLO_MEMBER_U(name, Name, key, builtin, persists) int64_t m_##name = builtin;
    VARDLO_SETTINGS_FIELDS(VARDLO_MEMBER, VARDLO_MEMBER, VARDLO_MEMBER_U)
#undef VARDLO_MEMBER
#undef VARDLO_MEMBER_U

    float m_videoBitRate = 0.0f;
    LiveStreamAccount m_liveStreamAccount;
    QVariantMap m_liveStreamKeys;
    QVariantMap m_liveStreamLinks;
    // The context of the store's change observer: it goes with the settings.
    std::unique_ptr<QObject> m_storeFollower;
};
