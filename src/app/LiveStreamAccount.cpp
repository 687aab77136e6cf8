/*
 * Keeps the list of live-stream accounts as an array of maps in UserDefaults, with their stream
 * keys and passwords in a SecretStore, and converts between LiveStreamAccount values and those
 * maps. Most list operations first read through liveStreamAccounts. That call gives each entry an
 * identifier, moves clear-text secrets into the store and repairs servers in unflagged lists. They
 * then write the whole list back with storeList, which posts a change notification. Accounts are
 * found by a normalized form of their name or by identifier. The selected index is kept in range
 * as entries are added, removed or replaced.
 */
#include "app/LiveStreamAccount.h"

#include "app/AccountListIdentity.h"
#include "app/TQAlert.h"
#include "app/UrlText.h"
#include "platform/NotificationCenter.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"

#include <QSet>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Short aliases of the entry keys, used to build and read each account map.
const QString kName = LiveStreamAccount::kNameKey;
const QString kType = LiveStreamAccount::kServiceTypeKey;
const QString kLink = LiveStreamAccount::kStreamLinkKey;
const QString kStreamKey = LiveStreamAccount::kStreamKeyKey;
const QString kUser = LiveStreamAccount::kUsernameKey;
const QString kPassword = LiveStreamAccount::kPasswordKey;
const QString kAuth = LiveStreamAccount::kAuthenticationTypeKey;
const QString kVideo = LiveStreamAccount::kVideoQualityKey;
const QString kAudio = LiveStreamAccount::kAudioQualityKey;
const QString kShare = LiveStreamAccount::kSharableLinkKey;
const QString kFrameInterval = LiveStreamAccount::kFrameIntervalKey;
const QString kIdentifier = LiveStreamAccount::kIdentifierKey;

// Links are kept and returned with a trailing slash so that link plus key gives the publish URL; a
// link ending in "app" becomes "app/", one ending in "app/" is unchanged.
QString withSlash(const QString& link) {
    return link.endsWith('/') ? link : link + '/';
}

QString entryName(const QVariant& entry) {
    return entry.toMap().value(kName).toString();
}

QString entryIdentifier(const QVariant& entry) {
    return entry.toMap().value(kIdentifier).toString();
}

// Matches by comparableName, so names that differ only in Unicode composition or runs of white
// space are the same account; the first match wins.
std::optional<int> indexOfName(const QVariantList& list, const QString& name) {
    const QString wanted = LiveStreamAccount::comparableName(name);
    for (int i = 0; i < list.size(); ++i)
        if (LiveStreamAccount::comparableName(entryName(list[i])) == wanted) return i;
    return std::nullopt;
}

std::optional<int> indexOfIdentifier(const QVariantList& list, const QString& identifier) {
    // An empty identifier never matches, so entries that still lack one are not confused with each
    // other.
    if (identifier.isEmpty()) return std::nullopt;
    for (int i = 0; i < list.size(); ++i)
        if (entryIdentifier(list[i]) == identifier) return i;
    return std::nullopt;
}

// The secret items of one account, by field.
struct SecretField {
    QString entryKey;
    QString (*itemName)(const QString& identifier);
};
// Order matters: fromEntry reads the stream key through the first field and the password through
// the second.
const SecretField kSecretFields[] = {
    {LiveStreamAccount::kStreamKeyKey, &LiveStreamAccount::streamKeySecretName},
    {LiveStreamAccount::kPasswordKey, &LiveStreamAccount::passwordSecretName},
};

// Stores a secret of an entry being written and returns what the entry keeps:
// nothing when the keyring keeps it for good, else the value itself, whose
// only home past this run is then the defaults file.
QString entrySecret(SecretStore& secrets, const QString& item, const QString& value) {
    // An empty value also removes the stored item, so a cleared key does not come back from the
    // store.
    if (value.isEmpty()) {
        secrets.remove(item);
        return QString();
    }
    return secrets.takeForGood(item, value) ? QString() : value;
}

void removeSecrets(SecretStore& secrets, const QString& identifier) {
    // Without an identifier there are no per-account items to remove.
    if (identifier.isEmpty()) return;
    for (const SecretField& f : kSecretFields) secrets.remove(f.itemName(identifier));
}

// An entry's secret: in the clear when it holds one, else in the store (under
// its name for an entry from before identifiers).
QString storedSecret(const QVariantMap& entry, const SecretField& field, SecretStore& secrets) {
    const QString clear = entry.value(field.entryKey).toString();
    if (!clear.isEmpty()) return clear;
    const QString identifier = entry.value(kIdentifier).toString();
    if (identifier.isEmpty()) return AccountListIdentity::namedItemValue(entry, field.entryKey, secrets);
    // A missing store item reads as an empty secret.
    return secrets.value(field.itemName(identifier)).value_or(QString());
}

// Moves values an entry holds in the clear into the store and empties them.
// Without a keyring that keeps them past this run the entry keeps its value:
// emptying it would lose the user's key at quit. True when the entry changed.
bool takeClearSecrets(QVariantMap& entry, SecretStore& secrets) {
    bool changed = false;
    const QString identifier = entry.value(kIdentifier).toString();
    for (const SecretField& f : kSecretFields) {
        const QString clear = entry.value(f.entryKey).toString();
        // Entries without an identifier are left as they are, since their items cannot be named
        // per account.
        if (clear.isEmpty() || identifier.isEmpty()) continue;
        if (!secrets.takeForGood(f.itemName(identifier), clear)) continue;
        entry.insert(f.entryKey, QString());
        changed = true;
    }
    return changed;
}

// Writing the list also sets the shared-servers flag; liveStreamAccounts repairs servers only in a
// non-empty list without that flag, so the repair runs at most once.
void storeList(UserDefaults& defaults, const QVariantList& list) {
    defaults.setObject(LiveStreamAccount::kAccountsKey, list);
    if (!defaults.boolForKey(LiveStreamAccount::kServersAsSharedKey))
        defaults.setBool(LiveStreamAccount::kServersAsSharedKey, true);
    // Windows holding a copy of an account follow the store.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(LiveStreamAccount::kAccountsDidChangeNotification));
}

// A server an older version read from a link: "live/%D9%85%D9%84%D8%B9%D8%A8/"
// streams to another application than the "live/\u0645\u0644\u0639\u0628/" that
// was shared. Escapes the user typed are left alone: only lists stored before
// this version are repaired, and only their escapes of letters beyond ASCII,
// which no one types by hand.
bool repairServer(QVariantMap& entry) {
    const QString link = entry.value(kLink).toString();
    const QString repaired = UrlText::withLettersUnescaped(link);
    // False when unescaping changes nothing, so an untouched entry is not rewritten.
    if (repaired == link) return false;
    entry.insert(kLink, repaired);
    return true;
}

// Every RTMP link error is shown as an OK toast with the same title and duration.
void toast(const char* message) {
    TQAlert::makeOkToast(QString::fromLatin1(message), QString::fromLatin1(LiveStreamAccount::kRtmpLinkErrorTitle),
                         LiveStreamAccount::kRtmpLinkToastSeconds);
}
}  // namespace

QString LiveStreamAccount::defaultStreamLink() {
    return QStringLiteral("rtmp://a.rtmp.youtube.com/live2/");
}

// Apart from the items older versions named by account ("LSStreamKey/<name>").
QString LiveStreamAccount::streamKeySecretName(const QString& identifier) {
    // Example: identifier X gives the item "LSAccount/X/LSStreamKey"; because it is keyed by
    // identifier, the item stays with the account through a rename.
    return QStringLiteral("LSAccount/") + identifier + QStringLiteral("/LSStreamKey");
}

QString LiveStreamAccount::passwordSecretName(const QString& identifier) {
    return QStringLiteral("LSAccount/") + identifier + QStringLiteral("/LSPasswordKey");
}

QString LiveStreamAccount::newIdentifier() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Example: with "Main" and "Main 2" taken, "Main" gives "Main 3"; the suffix is added to the
// normalized name, so stray spaces in the wanted name are dropped.
QString LiveStreamAccount::freeName(const QString& wanted, const QStringList& taken) {
    if (!nameIsTaken(wanted, taken)) return wanted;
    const QString base = comparableName(wanted);
    for (int n = 2;; ++n) {
        const QString candidate = base + QLatin1Char(' ') + QString::number(n);
        if (!nameIsTaken(candidate, taken)) return candidate;
    }
}

QString LiveStreamAccount::comparableName(const QString& name) {
    // simplified(): every run of white space of any kind (a no-break space, an
    // ideographic space, a tab) becomes one plain space, and none is left at the ends.
    return name.normalized(QString::NormalizationForm_C).simplified();
}

bool LiveStreamAccount::nameIsTaken(const QString& name, const QStringList& taken) {
    const QString wanted = comparableName(name);
    return std::any_of(taken.cbegin(), taken.cend(), [&](const QString& t) { return comparableName(t) == wanted; });
}

LiveStreamAccount::LiveStreamAccount(const QString& accountName) : name(accountName), m_streamLink(defaultStreamLink()) {}

QString LiveStreamAccount::streamLink() const {
    return withSlash(m_streamLink);
}

// An empty link is ignored, so the account keeps its current link, the default for a fresh one.
void LiveStreamAccount::setStreamLink(const QString& link) {
    if (link.isEmpty()) return;
    m_streamLink = withSlash(link);
}

// Negative quality is clamped to 0, and the value is also written under a separate defaults key
// shared by all accounts.
void LiveStreamAccount::setVideoQuality(int64_t quality, UserDefaults& defaults) {
    videoQuality = std::max<int64_t>(0, quality);
    defaults.setInteger(kArvenzaVideoQualityKey, videoQuality);
}

// Writes the quality to defaults, then rewrites this account's entry; false when no stored account
// has its name.
bool LiveStreamAccount::updateVideoQuality(int64_t quality, UserDefaults& defaults, SecretStore& secrets) {
    setVideoQuality(quality, defaults);
    return updateLiveStreamAccount(defaults, secrets);
}

QString LiveStreamAccount::serviceTypeName(int64_t type) {
    static const char* const names[] = {"YouTube API", "YouTube Stream Now", "Periscope", "Twitch", "Facebook (Beta)", "Other"};
    // Numbers outside the table are shown as digits: type 7 gives "7".
    return type >= 0 && type < 6 ? QString::fromLatin1(names[type]) : QString::number(type);
}

QString LiveStreamAccount::authTypeName(int64_t type) {
    static const char* const names[] = {"No Authentication", "Limelight (llnw)", "Periscope", "RTMP (adobe)", "Akami (adobe)"};
    return type >= 0 && type < 5 ? QString::fromLatin1(names[type]) : QString::number(type);
}

QVariantMap LiveStreamAccount::DictFromLSAccount(const LiveStreamAccount& a, SecretStore& secrets) {
    // An account without an identifier gets a fresh one here, so every written entry has one.
    const QString identifier = a.identifier.isEmpty() ? newIdentifier() : a.identifier;
    // Secrets are stored through entrySecret while the map is built, so the map holds an empty key
    // or password whenever the store keeps it for good.
    return QVariantMap{
        {kName, a.name},
        {kIdentifier, identifier},
        {kType, QVariant::fromValue<qlonglong>(a.type)},
        {kLink, a.streamLink()},
        {kStreamKey, entrySecret(secrets, streamKeySecretName(identifier), a.key)},
        {kUser, a.username},
        {kPassword, entrySecret(secrets, passwordSecretName(identifier), a.password)},
        {kAuth, QVariant::fromValue<qlonglong>(a.authType)},
        {kVideo, QVariant::fromValue<qlonglong>(a.videoQuality)},
        {kAudio, QVariant::fromValue<qlonglong>(a.audioQuality)},
        {kShare, a.shareLink},
        // Kept whole: 1.5 must not come back as 1.
        {kFrameInterval, a.keyframeInterval},
    };
}

// Unlike fromEntry, this also writes the entry's video quality to defaults.
LiveStreamAccount LiveStreamAccount::LSAccountFromDict(const QVariantMap& d, UserDefaults& defaults, SecretStore& secrets) {
    LiveStreamAccount a = fromEntry(d, secrets);
    a.setVideoQuality(UserDefaults::coerceInteger(d.value(kVideo)), defaults);
    return a;
}

LiveStreamAccount LiveStreamAccount::fromEntry(const QVariantMap& d, SecretStore& secrets) {
    LiveStreamAccount a(d.value(kName).toString());
    a.identifier = d.value(kIdentifier).toString();
    a.type = UserDefaults::coerceInteger(d.value(kType));
    a.setStreamLink(d.value(kLink).toString());
    a.username = d.value(kUser).toString();
    // The stored number is clamped into int32 range before the cast, so a huge value becomes the
    // int32 maximum instead of wrapping.
    a.authType = static_cast<int32_t>(std::clamp<int64_t>(UserDefaults::coerceInteger(d.value(kAuth)),
                                                          std::numeric_limits<int32_t>::min(),
                                                          std::numeric_limits<int32_t>::max()));
    // Negative qualities read as 0, matching setVideoQuality.
    a.videoQuality = std::max<int64_t>(0, UserDefaults::coerceInteger(d.value(kVideo)));
    a.audioQuality = std::max<int64_t>(0, UserDefaults::coerceInteger(d.value(kAudio)));
    a.shareLink = d.value(kShare).toString();
    // A missing or non-positive factor would make every frame a key frame.
    const double factor = UserDefaults::coerceDouble(d.value(kFrameInterval));
    // Example: stored 0, -2, NaN or infinity read as 1.0, while 1.5 stays 1.5.
    a.keyframeInterval = factor > 0 && std::isfinite(factor) ? factor : 1.0;
    a.key = storedSecret(d, kSecretFields[0], secrets);
    a.password = storedSecret(d, kSecretFields[1], secrets);
    return a;
}

QVariantList LiveStreamAccount::liveStreamAccounts(UserDefaults& defaults, SecretStore& secrets) {
    QVariantList list = defaults.arrayForKey(kAccountsKey);
    AccountListIdentity identity(secrets, AccountListIdentity::NamedItems::Adopt);
    bool changed = false;
    const bool fromAnOlderVersion = !list.isEmpty() && !defaults.boolForKey(kServersAsSharedKey);
    // Entries that are not maps stay untouched; each map entry is given an identifier, has clear
    // secrets moved out and, in an unflagged list, its server repaired.
    for (QVariant& entry : list) {
        if (entry.typeId() != QMetaType::QVariantMap) continue;
        QVariantMap map = entry.toMap();
        const bool renewed = identity.give(map);
        const bool repaired = fromAnOlderVersion && repairServer(map);
        // Only entries that actually changed are written back into the list.
        if (!takeClearSecrets(map, secrets) && !renewed && !repaired) continue;
        entry = map;
        changed = true;
    }
    // An unflagged list is stored even when unchanged, so the flag gets set and the repair does
    // not run on the next read.
    if (changed || fromAnOlderVersion) storeList(defaults, list);
    // Only once the list that names the new items is stored.
    identity.finish();
    return list;
}

bool LiveStreamAccount::addToLiveStreamAccounts(UserDefaults& defaults, SecretStore& secrets) const {
    // Reading through liveStreamAccounts first means the lookup sees identifiers already given and
    // secrets already moved.
    QVariantList list = liveStreamAccounts(defaults, secrets);
    const std::optional<int> existing = indexOfName(list, name);
    LiveStreamAccount stored = *this;
    if (existing) {
        // The account keeps its identifier and its own spelling of the name.
        stored.identifier = entryIdentifier(list[*existing]);
        stored.name = entryName(list[*existing]);
    } else if (indexOfIdentifier(list, stored.identifier)) stored.identifier.clear();  // another account's: a new one
    const QVariantMap entry = DictFromLSAccount(stored, secrets);
    if (existing) list[*existing] = entry;
    else list.append(entry);
    storeList(defaults, list);
    // The added or replaced account becomes the selected one; an appended entry sits at size - 1.
    // The result is true when an existing account was replaced.
    defaults.setInteger(kSelectedKey, existing ? *existing : list.size() - 1);
    return existing.has_value();
}

bool LiveStreamAccount::updateLiveStreamAccount(UserDefaults& defaults, SecretStore& secrets) const {
    QVariantList list = liveStreamAccounts(defaults, secrets);
    const std::optional<int> existing = indexOfName(list, name);
    // Unlike addToLiveStreamAccounts, a name that is not stored creates nothing.
    if (!existing) return false;
    LiveStreamAccount stored = *this;
    stored.identifier = entryIdentifier(list[*existing]);
    stored.name = entryName(list[*existing]);
    list[*existing] = DictFromLSAccount(stored, secrets);
    storeList(defaults, list);
    return true;
}

// Reads the raw list without normalizing it, so an entry not yet given an identifier yields an
// empty string.
QString LiveStreamAccount::identifierOfAccountNamed(const QString& accountName, const UserDefaults& defaults) {
    const QVariantList list = defaults.arrayForKey(kAccountsKey);
    const std::optional<int> index = indexOfName(list, accountName);
    return index ? entryIdentifier(list[*index]) : QString();
}

std::optional<LiveStreamAccount> LiveStreamAccount::storedAccountNamed(const QString& accountName,
                                                                      const UserDefaults& defaults, SecretStore& secrets) {
    const QVariantList list = defaults.arrayForKey(kAccountsKey);
    const std::optional<int> index = indexOfName(list, accountName);
    if (!index) return std::nullopt;
    // A non-map entry converts to an empty map and reads as an account with default values.
    return fromEntry(list[*index].toMap(), secrets);
}

std::optional<LiveStreamAccount> LiveStreamAccount::storedAccountWithIdentifier(const QString& identifier,
                                                                               const UserDefaults& defaults,
                                                                               SecretStore& secrets) {
    const QVariantList list = defaults.arrayForKey(kAccountsKey);
    const std::optional<int> index = indexOfIdentifier(list, identifier);
    if (!index) return std::nullopt;
    return fromEntry(list[*index].toMap(), secrets);
}

std::optional<int64_t> LiveStreamAccount::indexOfAccountMatchingName(const QString& accountName, const UserDefaults& defaults) {
    const std::optional<int> index = indexOfName(defaults.arrayForKey(kAccountsKey), accountName);
    if (!index) return std::nullopt;
    return *index;
}

LiveStreamAccount LiveStreamAccount::selectedAccount(UserDefaults& defaults, SecretStore& secrets) {
    const QVariantList list = liveStreamAccounts(defaults, secrets);
    // An empty list is seeded with an account named "Default", which addToLiveStreamAccounts
    // stores and selects at index 0.
    if (list.isEmpty()) {
        LiveStreamAccount account("Default");
        account.addToLiveStreamAccounts(defaults, secrets);
        return account;
    }
    int64_t index = defaults.integerForKey(kSelectedKey);
    // Example: selection 5 with three accounts falls back to 0, and the corrected index is written
    // back.
    if (index < 0 || index >= list.size()) {
        index = 0;
        defaults.setInteger(kSelectedKey, 0);
    }
    // Goes through LSAccountFromDict, so reading the selection also writes its video quality to
    // defaults.
    return LSAccountFromDict(list[static_cast<int>(index)].toMap(), defaults, secrets);
}

QString LiveStreamAccount::selectedAcountName(UserDefaults& defaults, SecretStore& secrets) {
    return selectedAccount(defaults, secrets).name;
}

int64_t LiveStreamAccount::selectedAcountType(UserDefaults& defaults, SecretStore& secrets) {
    return selectedAccount(defaults, secrets).type;
}

std::optional<LiveStreamAccount> LiveStreamAccount::createAccountFromRtmpLink(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    // StrictMode makes QUrl reject malformed text rather than quietly correcting it.
    const QUrl url(trimmed, QUrl::StrictMode);
    // Exactly rtmp or rtmps: a scheme that merely contains "rtmp" is another protocol.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("rtmp") && scheme != QLatin1String("rtmps"))) {
        toast(kRtmpSchemeMessage);
        return std::nullopt;
    }
    if (url.host().isEmpty() || url.path().isEmpty()) {
        toast(kRtmpHostOrPathMessage);
        return std::nullopt;
    }
    // The root, the application and the stream key, as written: the server
    // and the key reach the account exactly as the link gave them.
    const UrlText::Pieces pieces = UrlText::pieces(trimmed);
    // Example: a path "/app/key" gives two parts and is accepted; "/key" or "/app/sub/key" are
    // rejected; empty pieces from doubled slashes are skipped.
    const QStringList parts = pieces.path.split('/', Qt::SkipEmptyParts);
    if (parts.size() != 2) {
        toast(kRtmpComponentsMessage);
        return std::nullopt;
    }

    // The account is returned unnamed and is not stored here.
    LiveStreamAccount account{QString()};
    account.type = static_cast<int64_t>(LiveStreamServiceType::Other);
    // User name and password come from the link fully decoded.
    account.username = url.userName(QUrl::FullyDecoded);
    account.password = url.password(QUrl::FullyDecoded);
    // Credentials never stay in the stored link.
    account.setStreamLink(pieces.origin + '/' + parts[0] + '/');
    // A query belongs to the stream name: link + key gives back the publish URL.
    account.key = parts[1];
    // Example: key "k" with query "a=1" becomes "k?a=1".
    if (!pieces.query.isEmpty()) account.key += '?' + pieces.query;
    return account;
}

void LiveStreamAccount::setLiveStreamAccounts(const QVariantList& edited, UserDefaults& defaults, SecretStore& secrets) {
    // The old selection is remembered by identifier, so the same account stays selected after the
    // edit reorders the list; if it is gone, index 0 is selected.
    const QVariantList old = liveStreamAccounts(defaults, secrets);
    const int64_t oldIndex = defaults.integerForKey(kSelectedKey);
    const bool hadSelection = oldIndex >= 0 && oldIndex < old.size();
    const QString selected = hadSelection ? entryIdentifier(old[static_cast<int>(oldIndex)]) : QString();

    QVariantList list = edited;
    AccountListIdentity identity(secrets, AccountListIdentity::NamedItems::Ignore);
    for (QVariant& item : list) {
        if (item.typeId() != QMetaType::QVariantMap) continue;
        QVariantMap entry = item.toMap();
        identity.give(entry);
        takeClearSecrets(entry, secrets);
        item = entry;
    }
    storeList(defaults, list);
    defaults.setInteger(kSelectedKey, indexOfIdentifier(list, selected).value_or(0));
    // Accounts that left the list, once the list without them is stored.
    for (const QVariant& entry : old)
        if (!identity.identifiers().contains(entryIdentifier(entry))) removeSecrets(secrets, entryIdentifier(entry));
}

bool LiveStreamAccount::removeLiveStreamAccount(const QString& accountName, UserDefaults& defaults, SecretStore& secrets) {
    QVariantList list = liveStreamAccounts(defaults, secrets);
    const std::optional<int> index = indexOfName(list, accountName);
    if (!index) return false;
    const QString identifier = entryIdentifier(list[*index]);
    list.removeAt(*index);
    storeList(defaults, list);
    removeSecrets(secrets, identifier);

    // Example: removing index 1 while 3 is selected moves the selection to 2; removing the
    // selected entry selects 0.
    int64_t selected = defaults.integerForKey(kSelectedKey);
    if (selected == *index) selected = 0;
    else if (selected > *index) --selected;
    if (selected < 0 || selected >= list.size()) selected = 0;
    defaults.setInteger(kSelectedKey, selected);
    return true;
}

bool LiveStreamAccount::renameLiveStreamAccount(const QString& from, const QString& to, UserDefaults& defaults,
                                                SecretStore& secrets) {
    QVariantList list = liveStreamAccounts(defaults, secrets);
    const std::optional<int> index = indexOfName(list, from);
    if (!index) return false;
    // The exact same spelling succeeds without a write; a respelling that only compares equal goes
    // on and is stored.
    if (from == to) return true;
    // Only a respelling of its own name when the other name is its own.
    const std::optional<int> other = indexOfName(list, to);
    // A new name that already belongs to another account refuses the rename.
    if (other && *other != *index) return false;
    QVariantMap entry = list[*index].toMap();
    entry.insert(kName, to);
    list[*index] = entry;
    storeList(defaults, list);
    return true;
}
