#pragma once
#include <QString>
#include <QVariantMap>
#include <cstdint>

class UserDefaults;
class SecretStore;

enum class LiveStreamServiceType : int { YouTubeAPI = 0, YouTubeStreamNow = 1, Periscope = 2, Twitch = 3, Facebook = 4, Other = 5 };
enum class LiveStreamAuthType : int { None = 0, Limelight = 1, Periscope = 2, RtmpAdobe = 3, AkamaiAdobe = 4 };

// One live-stream destination, and the keeper of the stored account list.
// The stream key and the password live in the SecretStore, one item per
// account name; the list's entries keep those two fields empty.
class LiveStreamAccount {
public:
    static constexpr const char* kAccountsKey = "LSAccounts";
    static constexpr const char* kSelectedKey = "LSSelectedServiceKey";
    static QString defaultStreamLink();

    LiveStreamAccount() : LiveStreamAccount(QString()) {}
    explicit LiveStreamAccount(const QString& name);  // initWithName:

    QString name;
    int64_t type = 0;
    QString key;
    QString username;
    QString password;
    int32_t authType = 0;
    QString shareLink;
    int64_t videoQuality = 9;
    int64_t audioQuality = 3;
    double keyframeInterval = 1.0;

    QString streamLink() const;
    void setStreamLink(const QString& link);  // empty keeps the old link; always ends in "/"
    QString streamUrlString() const { return streamLink() + key; }

    static QString serviceTypeName(int64_t type);
    static QString authTypeName(int64_t type);

    // The persisted form; secrets go to / come from the store.
    static QVariantMap DictFromLSAccount(const LiveStreamAccount& account, SecretStore& secrets);
    static LiveStreamAccount LSAccountFromDict(const QVariantMap& dict, SecretStore& secrets);

    // Writes the account into the list (replacing one of the same name) and selects it.
    // True when an entry was replaced.
    bool addToLiveStreamAccounts(UserDefaults& defaults, SecretStore& secrets) const;
    // The selected account; never fails: an empty list gets a "Default" account,
    // an index outside the list is reset to 0 and written back.
    static LiveStreamAccount selectedAccount(UserDefaults& defaults, SecretStore& secrets);

private:
    QString m_streamLink;
};
