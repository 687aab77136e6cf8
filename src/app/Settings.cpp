/*
 * Implements the Settings store, generating most of its code from the field table. Each row gets a
 * setter that may also write its key, a load step in setPreferences and a branch in
 * followStoredKey. The constructor registers an observer for user-defaults change notifications,
 * asks the machine probes once, and seeds the zoom presets, resolution, video format and
 * prompted-version values. setPreferences then reads the four table parts in order, with special
 * steps between them. After that, each write to a followed key reaches followStoredKey on the
 * thread that owns the follower object. Stream keys move between the defaults file and the secret
 * store through loadLiveStreamKeys and saveLiveStreamKeys.
 */
#include "app/Settings.h"

#include "app/SettingsDump.h"
#include "app/TQDevice.h"
#include "platform/NotificationCenter.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"

#include <QThread>
#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {
// The primary templates are only declared, and each supported type has an explicit specialization,
// so a table row of any other type fails to link instead of falling back to a generic write.
template <typename T> void store(UserDefaults& d, const QString& key, const T& value);
template <> void store<bool>(UserDefaults& d, const QString& key, const bool& v) { d.setBool(key, v); }
template <> void store<int64_t>(UserDefaults& d, const QString& key, const int64_t& v) { d.setInteger(key, v); }
template <> void store<double>(UserDefaults& d, const QString& key, const double& v) { d.setDouble(key, v); }
template <> void store<QString>(UserDefaults& d, const QString& key, const QString& v) {
    // A null text is stored as nothing, like setting nil.
    if (v.isNull()) d.removeObject(key);
    else d.setString(key, v);
}

// Reads mirror the store specializations: bool, integer and double take whatever the store returns
// for a missing key, while text is handled separately below.
template <typename T> T read(const UserDefaults& d, const QString& key);
template <> bool read<bool>(const UserDefaults& d, const QString& key) { return d.boolForKey(key); }
template <> int64_t read<int64_t>(const UserDefaults& d, const QString& key) { return d.integerForKey(key); }
template <> double read<double>(const UserDefaults& d, const QString& key) { return d.doubleForKey(key); }
template <> QString read<QString>(const UserDefaults& d, const QString& key) {
    // A missing key gives a null QString, not an empty one, so passing it to a write-at-once
    // setter removes the key through store<QString> instead of writing empty text.
    return d.hasObjectForKey(key) ? d.stringForKey(key) : QString();
}

// A missing key reads as 0 like any integer; a stored value out of range
// reads as the setting's default (the registered one when that is valid).
template <typename E> E readEnum(const UserDefaults& d, const QString& key, E builtin) {
    // Valid values run from 0 to enumMax<E>() inclusive. With an enumMax of 2, a stored 5 fails
    // this test and the registered default, then the built-in value, is tried.
    auto valid = [](int64_t v) { return v >= 0 && v <= enumMax<E>(); };
    // E{} is the value-0 enumerator whatever builtin is, so a missing photoButtonLongPress key
    // gives the value-0 gesture, not GestureOptionShareScore.
    if (!d.hasObjectForKey(key)) return E{};
    const int64_t raw = d.integerForKey(key);
    if (valid(raw)) return static_cast<E>(raw);
    // The registered value is consulted only after the stored value fails, and it passes the same
    // range check, so an out-of-range registration falls through to builtin.
    const QVariant registered = d.registeredDefaults().value(key);
    if (registered.isValid() && valid(UserDefaults::coerceInteger(registered)))
        return static_cast<E>(UserDefaults::coerceInteger(registered));
    return builtin;
}

// Names the secret-store entry for one service: the stream-keys key, a slash and the service
// number, so service 3 gives "SettingsLiveStreamKeysKey/3".
QString liveStreamKeySecret(int service) {
    return QStringLiteral("%1/%2").arg(Settings::kLiveStreamKeysKey).arg(service);
}
}  // namespace

// Binds both probes to the static checks. The constructor calls each at most once, and an empty
// std::function in a caller-made Probes counts as false.
Settings::Probes Settings::Probes::system() {
    return Probes{&Settings::videoCodecTypeHEVCIsSupported, &Settings::ultraWideCameraIsSupported};
}

// HEVC support means the linked libavcodec has an encoder registered under the libx265 name; no
// encoder is opened here.
bool Settings::videoCodecTypeHEVCIsSupported() {
    return avcodec_find_encoder_by_name("libx265") != nullptr;
}

// A function-local static, built on the first call with initialization serialized by the language,
// and kept until program exit with the default system probes.
Settings& Settings::getInstance() {
    static Settings instance(UserDefaults::standardUserDefaults(), SecretStore::shared());
    return instance;
}

// Setters: store the property, and for the "writes at once" ones the key too.
#define VARDLO_DEFINE(type, name, Name, key, builtin, persists) \
    void Settings::set##Name(type value) {                      \
        m_##name = value;                                       \
        if (persists) store<type>(*m_defaults, key, m_##name);  \
    }
// Enumeration setters store the underlying integer, which readEnum range-checks when it is read
// back.
#define VARDLO_DEFINE_ENUM(type, name, Name, key, builtin, persists)                   \
    void Settings::set##Name(type value) {                                             \
        m_##name = value;                                                              \
        if (persists) m_defaults->setInteger(key, static_cast<int64_t>(m_##name));    \
    }
// Unsigned-style setters clamp below at 0 before storing, so setHighlightsClipDuration(-5) keeps
// and writes 0; there is no upper clamp here.
#define VARDLO_DEFINE_U(name, Name, key, builtin, persists)      \
    void Settings::set##Name(int64_t value) {                    \
        m_##name = std::max<int64_t>(0, value);                  \
        if (persists) m_defaults->setInteger(key, m_##name);     \
    }
// One setter per row of all four table parts; persists is a literal true or false, so rows that do
// not write at once change memory only.
VARDLO_SETTINGS_FIELDS(VARDLO_DEFINE, VARDLO_DEFINE_ENUM, VARDLO_DEFINE_U)
#undef VARDLO_DEFINE
#undef VARDLO_DEFINE_ENUM
#undef VARDLO_DEFINE_U

Settings::Settings(UserDefaults& defaults, SecretStore& secrets, Probes probes)
    : m_defaults(&defaults), m_secrets(&secrets), m_storeFollower(std::make_unique<QObject>()) {
    // Posted on the writing thread: a write from another thread is followed
    // on a later turn of this one.
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(UserDefaults::kDidChangeNotification), m_storeFollower.get(),
        [this, follower = m_storeFollower.get()](const Notification& change) {
            // Only writes to this object's own store count. m_defaults is read when the
            // notification arrives, so after setDefaults, writes to the previous store are
            // ignored.
            if (change.object.value<quintptr>() != reinterpret_cast<quintptr>(m_defaults)) return;
            const QString key = change.userInfo.value(QStringLiteral("key")).toString();
            // Keys outside the followed list, such as the version or video-size keys, never reach
            // followStoredKey.
            if (!followedKeys().contains(key)) return;
            // The follower was created on the constructing thread. A write on that thread is
            // followed at once; a write from any other thread is queued, so followed updates
            // always run on the follower's thread.
            if (QThread::currentThread() == follower->thread()) followStoredKey(key);
            else QMetaObject::invokeMethod(follower, [this, key] { followStoredKey(key); }, Qt::QueuedConnection);
        });
    // Ultra-wide lens: decides the zoom presets.
    setDeviceSupportsUltraWideCamera(probes.ultraWideCameraSupported && probes.ultraWideCameraSupported());
    // The ultra-wide probe result, which its setter also writes to its key, picks the first two
    // zoom presets: 0.5 and 1.0 with that lens, 1.0 and 1.5 without it. The last two presets and
    // the zoom speed are fixed.
    if (m_deviceSupportsUltraWideCamera) {
        m_zoomFactor1 = 0.5;
        m_zoomFactor2 = 1.0;
    } else {
        m_zoomFactor1 = 1.0;
        m_zoomFactor2 = 1.5;
    }
    m_zoomFactor3 = 2.0;
    m_zoomFactor4 = 3.0;
    m_zoomSpeed = 3.0;

    // Six service slots, "0" to "5", start with empty keys so every slot exists before
    // loadLiveStreamKeys fills them.
    for (int service = 0; service <= 5; ++service) m_liveStreamKeys.insert(QString::number(service), QString());
    m_liveStreamLinks = builtInLiveStreamLinks();

    // On the first run only, the presets just chosen are written and a flag marks it, so later
    // runs keep the user's stored values; setPreferences later reads these keys back into the
    // properties.
    if (!defaults.hasObjectForKey(kZoomFactorsHaveBeenSetKey)) {
        defaults.setDouble("SettingsZoomFactor1Key", m_zoomFactor1);
        defaults.setDouble("SettingsZoomFactor2Key", m_zoomFactor2);
        defaults.setDouble("SettingsZoomFactor3Key", m_zoomFactor3);
        defaults.setDouble("SettingsZoomFactor4Key", m_zoomFactor4);
        defaults.setBool(kZoomFactorsHaveBeenSetKey, true);
    }

    // A missing resolution key is written as 0 so that the key exists. readEnum would also give 0
    // here, and an out-of-range stored value reads as HD1080 or the registered default.
    if (!defaults.hasObjectForKey("SettingsVideoResolutionKey")) defaults.setInteger("SettingsVideoResolutionKey", 0);
    m_videoResolutionType = readEnum(defaults, "SettingsVideoResolutionKey", VideoResolutionType::HD1080);

    // The HEVC probe, also written to its key, decides the format. With an encoder, the stored
    // format is read and a stored 2 becomes 1; without one, the format is forced to
    // ChoiceNotSupported and 2 is stored.
    setDeviceSupportsHEVC(probes.hevcSupported && probes.hevcSupported());
    if (m_deviceSupportsHEVC) {
        m_videoFormatType = readEnum(defaults, "SettingsVideoFormatKey", VideoFormatType::HighEfficiency);
        keepVideoFormatOfThisMachine();
    } else {
        m_videoFormatType = VideoFormatType::ChoiceNotSupported;
        defaults.setInteger("SettingsVideoFormatKey", 2);
    }

    // On a first run, seeds the prompted-version key through its write-at-once setter, then reads
    // it back from the store.
    if (!defaults.hasObjectForKey("SettingsLastVersionPromptedForReview")) setLastVersionPromptedForReview("Not Reviewed");
    m_lastVersionPromptedForReview = defaults.stringForKey("SettingsLastVersionPromptedForReview");
    // The count is seeded with 0 when missing and read with a floor of 0, the same rule its U
    // setter keeps.
    if (!defaults.hasObjectForKey("SettingsCountForReviewCheck")) setCountForReviewCheck(0);
    m_countForReviewCheck = std::max<int64_t>(0, defaults.integerForKey("SettingsCountForReviewCheck"));
}

// Built-in ingest links keyed by service number; slots 0 and 5 have no link and hold empty text.
QVariantMap Settings::builtInLiveStreamLinks() {
    return QVariantMap{
        {"0", QString()},
        {"1", QStringLiteral("rtmp://a.rtmp.youtube.com/live2/")},
        {"2", QStringLiteral("rtmp://ingest.periscope.tv:80/x/")},
        {"3", QStringLiteral("rtmp://live.twitch.tv/app/")},
        {"4", QStringLiteral("rtmps://live-api-s.facebook.com:443/rtmp/")},
        {"5", QString()},
    };
}

// Uses decimal units: 8 Mbit/s is 8e6 / 8 = 1e6 bytes per second, times 3600 gives 3.6e9 bytes,
// printed with one decimal as "3.6 GB / hour".
QString Settings::storageTextForBitRate(double megabitsPerSecond) {
    const double gigabytesPerHour = megabitsPerSecond * 1e6 / 8.0 * 3600.0 / 1e9;
    return QStringLiteral("%1 GB / hour").arg(gigabytesPerHour, 0, 'f', 1);
}

// The order matters. The build version is written first, then part A is loaded before the bit rate
// and the account, part B before the link dictionary is seeded, part C before the stream keys, and
// part D last.
void Settings::setPreferences() {
    UserDefaults& d = *m_defaults;
    d.setString(kVersionKey, TQDevice::buildVersion());

// Loads go through the setters, so each write-at-once row writes back what it read: an
// out-of-range enum is stored as its default, a negative U value as 0, and a missing text key is
// removed.
#define VARDLO_LOAD(type, name, Name, key, builtin, persists) set##Name(read<type>(d, key));
#define VARDLO_LOAD_ENUM(type, name, Name, key, builtin, persists) set##Name(readEnum<type>(d, key, builtin));
// U rows pass the raw stored integer on; the setter applies the floor of 0.
#define VARDLO_LOAD_U(name, Name, key, builtin, persists) set##Name(d.integerForKey(key));
    VARDLO_SETTINGS_FIELDS_A(VARDLO_LOAD, VARDLO_LOAD_ENUM, VARDLO_LOAD_U)
    keepVideoFormatOfThisMachine();

    // Validates the stored rate, replacing a bad one with 8 and writing the matching size text.
    loadVideoBitRate();

    // The full load always rebuilds the selected account, including the case of an emptied account
    // list, which followStoredKey skips.
    m_liveStreamAccount = LiveStreamAccount::selectedAccount(d, *m_secrets);

    VARDLO_SETTINGS_FIELDS_B(VARDLO_LOAD, VARDLO_LOAD_ENUM, VARDLO_LOAD_U)
    m_showBrandingOnPause = std::min<int64_t>(m_showBrandingOnPause, 3);

    // Seeds the built-in links only when the key is absent, so edited links survive.
    if (!d.hasObjectForKey(kLiveStreamLinksKey)) d.setObject(kLiveStreamLinksKey, m_liveStreamLinks);

    VARDLO_SETTINGS_FIELDS_C(VARDLO_LOAD, VARDLO_LOAD_ENUM, VARDLO_LOAD_U)

    loadLiveStreamKeys();
    // The stored dictionary replaces the in-memory built-ins as a whole, so a stored map without
    // some slot has no entry for that slot.
    m_liveStreamLinks = d.dictionaryForKey(kLiveStreamLinksKey);

    VARDLO_SETTINGS_FIELDS_D(VARDLO_LOAD, VARDLO_LOAD_ENUM, VARDLO_LOAD_U)
#undef VARDLO_LOAD
#undef VARDLO_LOAD_ENUM
#undef VARDLO_LOAD_U
}

// Shared by the full load and by the follow path for the bit-rate key.
void Settings::loadVideoBitRate() {
    UserDefaults& d = *m_defaults;
    // Bit-rate rule: a bit rate that is not above 0 becomes 8 Mbit/s.
    const float rate = d.floatForKey(kVideoBitRateKey);
    // Rejects 0, negatives, NaN (which fails the > test) and infinity. A rejected rate becomes 8,
    // and both the rate and its size text "3.6 GB / hour" are written back.
    if (!(rate > 0.0f) || !std::isfinite(rate)) {
        m_videoBitRate = 8.0f;
        d.setFloat(kVideoBitRateKey, 8.0f);
        d.setString(kVideoSizeKey, storageTextForBitRate(8.0));
    } else {
        m_videoBitRate = rate;
    }
}

// Built once on first use: every table key, then the bit-rate, link-dictionary, account-list and
// account-selection keys. The video-size, version and stream-keys keys are not followed.
const QStringList& Settings::followedKeys() {
    static const QStringList keys = [] {
        QStringList list;
#define VARDLO_KEY(type, name, Name, key, builtin, persists) list << QStringLiteral(key);
#define VARDLO_KEY_U(name, Name, key, builtin, persists) list << QStringLiteral(key);
        VARDLO_SETTINGS_FIELDS(VARDLO_KEY, VARDLO_KEY, VARDLO_KEY_U)
#undef VARDLO_KEY
#undef VARDLO_KEY_U
        list << QString::fromLatin1(kVideoBitRateKey) << QString::fromLatin1(kLiveStreamLinksKey)
             << QString::fromLatin1(LiveStreamAccount::kAccountsKey) << QString::fromLatin1(LiveStreamAccount::kSelectedKey);
        return list;
    }();
    return keys;
}

// Special keys are matched before the table dispatch because the format and branding keys are also
// table rows, and the table branch would skip their extra rules.
void Settings::followStoredKey(const QString& key) {
    UserDefaults& d = *m_defaults;
    if (key == QLatin1String(kVideoBitRateKey)) return loadVideoBitRate();
    if (key == QLatin1String(kLiveStreamLinksKey)) {
        m_liveStreamLinks = d.dictionaryForKey(kLiveStreamLinksKey);
        return;
    }
    if (key == QLatin1String(LiveStreamAccount::kAccountsKey) || key == QLatin1String(LiveStreamAccount::kSelectedKey)) {
        // An emptied list gets its default account at the next full load, not
        // in the middle of the write that emptied it.
        if (!d.arrayForKey(LiveStreamAccount::kAccountsKey).isEmpty())
            m_liveStreamAccount = LiveStreamAccount::selectedAccount(d, *m_secrets);
        return;
    }
    if (key == QLatin1String("SettingsVideoFormatKey")) {
        m_videoFormatType = readEnum(d, key, VideoFormatType::HighEfficiency);
        return keepVideoFormatOfThisMachine();
    }
    if (key == QLatin1String("SettingsShowBrandingOnPauseKey")) {
        // Following clamps to 0..3, so a stored 7 becomes 3, matching the cap the full load
        // applies after part B.
        m_showBrandingOnPause = std::clamp<int64_t>(d.integerForKey(key), 0, 3);
        return;
    }
#define VARDLO_FOLLOW(type, name, Name, k, builtin, persists) \
    if (key == QLatin1String(k)) return set##Name(read<type>(d, key));
#define VARDLO_FOLLOW_ENUM(type, name, Name, k, builtin, persists) \
    if (key == QLatin1String(k)) return set##Name(readEnum<type>(d, key, builtin));
#define VARDLO_FOLLOW_U(name, Name, k, builtin, persists) \
    if (key == QLatin1String(k)) return set##Name(d.integerForKey(key));
    // Each table row gets one early-returning comparison; a key that matches no row changes
    // nothing.
    VARDLO_SETTINGS_FIELDS(VARDLO_FOLLOW, VARDLO_FOLLOW_ENUM, VARDLO_FOLLOW_U)
#undef VARDLO_FOLLOW
#undef VARDLO_FOLLOW_ENUM
#undef VARDLO_FOLLOW_U
}

// Acts only with an HEVC encoder and a ChoiceNotSupported format. MostCompatible is then both kept
// in memory and written to the format key.
void Settings::keepVideoFormatOfThisMachine() {
    if (!m_deviceSupportsHEVC || m_videoFormatType != VideoFormatType::ChoiceNotSupported) return;
    m_videoFormatType = VideoFormatType::MostCompatible;
    m_defaults->setInteger("SettingsVideoFormatKey", static_cast<int64_t>(m_videoFormatType));
}

void Settings::loadLiveStreamKeys() {
    UserDefaults& d = *m_defaults;
    // Keys typed into the defaults file (or left there by an older version)
    // move into the secret store when it keeps them for good; without a
    // keyring they stay in the file, their only home past this run.
    QVariantMap clear;
    if (d.hasPersistentObjectForKey(kLiveStreamKeysKey)) {
        const QVariantMap stored = d.dictionaryForKey(kLiveStreamKeysKey);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            bool ok = false;
            const int service = it.key().toInt(&ok);
            const QString value = it.value().toString();
            // Skips any entry whose name is not a number from 0 to 5, or whose value is empty;
            // such entries are dropped when the file entry is rewritten.
            if (!ok || service < 0 || service > 5 || value.isEmpty()) continue;
            // When takeForGood fails, the key stays in the file map; when it succeeds, only the
            // secret store holds it from now on.
            if (!m_secrets->takeForGood(liveStreamKeySecret(service), value)) clear.insert(QString::number(service), value);
        }
        // Rewrites only when the file contents change. For example, {"1":"abc"} moved into a
        // keyring leaves an empty map, which removes the entry.
        if (clear != stored) storeClearLiveStreamKeys(clear);
    }
    QVariantMap keys;
    for (int service = 0; service <= 5; ++service) {
        const QString id = QString::number(service);
        const QString inFile = clear.value(id).toString();
        // A key still in the file wins over the secret store; with neither, the slot holds empty
        // text.
        keys.insert(id, !inFile.isEmpty() ? inFile : m_secrets->value(liveStreamKeySecret(service)).value_or(QString()));
    }
    m_liveStreamKeys = keys;
}

// Handles all six slots. Empty text, including a slot missing from m_liveStreamKeys, deletes the
// secret; other keys are offered to the secret store and kept for the file only if refused. The
// file entry is then replaced by the refused keys, or removed when none were refused.
void Settings::saveLiveStreamKeys() {
    QVariantMap clear;
    for (int service = 0; service <= 5; ++service) {
        const QString id = QString::number(service);
        const QString value = m_liveStreamKeys.value(id).toString();
        if (value.isEmpty()) m_secrets->remove(liveStreamKeySecret(service));
        else if (!m_secrets->takeForGood(liveStreamKeySecret(service), value)) clear.insert(id, value);
    }
    storeClearLiveStreamKeys(clear);
}

// Writes only a non-empty map; an empty one removes the entry, and only when the file holds one.
void Settings::storeClearLiveStreamKeys(const QVariantMap& keys) {
    UserDefaults& d = *m_defaults;
    if (!keys.isEmpty()) d.setObject(kLiveStreamKeysKey, keys);
    else if (d.hasPersistentObjectForKey(kLiveStreamKeysKey)) d.removeObject(kLiveStreamKeysKey);
}

QString Settings::settingsString(const QString& boardDump) const {
    return SettingsDump::settingsString(*this, boardDump);
}
