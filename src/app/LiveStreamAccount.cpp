#include "app/LiveStreamAccount.h"

#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"

#include <QVariantList>

namespace {
const QString kName = "LSAccountNameKey";
const QString kType = "LSServiceTypeKey";
const QString kLink = "LSStreamLinkKey";
const QString kStreamKey = "LSStreamKey";
const QString kUser = "LSUsernameKey";
const QString kPassword = "LSPasswordKey";
const QString kAuth = "LSAuthenticationTypeKey";
const QString kVideo = "LSVideoQualityKey";
const QString kAudio = "LSAudioQualityKey";
const QString kShare = "LSSharableLinkKey";
const QString kFrameInterval = "LSFrameIntervalKey";

QString secretName(const QString& field, const QString& account) {
    return field + "/" + account;
}

QString withSlash(const QString& link) {
    return link.endsWith('/') ? link : link + '/';
}
}  // namespace

QString LiveStreamAccount::defaultStreamLink() {
    return QStringLiteral("rtmp://a.rtmp.youtube.com/live2/");
}

LiveStreamAccount::LiveStreamAccount(const QString& accountName) : name(accountName), m_streamLink(defaultStreamLink()) {}

QString LiveStreamAccount::streamLink() const {
    return withSlash(m_streamLink);
}

void LiveStreamAccount::setStreamLink(const QString& link) {
    if (link.isEmpty()) return;
    m_streamLink = withSlash(link);
}

QString LiveStreamAccount::serviceTypeName(int64_t type) {
    static const char* const names[] = {"YouTube API", "YouTube Stream Now", "Periscope", "Twitch", "Facebook (Beta)", "Other"};
    return type >= 0 && type < 6 ? QString::fromLatin1(names[type]) : QString::number(type);
}

QString LiveStreamAccount::authTypeName(int64_t type) {
    static const char* const names[] = {"No Authentication", "Limelight (llnw)", "Periscope", "RTMP (adobe)", "Akami (adobe)"};
    return type >= 0 && type < 5 ? QString::fromLatin1(names[type]) : QString::number(type);
}

QVariantMap LiveStreamAccount::DictFromLSAccount(const LiveStreamAccount& a, SecretStore& secrets) {
    if (a.key.isEmpty()) secrets.remove(secretName(kStreamKey, a.name));
    else secrets.setValue(secretName(kStreamKey, a.name), a.key);
    if (a.password.isEmpty()) secrets.remove(secretName(kPassword, a.name));
    else secrets.setValue(secretName(kPassword, a.name), a.password);
    return QVariantMap{
        {kName, a.name},
        {kType, QVariant::fromValue<qlonglong>(a.type)},
        {kLink, a.streamLink()},
        {kStreamKey, QString()},
        {kUser, a.username},
        {kPassword, QString()},
        {kAuth, QVariant::fromValue<qlonglong>(a.authType)},
        {kVideo, QVariant::fromValue<qlonglong>(a.videoQuality)},
        {kAudio, QVariant::fromValue<qlonglong>(a.audioQuality)},
        {kShare, a.shareLink},
        {kFrameInterval, a.keyframeInterval},
    };
}

LiveStreamAccount LiveStreamAccount::LSAccountFromDict(const QVariantMap& d, SecretStore& secrets) {
    LiveStreamAccount a(d.value(kName).toString());
    a.type = UserDefaults::coerceInteger(d.value(kType));
    a.setStreamLink(d.value(kLink).toString());
    a.username = d.value(kUser).toString();
    a.authType = static_cast<int32_t>(UserDefaults::coerceInteger(d.value(kAuth)));
    a.videoQuality = std::max<int64_t>(0, UserDefaults::coerceInteger(d.value(kVideo)));
    a.audioQuality = std::max<int64_t>(0, UserDefaults::coerceInteger(d.value(kAudio)));
    a.shareLink = d.value(kShare).toString();
    // A missing or non-positive factor would make every frame a key frame.
    const double factor = UserDefaults::coerceDouble(d.value(kFrameInterval));
    a.keyframeInterval = factor > 0 ? factor : 1.0;
    // A clear-text value from an older list is still honoured.
    const QString clearKey = d.value(kStreamKey).toString();
    const QString clearPassword = d.value(kPassword).toString();
    a.key = !clearKey.isEmpty() ? clearKey : secrets.value(secretName(kStreamKey, a.name)).value_or(QString());
    a.password = !clearPassword.isEmpty() ? clearPassword : secrets.value(secretName(kPassword, a.name)).value_or(QString());
    return a;
}

bool LiveStreamAccount::addToLiveStreamAccounts(UserDefaults& defaults, SecretStore& secrets) const {
    QVariantList list = defaults.arrayForKey(kAccountsKey);
    const QVariantMap entry = DictFromLSAccount(*this, secrets);
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].toMap().value(kName).toString() == name) {
            list[i] = entry;
            defaults.setObject(kAccountsKey, list);
            defaults.setInteger(kSelectedKey, i);
            return true;
        }
    }
    list.append(entry);
    defaults.setObject(kAccountsKey, list);
    defaults.setInteger(kSelectedKey, list.size() - 1);
    return false;
}

LiveStreamAccount LiveStreamAccount::selectedAccount(UserDefaults& defaults, SecretStore& secrets) {
    const QVariantList list = defaults.arrayForKey(kAccountsKey);
    if (list.isEmpty()) {
        LiveStreamAccount account("Default");
        account.addToLiveStreamAccounts(defaults, secrets);
        return account;
    }
    int64_t index = defaults.integerForKey(kSelectedKey);
    if (index < 0 || index >= list.size()) {
        index = 0;
        defaults.setInteger(kSelectedKey, 0);
    }
    return LSAccountFromDict(list[static_cast<int>(index)].toMap(), secrets);
}
