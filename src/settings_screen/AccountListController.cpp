#include "settings_screen/AccountListController.h"

#include "app/AccountText.h"
#include "app/ElidedText.h"
#include "app/LiveStreamAccount.h"
#include "app/Settings.h"
#include "app/StoredText.h"
#include "platform/NotificationCenter.h"
#include "platform/SecretStore.h"
#include "platform/StoreFollowing.h"
#include "platform/UserDefaults.h"

#include <QDir>

namespace {
using A = LiveStreamAccount;
constexpr int64_t kYouTubeApi = 0;
constexpr int64_t kFacebook = 4;
constexpr int64_t kOther = 5;

QString text(const QVariantMap& pane, const char* key) {
    return pane.value(QString::fromLatin1(key)).toString();
}

std::optional<int> indexOfIdentifier(const QVariantList& list, const QString& identifier) {
    for (qsizetype i = 0; i < list.size(); ++i)
        if (!identifier.isEmpty() && text(list.at(i).toMap(), A::kIdentifierKey) == identifier) return static_cast<int>(i);
    return std::nullopt;
}
}  // namespace

AccountListController::AccountListController(UserDefaults& defaults, SecretStore& secrets, Settings& settings,
                                             QObject* parent)
    : QObject(parent), m_defaults(defaults), m_secrets(secrets), m_settings(settings) {
    NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(A::kAccountsDidChangeNotification), this,
                                                    [this](const Notification&) { followStoreLater(); });
}

void AccountListController::followStoreLater() {
    // Posted from inside a write (the selection and secrets may come next), perhaps on another thread.
    QMetaObject::invokeMethod(this, [this] {
        if (std::exchange(m_followPending, true)) return;
        QMetaObject::invokeMethod(this, [this] {
            m_followPending = false;
            followStore();
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

std::optional<QVariantMap> AccountListController::storedPane() const {
    if (!m_paneAccount) return std::nullopt;
    const QVariantList list = m_defaults.arrayForKey(A::kAccountsKey);
    const std::optional<int> index = indexOfIdentifier(list, *m_paneAccount);
    if (!index) return std::nullopt;
    QVariantMap pane = list.at(*index).toMap();
    // The pane shows the account's secrets (masked); the list never holds them.
    const auto account = A::storedAccountNamed(text(pane, A::kNameKey), m_defaults, m_secrets);
    pane.insert(A::kStreamKeyKey, account ? account->key : QString());
    pane.insert(A::kPasswordKey, account ? account->password : QString());
    return pane;
}

void AccountListController::followStore() {
    if (m_pane) {
        if (const std::optional<QVariantMap> stored = storedPane()) {
            StoreFollowing::followFields(*m_pane, m_opened, *stored);
            m_nameIsSet = !text(*m_pane, A::kNameKey).isEmpty();
        }
        // A name the pane chose itself stays free of the names the list took meanwhile.
        if (!m_nameIsSet) m_pane->insert(A::kNameKey, A::freeName(A::serviceTypeName(paneType()), otherNames()));
        // The list's selection decides what the pane hides too.
        m_hidden = hiddenKeysForType(paneType(), A::selectedAcountType(m_defaults, m_secrets));
    }
    emit accountsChanged();
    emit paneChanged();
}

QList<AccountListController::Row> AccountListController::rows() const {
    QList<Row> rows;
    for (const QVariant& item : A::liveStreamAccounts(m_defaults, m_secrets)) {
        const QVariantMap entry = item.toMap();
        rows << Row{text(entry, A::kNameKey),
                    A::serviceTypeName(UserDefaults::coerceInteger(entry.value(A::kServiceTypeKey))),
                    text(entry, A::kIdentifierKey)};
    }
    return rows;
}

QStringList AccountListController::selectionTitles() const {
    QStringList titles;
    for (const Row& row : rows()) titles << row.name;
    return titles;
}

QVariantList AccountListController::selectionValues() const {
    QVariantList values;
    for (qsizetype i = 0; i < rows().size(); ++i) values << QVariant::fromValue<qlonglong>(i);
    return values;
}

QSet<QString> AccountListController::hiddenKeysForType(int64_t type, int64_t selectedAccountType) {
    QSet<QString> hidden;
    // Only "Other" accounts take RTMP credentials.
    if (type != kOther) hidden += QSet<QString>{"LSAuthenticationGroupKey", A::kUsernameKey, A::kPasswordKey, A::kAuthenticationTypeKey};
    // The video platform's accounts get their link and key from the platform.
    if (type == kYouTubeApi) hidden += QSet<QString>{"LSStreamLinkGroupKey", A::kStreamLinkKey, "LSStreamGroupKey", A::kStreamKeyKey};
    if (selectedAccountType != kFacebook) hidden += QSet<QString>{"LSFacebookKey", "LSFacebookStepsKey"};
    return hidden;
}

int64_t AccountListController::paneType() const {
    return m_pane ? UserDefaults::coerceInteger(m_pane->value(A::kServiceTypeKey)) : 0;
}

QStringList AccountListController::otherNames() const {
    QStringList names;
    for (const Row& row : rows())
        if (!m_paneAccount || row.identifier != *m_paneAccount) names << row.name;
    return names;
}

bool AccountListController::paneNameIsTaken() const {
    return m_pane && A::nameIsTaken(text(*m_pane, A::kNameKey), otherNames());
}

AccountListController::Problem AccountListController::paneProblem() const {
    if (paneNameIsTaken())
        return {tr(kNameTakenTitle), tr(kNameTakenMessage).arg(ElidedText::inMessage(text(*m_pane, A::kNameKey)))};
    return {tr(kIncompleteTitle), tr(kIncompleteMessage)};
}

QString AccountListController::keyStorageText() const {
    // A key the keyring did not take stays in the clear in its entry.
    bool inTheClear = false;
    for (const QVariant& item : m_defaults.arrayForKey(A::kAccountsKey)) {
        const QVariantMap entry = item.toMap();
        inTheClear = inTheClear || !text(entry, A::kStreamKeyKey).isEmpty() || !text(entry, A::kPasswordKey).isEmpty();
    }
    if (!inTheClear && m_secrets.checkPersistent()) return tr(kKeyringText);
    return tr(kSettingsFileText).arg(QDir::toNativeSeparators(m_defaults.filePath()));
}

void AccountListController::openPane(std::optional<int> index) {
    const QVariantList list = A::liveStreamAccounts(m_defaults, m_secrets);
    const bool inList = index && *index >= 0 && *index < list.size();
    openAccountPane(inList ? text(list.at(*index).toMap(), A::kIdentifierKey) : QString());
}

void AccountListController::openAccountPane(const QString& identifier) {
    const QVariantList list = A::liveStreamAccounts(m_defaults, m_secrets);
    const std::optional<int> index = indexOfIdentifier(list, identifier);
    m_paneAccount.reset();
    QVariantMap pane;
    if (index) {
        m_paneAccount = identifier;
        // Read without writing: opening a pane changes nothing stored.
        pane = storedPane().value_or(QVariantMap());
    } else {
        const LiveStreamAccount current = m_settings.liveStreamAccount();
        // Its own from the start: the keyring items of its key and password are named by it.
        pane.insert(A::kIdentifierKey, A::newIdentifier());
        pane.insert(A::kNameKey, QString());
        pane.insert(A::kServiceTypeKey, QVariant::fromValue<qlonglong>(kOther));
        pane.insert(A::kStreamLinkKey, QString());
        pane.insert(A::kStreamKeyKey, QString());
        pane.insert(A::kVideoQualityKey, QVariant::fromValue<qlonglong>(current.videoQuality));
        pane.insert(A::kAudioQualityKey, QVariant::fromValue<qlonglong>(current.audioQuality));
        pane.insert(A::kAuthenticationTypeKey, QVariant::fromValue<qlonglong>(0));
        pane.insert(A::kFrameIntervalKey, current.keyframeInterval);
    }
    m_pane = pane;
    m_opened = pane;
    m_needsPrefill = false;
    m_nameIsSet = !text(pane, A::kNameKey).isEmpty();
    if (!m_nameIsSet) m_pane->insert(A::kNameKey, A::freeName(A::serviceTypeName(paneType()), otherNames()));
    m_hidden = hiddenKeysForType(paneType(), A::selectedAcountType(m_defaults, m_secrets));
    emit paneChanged();
}

bool AccountListController::isAccountText(const QString& key) const {
    return key == A::kNameKey || key == A::kStreamLinkKey || key == A::kStreamKeyKey || key == A::kUsernameKey ||
           key == A::kPasswordKey;
}

QVariant AccountListController::value(const QString& key) const {
    return m_pane ? m_pane->value(key) : QVariant();
}

void AccountListController::remember(const char* settingKey, const QString& value) {
    // Keyed by the pane's own type: the stored selection may be another service.
    const QString type = QString::number(paneType());
    if (QLatin1String(settingKey) == QLatin1String(Settings::kLiveStreamKeysKey)) {
        m_settings.mutableLiveStreamKeys().insert(type, value);
        m_settings.saveLiveStreamKeys();
    } else {
        m_settings.mutableLiveStreamLinks().insert(type, value);
        m_defaults.setObject(Settings::kLiveStreamLinksKey, m_settings.liveStreamLinks());
    }
}

void AccountListController::userChanged(const QString& key, const QVariant& typed) {
    if (!m_pane) return;
    // The account's texts keep what its link carries back: the characters the
    // rule allows, up to the cap; a text already past the cap is never cut.
    // The field then shows what was kept.
    const QVariant value =
        isAccountText(key) ? QVariant(StoredText::edited(m_pane->value(key).toString(),
                                                         AccountText::allowedPart(typed.toString()),
                                                         StoredText::kAccountText))
                           : typed;
    m_pane->insert(key, value);
    if (key == A::kNameKey) {
        m_nameIsSet = !value.toString().isEmpty();
    } else if (key == A::kServiceTypeKey) {
        const int64_t type = std::clamp<int64_t>(UserDefaults::coerceInteger(value), 0, kOther);
        m_pane->insert(key, QVariant::fromValue<qlonglong>(type));
        m_needsPrefill = true;
        m_hidden = hiddenKeysForType(type, A::selectedAcountType(m_defaults, m_secrets));
    } else if (key == A::kStreamLinkKey) {
        remember(Settings::kLiveStreamLinksKey, value.toString());
    } else if (key == A::kStreamKeyKey) {
        remember(Settings::kLiveStreamKeysKey, value.toString());
    }
    emit paneChanged();
}

void AccountListController::prefill() {
    const int64_t type = paneType();
    const QString id = QString::number(type);
    if (!m_settings.liveStreamLinks().contains(id)) remember(Settings::kLiveStreamLinksKey, QString());
    if (!m_settings.liveStreamKeys().contains(id)) remember(Settings::kLiveStreamKeysKey, QString());
    if (!m_nameIsSet) m_pane->insert(A::kNameKey, A::freeName(A::serviceTypeName(type), otherNames()));
    m_pane->insert(A::kStreamLinkKey, m_settings.liveStreamLinks().value(id).toString());
    m_pane->insert(A::kStreamKeyKey, m_settings.liveStreamKeys().value(id).toString());
    const LiveStreamAccount& current = m_settings.liveStreamAccount();
    m_pane->insert(A::kVideoQualityKey, QVariant::fromValue<qlonglong>(current.videoQuality));
    m_pane->insert(A::kAudioQualityKey, QVariant::fromValue<qlonglong>(current.audioQuality));
    const bool fixedInterval = type == 0 || type == 1 || type == 3 || type == 4;
    m_pane->insert(A::kFrameIntervalKey, fixedInterval ? 2.0 : current.keyframeInterval);
}

bool AccountListController::mayClosePane() {
    if (!m_pane) return true;
    if (std::exchange(m_needsPrefill, false)) {
        prefill();
        emit paneChanged();
    }
    if (A::comparableName(text(*m_pane, A::kNameKey)).isEmpty() || paneNameIsTaken()) return false;
    if (paneType() == kYouTubeApi) return true;
    return !text(*m_pane, A::kStreamKeyKey).isEmpty() && !text(*m_pane, A::kStreamLinkKey).isEmpty();
}

void AccountListController::tidy() {
    // A name the user changed is stored in the spelling names are compared in,
    // which can be longer than the one typed; one left alone stays as it was.
    const QString name = text(*m_pane, A::kNameKey);
    if (name != text(m_opened, A::kNameKey))
        m_pane->insert(A::kNameKey, StoredText::capped(A::comparableName(name), StoredText::kAccountText));
    const int64_t type = paneType();
    // Credentials belong to "Other" accounts only: the user's change of type drops them.
    if (type != kOther && StoreFollowing::changed(m_pane->value(A::kServiceTypeKey), m_opened.value(A::kServiceTypeKey))) {
        m_pane->insert(A::kUsernameKey, QString());
        m_pane->insert(A::kPasswordKey, QString());
        m_pane->insert(A::kAuthenticationTypeKey, QVariant::fromValue<qlonglong>(0));
    }
    if (type == kYouTubeApi) return;
    if (text(*m_pane, A::kStreamLinkKey) == text(m_opened, A::kStreamLinkKey)) return;
    const QString link = text(*m_pane, A::kStreamLinkKey).trimmed();
    m_pane->insert(A::kStreamLinkKey, !link.isEmpty() && !link.endsWith('/') ? link + '/' : link);
}

bool AccountListController::closePane() {
    if (!m_pane) return true;
    if (!mayClosePane()) return false;
    tidy();
    const QVariantMap selectedBefore = selectedEntry();
    QVariantList list = A::liveStreamAccounts(m_defaults, m_secrets);
    // The account wherever it is now, as stored now, with only the user's changes over it.
    const std::optional<QVariantMap> stored = storedPane();
    const std::optional<int> index = m_paneAccount ? indexOfIdentifier(list, *m_paneAccount) : std::nullopt;
    const QVariantMap written = stored ? StoreFollowing::withChangedFields(*stored, *m_pane, m_opened) : *m_pane;
    if (stored && index) list[*index] = written;
    // An account removed meanwhile comes back only with what the user typed in its pane.
    else if (!m_paneAccount || StoreFollowing::changed(*m_pane, m_opened)) list << written;
    // The list moves the typed key and password into the SecretStore.
    A::setLiveStreamAccounts(list, m_defaults, m_secrets);
    // The pane showed the stored key and password, so an empty one was cleared
    // by the user (or by the tidy-up): the old secret must not live on.
    const QString identifier = A::identifierOfAccountNamed(text(written, A::kNameKey), m_defaults);
    if (!identifier.isEmpty() && text(written, A::kStreamKeyKey).isEmpty()) m_secrets.remove(A::streamKeySecretName(identifier));
    if (!identifier.isEmpty() && text(written, A::kPasswordKey).isEmpty()) m_secrets.remove(A::passwordSecretName(identifier));
    m_pane.reset();
    m_paneAccount.reset();
    listChanged(selectedBefore);
    return true;
}

void AccountListController::discardPane() {
    m_pane.reset();
    m_paneAccount.reset();
    m_needsPrefill = false;
    emit paneChanged();
}

void AccountListController::removeAccount(int index) {
    const QVariantList list = A::liveStreamAccounts(m_defaults, m_secrets);
    if (index < 0 || index >= list.size()) return;
    removeAccountWithIdentifier(text(list.at(index).toMap(), A::kIdentifierKey));
}

void AccountListController::removeAccountWithIdentifier(const QString& identifier) {
    const QVariantList list = A::liveStreamAccounts(m_defaults, m_secrets);
    const std::optional<int> index = indexOfIdentifier(list, identifier);
    if (!index) return;
    const QVariantMap selectedBefore = selectedEntry();
    A::removeLiveStreamAccount(text(list.at(*index).toMap(), A::kNameKey), m_defaults, m_secrets);
    listChanged(selectedBefore);
}

QVariantMap AccountListController::selectedEntry() const {
    const QVariantList list = A::liveStreamAccounts(m_defaults, m_secrets);
    const int64_t selected = m_defaults.integerForKey(A::kSelectedKey);
    return selected >= 0 && selected < list.size() ? list.at(static_cast<qsizetype>(selected)).toMap() : QVariantMap();
}

void AccountListController::listChanged(const QVariantMap& selectedBefore) {
    // A selection that fell outside the list goes back to the first account.
    const int64_t selected = m_defaults.integerForKey(A::kSelectedKey);
    const qsizetype count = A::liveStreamAccounts(m_defaults, m_secrets).size();
    if (selected < 0 || selected >= count) m_defaults.setInteger(A::kSelectedKey, 0);
    emit accountsChanged();
    // Another account at the selection, or the same one renamed or edited.
    if (selectedEntry() != selectedBefore) emit selectedAccountChanged();
    emit paneChanged();
}
