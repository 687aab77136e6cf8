#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <cstdint>
#include <optional>

class UserDefaults;
class SecretStore;

enum class LiveStreamServiceType : int { YouTubeAPI = 0, YouTubeStreamNow = 1, Periscope = 2, Twitch = 3, Facebook = 4, Other = 5 };
enum class LiveStreamAuthType : int { None = 0, Limelight = 1, Periscope = 2, RtmpAdobe = 3, AkamaiAdobe = 4 };

// One live-stream destination, and the keeper of the stored account list.
//
// The list lives in user defaults under "LSAccounts", the selected index under
// "LSSelectedServiceKey". No two entries share a name, and each has an
// identifier of its own ("LSAccountIdentifierKey") that a rename keeps. The
// stream key and the password live in the SecretStore, one item each named by
// that identifier; the list's entries keep "LSStreamKey" and "LSPasswordKey"
// empty. Without a keyring that keeps them past this run, the entry holds them
// instead, so they are not lost at quit. Every operation that reads the list
// first gives each entry its identifier and a free name (AccountListIdentity)
// and moves any clear-text value an entry still holds into a store that keeps
// it for good.
class LiveStreamAccount {
public:
    static constexpr const char* kAccountsKey = "LSAccounts";
    static constexpr const char* kSelectedKey = "LSSelectedServiceKey";
    // Set with every list this version stores. A list without it was stored by
    // an older version, whose link reader kept a server's letters beyond ASCII
    // percent-encoded: they are written as letters again, once.
    static constexpr const char* kServersAsSharedKey = "LSStreamLinksAsSharedKey";
    // The partner basketball edition's stream quality, written by setVideoQuality().
    static constexpr const char* kArvenzaVideoQualityKey = "SettingsArvenzaVideoQualityKey";
    // Posted on NotificationCenter::defaultCenter() after every write of the
    // list, on the writing thread; secrets and the selection may follow within
    // the same call, so observers read the list on a later turn.
    static constexpr const char* kAccountsDidChangeNotification = "LiveStreamAccountsDidChangeNotification";

    // Keys of one entry of the list.
    static constexpr const char* kNameKey = "LSAccountNameKey";
    static constexpr const char* kServiceTypeKey = "LSServiceTypeKey";
    static constexpr const char* kStreamLinkKey = "LSStreamLinkKey";
    static constexpr const char* kStreamKeyKey = "LSStreamKey";
    static constexpr const char* kUsernameKey = "LSUsernameKey";
    static constexpr const char* kPasswordKey = "LSPasswordKey";
    static constexpr const char* kAuthenticationTypeKey = "LSAuthenticationTypeKey";
    static constexpr const char* kVideoQualityKey = "LSVideoQualityKey";
    static constexpr const char* kAudioQualityKey = "LSAudioQualityKey";
    static constexpr const char* kSharableLinkKey = "LSSharableLinkKey";
    static constexpr const char* kFrameIntervalKey = "LSFrameIntervalKey";
    static constexpr const char* kIdentifierKey = "LSAccountIdentifierKey";

    // Title and toasts of createAccountFromRtmpLink().
    static constexpr const char* kRtmpLinkErrorTitle = "Cannot Add Live Stream Account";
    static constexpr const char* kRtmpSchemeMessage = "URL does not begin with 'rtmp://' or 'rtmps://'";
    static constexpr const char* kRtmpHostOrPathMessage = "Link URL does not contain a valid host or path.";
    static constexpr const char* kRtmpComponentsMessage = "Link URL does not contain the correct number of components";
    static constexpr double kRtmpLinkToastSeconds = 10.0;

    // The link a new account starts with (the video platform's ingest server).
    static QString defaultStreamLink();
    // Names of the store's items holding an account's stream key and password,
    // by the account's identifier.
    static QString streamKeySecretName(const QString& identifier);
    static QString passwordSecretName(const QString& identifier);
    static QString newIdentifier();
    // `wanted` when no name in `taken` is that; else the first free of
    // "wanted 2", "wanted 3", ... (a second Twitch account is "Twitch 2").
    static QString freeName(const QString& wanted, const QStringList& taken);
    // Names that only look alike are one name: compared without the blanks
    // around them, with every run of spaces of any kind as one plain space and
    // in one Unicode spelling (NFC), so "Club " is "Club", "Club\u00a0TV" is
    // "Club TV" and a "Café" typed with a combining accent is the other "Café".
    static QString comparableName(const QString& name);
    static bool nameIsTaken(const QString& name, const QStringList& taken);

    LiveStreamAccount() : LiveStreamAccount(QString()) {}
    explicit LiveStreamAccount(const QString& name);  // initWithName:

    QString name;
    // Names the account's keyring items; given when the account is first
    // stored, kept through renames, never shared with another account.
    QString identifier;
    int64_t type = 0;  // LiveStreamServiceType
    QString key;       // stream key: the last part of the publish URL
    QString username;  // RTMP credentials, used only when both are non-empty
    QString password;
    int32_t authType = 0;  // LiveStreamAuthType
    QString shareLink;
    int64_t videoQuality = 9;       // TQLiveVideoQuality
    int64_t audioQuality = 3;       // TQLiveAudioQuality
    double keyframeInterval = 1.0;  // factor on the 2-second key-frame interval

    // Never empty and always ends in "/": an empty link leaves the old one.
    QString streamLink() const;
    void setStreamLink(const QString& link);
    // The publish URL: the link immediately followed by the key.
    QString streamUrlString() const { return streamLink() + key; }

    // Sets videoQuality and writes it under kArvenzaVideoQualityKey.
    void setVideoQuality(int64_t quality, UserDefaults& defaults);
    // Sets videoQuality and rewrites this account's entry (see updateLiveStreamAccount).
    bool updateVideoQuality(int64_t quality, UserDefaults& defaults, SecretStore& secrets);

    static QString serviceTypeName(int64_t type);
    static QString authTypeName(int64_t type);

    // The persisted form. Writing stores the key and the password in the
    // secret store under the account's identifier (a new one when it has
    // none; an empty value removes its item) and leaves both empty in the
    // entry when the store keeps them for good, else in the entry; reading
    // takes them from the entry when it holds them in the clear, else from the
    // store. Reading goes through setVideoQuality().
    static QVariantMap DictFromLSAccount(const LiveStreamAccount& account, SecretStore& secrets);
    static LiveStreamAccount LSAccountFromDict(const QVariantMap& dict, UserDefaults& defaults, SecretStore& secrets);

    // Writes the account into the list and selects it: replaces the entry of
    // the same name, keeping that entry's identifier (true), or appends (false).
    bool addToLiveStreamAccounts(UserDefaults& defaults, SecretStore& secrets) const;
    // Replaces the entry of the same name, leaving the selection; false (and
    // nothing written) when no entry has the name.
    bool updateLiveStreamAccount(UserDefaults& defaults, SecretStore& secrets) const;
    // Index of the first entry with this name (compared as comparableName()).
    static std::optional<int64_t> indexOfAccountMatchingName(const QString& name, const UserDefaults& defaults);
    // The identifier of the entry with this name; empty when there is none.
    static QString identifierOfAccountNamed(const QString& name, const UserDefaults& defaults);
    // The stored account of this name, read without writing anything (a
    // question may show it before the user agreed to any change).
    static std::optional<LiveStreamAccount> storedAccountNamed(const QString& name, const UserDefaults& defaults,
                                                               SecretStore& secrets);
    // The same by the account's identifier, which a rename or a link's update keeps.
    static std::optional<LiveStreamAccount> storedAccountWithIdentifier(const QString& identifier,
                                                                        const UserDefaults& defaults, SecretStore& secrets);

    // The selected account; never fails: an empty list gets a "Default"
    // account, an index outside the list is reset to 0 and written back.
    static LiveStreamAccount selectedAccount(UserDefaults& defaults, SecretStore& secrets);
    static QString selectedAcountName(UserDefaults& defaults, SecretStore& secrets);
    static int64_t selectedAcountType(UserDefaults& defaults, SecretStore& secrets);

    // An "Other" account from a pasted "rtmp[s]://[user:password@]host/application/key"
    // link, or nothing (with a toast saying why, unless the text is empty).
    // Credentials in the link become the account's, never part of its stored link.
    static std::optional<LiveStreamAccount> createAccountFromRtmpLink(const QString& text);

    // The stored list, each entry with its identifier and a free name;
    // clear-text secrets left in it move into the store first.
    static QVariantList liveStreamAccounts(UserDefaults& defaults, SecretStore& secrets);
    // Stores a whole edited list (the settings screen's account list). Entries
    // are told apart by their identifiers (a new one for an entry without).
    // Values typed into an entry's "LSStreamKey" / "LSPasswordKey" move into
    // the store; an entry that holds none keeps what the store has. Accounts
    // that left the list lose their secrets. A name an earlier entry has is
    // made free ("Twitch 2"). The selected account stays selected; when it is
    // gone, the first one is.
    static void setLiveStreamAccounts(const QVariantList& list, UserDefaults& defaults, SecretStore& secrets);
    // Removes the entry with this name and its secrets; the selection stays on
    // the same account, or moves to the first one when it was the removed one.
    static bool removeLiveStreamAccount(const QString& name, UserDefaults& defaults, SecretStore& secrets);
    // Renames an entry; its secrets stay with its identifier. False when no
    // entry has `from`, or another entry already has `to`.
    static bool renameLiveStreamAccount(const QString& from, const QString& to, UserDefaults& defaults,
                                        SecretStore& secrets);

private:
    // An entry as stored, secrets included; writes nothing.
    static LiveStreamAccount fromEntry(const QVariantMap& dict, SecretStore& secrets);

    QString m_streamLink;
};
