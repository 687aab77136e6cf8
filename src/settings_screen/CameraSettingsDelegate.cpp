/*
 * Drives the camera's settings page from the values stored in UserDefaults.
 * settingsGetHiddenKeysSet() works out which entries show, from those values and from whether
 * something records or streams. appSettingDidChange() reacts to each stored change with
 * corrections (4K against format and HEVC support, zoom limits) and derived values (bit rate, file
 * size, service type), then reloads the page. Buttons run the optional Screen callbacks. On close
 * the settings are reloaded and, when applyClosedSettings reports a changed output, a frame-rate
 * question may be asked; observers of the account list and the selection keep it matching the
 * store, and each question's AlertCloser turns a stale answer into a no-op.
 */
#include "settings_screen/CameraSettingsDelegate.h"

#include "app/AppDelegate.h"
#include "app/LiveStreamAccount.h"
#include "app/Settings.h"
#include "app/SettingsSnapshot.h"
#include "app/TQAlert.h"
#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "settings_screen/AccountListController.h"
#include "settings_screen/SettingsScreenController.h"

#include <QHash>
#include <QPointer>
#include <algorithm>

namespace {
constexpr double kCorrectionToastSeconds = 20;
constexpr int64_t k4K = 2;
constexpr int64_t kMostCompatible = 1;
const QString kResolutionKey = QStringLiteral("SettingsVideoResolutionKey");

// The returned text is also how followFrameRateQuestion() tells whether an open question still
// asks the same thing, so any change to its wording or numbers makes the question be asked again.
QString frameRateQuestion(int cameraRate, int liveRate) {
    return QStringLiteral("The Video Camera framerate (%1fps) does not match the Live Stream framerate (%2fps).\n\n"
                          "Pick the framerate to use: ")
        .arg(QString::number(cameraRate), QString::number(liveRate));
}
const QString kFormatKey = QStringLiteral("SettingsVideoFormatKey");

// Keys whose change only shows or hides other entries.
const QSet<QString>& keysThatRefreshHidden() {
    // appSettingDidChange() checks this set before every other branch, so a key listed here only
    // refreshes the hidden entries and gets none of the later handling.
    static const QSet<QString> keys{"SettingsLiveStreamIsOnKey", "SettingsLiveStreamUseSeparateUX",
                                    "SettingsHighlightsModeKey", "SettingsPromptForDurationIsOnKey",
                                    "SettingsShowScoreboardKey", "SettingsShowZoomIndicatorKey"};
    return keys;
}

// Resolutions 3 and 4 record at 60 fps and stream presets 15 and 16 stream at 60 fps; every other
// value counts as 30. Example: resolution 3 with preset 9 gives 60 against 30, so the rates
// differ.
int cameraRateOf(int64_t resolution) { return resolution == 3 || resolution == 4 ? 60 : 30; }
int streamRateOf(int64_t quality) { return quality == 15 || quality == 16 ? 60 : 30; }
}  // namespace

CameraSettingsDelegate::CameraSettingsDelegate(UserDefaults& defaults, Settings& settings,
                                               AccountListController& accounts, Screen screen)
    : m_defaults(defaults), m_settings(settings), m_accounts(accounts), m_screen(std::move(screen)) {}

// Built from scratch on each call, so an entry reappears as soon as no condition hides it. The
// testing keys are hidden in every state.
QSet<QString> CameraSettingsDelegate::settingsGetHiddenKeysSet() const {
    const UserDefaults& d = m_defaults;
    QSet<QString> hidden;
    // With customizing off, all four video entries hide; with it on, only the format hides, and
    // only when the video format type is 2.
    if (!d.boolForKey("SettingsVideoCustomizeKey"))
        hidden += QSet<QString>{kResolutionKey, kFormatKey, "SettingsVideoBitRateKey", "SettingsVideoSizeKey"};
    else if (static_cast<int>(m_settings.videoFormatType()) == 2)
        hidden += QSet<QString>{kFormatKey};
    if (d.integerForKey("SettingsHighlightsModeKey") == 0)
        hidden += QSet<QString>{"SettingsPromptForDurationIsOnKey", "SettingsHighlightsDurationKey", "SettingsHighlightsAudioIsOnKey",
                   "SettingsHighlightsDuration2Key", "SettingsHighlightsDuration3Key", "SettingsHighlightsDuration4Key",
                   "SettingsHighlightsAlbumName"};
    else if (!d.boolForKey("SettingsPromptForDurationIsOnKey"))
        hidden += QSet<QString>{"SettingsHighlightsDuration2Key", "SettingsHighlightsDuration3Key", "SettingsHighlightsDuration4Key"};
    if (!d.boolForKey("SettingsShowScoreboardKey")) hidden += QSet<QString>{"EditScoreboardSettings"};
    if (!d.boolForKey("SettingsRecordingModeKey")) hidden += QSet<QString>{"SettingsRecordingModeOptionKey"};
    if (!d.boolForKey("SettingsLiveStreamIsOnKey")) hidden += QSet<QString>{"SettingsLiveStreamSetupKey"};
    const int64_t service = d.integerForKey("LSServiceTypeKey");
    // Service type 0 hides the stream link and key entries; every type other than 4 hides the
    // Facebook entries.
    if (service == 0) hidden += QSet<QString>{"LSStreamLinkGroupKey", "LSStreamLinkKey", "LSStreamGroupKey", "LSStreamKey"};
    if (service != 4) hidden += QSet<QString>{"LSFacebookKey", "LSFacebookStepsKey"};
    if (!d.boolForKey("SettingsLiveStreamSaveToDiskKey"))
        hidden += QSet<QString>{"SettingsLiveStreamUseSeparateUX", "SettingsLiveStreamSavingStateKey"};
    if (d.boolForKey("SettingsLiveStreamUseSeparateUX")) hidden += QSet<QString>{"SettingsLiveStreamSavingStateKey"};
    // An unset callback counts as nothing running, so the locked entries stay visible.
    if (m_screen.isRecordingOrStreaming && m_screen.isRecordingOrStreaming())
        hidden += QSet<QString>{"SettingsLiveStreamingGroupKey", "SettingsLiveStreamIsOnKey", "SettingsLiveStreamSetupKey",
                   "SettingsVideoOutputKey", "SettingsVideoCustomizeKey", kFormatKey, kResolutionKey,
                   "SettingsVideoBitRateKey", "SettingsVideoSizeKey", "SettingsStabilizationIsOnKey",
                   "SettingsRecordingModeKey", "SettingsRecordingModeOptionKey"};
    if (!d.boolForKey("SettingsShowZoomIndicatorKey"))
        hidden += QSet<QString>{"SettingsZoomFactor1Key", "SettingsZoomFactor2Key", "SettingsZoomFactor3Key",
                   "SettingsZoomFactor4Key", "SettingsZoomSpeedKey"};
    hidden += QSet<QString>{"EnableRegressionTestingKey", "RegressingTestingTimeKey", "TestingGroupKey"};
    return hidden;
}

// Looks up one row per resolution, clamped to 0–4; format 0 takes the first column and any other
// format the second. Example: resolution 2 with format 1 gives "65", and resolution 9 is clamped
// to row 4.
QString CameraSettingsDelegate::defaultBitRate(int64_t resolution, int64_t format) {
    struct Rates { const char* efficient; const char* compatible; };
    static constexpr Rates table[] = {{"8", "16"}, {"6", "10"}, {"40", "65"}, {"12", "24"}, {"9", "18"}};
    const auto& row = table[std::clamp<int64_t>(resolution, 0, 4)];
    return QString::fromLatin1(format == 0 ? row.efficient : row.compatible);
}

// 1 Mbit/s for a minute is 60 Mbit, which is 7.5 MB or 0.0075 GB, so multiplying by 60 gives GB
// per hour. Example: 0.5 Mbit/s gives 0.225, which is shown as "225.00 MB / hour".
QString CameraSettingsDelegate::videoSizeText(double megabitsPerSecond) {
    const double gigabytes = megabitsPerSecond * 0.0075 * 60;
    if (gigabytes < 1) return QStringLiteral("%1 MB / hour").arg(gigabytes * 1000, 0, 'f', 2);
    return QStringLiteral("%1 GB / hour").arg(gigabytes, 0, 'f', 2);
}

// Lists the locked parts in a fixed order, for example "AE/WB" when exposure and white balance are
// locked. When none is locked it shows "Auto Enabled".
QString CameraSettingsDelegate::autoLockSubtitle() const {
    QStringList on;
    if (m_defaults.boolForKey("SettingsCameraLockExposureKey")) on << "AE";
    if (m_defaults.boolForKey("SettingsCameraLockFocusKey")) on << "AF";
    if (m_defaults.boolForKey("SettingsCameraLockWhiteBalanceKey")) on << "WB";
    return on.isEmpty() ? QStringLiteral("Auto Enabled") : on.join('/');
}

// Clearing the flag here means only changes made during this opening reach applyClosedSettings.
void CameraSettingsDelegate::prepare(SettingsScreenController& screen) {
    m_selectedServiceDidChange = false;
    // The settings follow the store as it is written: what closing compares
    // is what they were as the screen opened.
    m_opened = SettingsSnapshot::of(m_settings);
    screen.setHiddenKeys(settingsGetHiddenKeysSet(), false);
    showRunningNotice(screen);
    screen.setSubtitle("SettingsAutoLockKey", autoLockSubtitle());
}

void CameraSettingsDelegate::refreshHidden(SettingsScreenController& screen) const {
    screen.setHiddenKeys(settingsGetHiddenKeysSet(), true);
    showRunningNotice(screen);
}

void CameraSettingsDelegate::showRunningNotice(SettingsScreenController& screen) const {
    // An unset callback counts as not running, so the notice is cleared.
    const bool running = m_screen.isRecordingOrStreaming && m_screen.isRecordingOrStreaming();
    screen.setNotice(running ? QString::fromLatin1(kAppliesFromNextNotice) : QString());
}

void CameraSettingsDelegate::storeDidChange(SettingsScreenController& screen) {
    refreshHidden(screen);
    screen.setSubtitle("SettingsAutoLockKey", autoLockSubtitle());
    screen.reloadValues();
}

// Writes the size text next to the rate, so the size entry always matches the bit rate just
// stored.
void CameraSettingsDelegate::setBitrate(int64_t format, int64_t resolution) {
    const QString rate = defaultBitRate(resolution, format);
    m_defaults.setString("SettingsVideoBitRateKey", rate);
    m_defaults.setString("SettingsVideoSizeKey", videoSizeText(rate.toDouble()));
}

// Corrects the resolution before the bit rate is derived, so the rate matches the pair that is
// actually stored. The format is written last.
void CameraSettingsDelegate::formatCheck(int64_t format) {
    int64_t resolution = m_defaults.integerForKey(kResolutionKey);
    if (resolution == k4K && format == kMostCompatible) {
        m_defaults.setInteger(kResolutionKey, 0);
        TQAlert::makeOkToast("4K video is not supported when using 'Most Compatible' format. Resolution has been "
                             "changed to 1080p at 30fps.",
                             "4K Video Not Supported", kCorrectionToastSeconds);
        resolution = 0;
    }
    setBitrate(format, resolution);
    m_defaults.setInteger(kFormatKey, format);
}

// Without HEVC, a 4K choice falls back to resolution 0. With HEVC and the Most Compatible format,
// the format is switched instead and the 4K resolution is kept.
void CameraSettingsDelegate::resolutionCheck(int64_t resolution) {
    int64_t format = m_defaults.integerForKey(kFormatKey);
    if (resolution == k4K && !m_settings.deviceSupportsHEVC()) {
        TQAlert::makeOkToast("4K video is not supported on this device. Resolution has been changed to 1080p at 30fps.",
                             "4K Video Not Supported", kCorrectionToastSeconds);
        resolution = 0;
    } else if (resolution == k4K && format == kMostCompatible) {
        m_defaults.setInteger(kFormatKey, 0);
        TQAlert::makeOkToast("4K video is not supported with 'Most Compatible' format. Format was changed to 'High "
                             "Efficiency'",
                             "Format Changed", kCorrectionToastSeconds);
        format = 0;
    }
    setBitrate(format, resolution);
    // Stores the corrected resolution only after the bit rate has been set for it.
    m_defaults.setInteger(kResolutionKey, resolution);
}

void CameraSettingsDelegate::appSettingDidChange(SettingsScreenController& screen, const QString& key,
                                                 const QVariant& value) {
    // Only the first matching branch runs; every branch ends with the page reloaded.
    if (keysThatRefreshHidden().contains(key)) {
        refreshHidden(screen);
    } else if (key == "SettingsLiveStreamSaveToDiskKey") {
        // The separate-UX value follows the save-to-disk value, on or off.
        m_defaults.setBool("SettingsLiveStreamUseSeparateUX", UserDefaults::coerceBool(value));
        refreshHidden(screen);
    } else if (key == "SettingsVideoCustomizeKey") {
        refreshHidden(screen);
        // When customizing is turned off, resolution 0 and its default bit rate are restored for
        // the current format.
        if (!UserDefaults::coerceBool(value)) {
            m_defaults.setInteger(kResolutionKey, 0);
            setBitrate(m_defaults.integerForKey(kFormatKey), 0);
        }
    } else if (key == "LSFacebookUserAgentKey") {
        replaceDefaultsUserAgent(value.toString());
    } else if (key == "SettingsVideoBitRateKey") {
        m_defaults.setString("SettingsVideoSizeKey", videoSizeText(UserDefaults::coerceDouble(value)));
    } else if (key == kFormatKey) {
        formatCheck(UserDefaults::coerceInteger(value));
    } else if (key == kResolutionKey) {
        resolutionCheck(UserDefaults::coerceInteger(value));
    } else if (key == "SettingsRecordingModeKey") {
        refreshHidden(screen);
        if (UserDefaults::coerceBool(value)) {
            // The alert answers later; the guard makes the answer do nothing when the page has
            // gone by then. Answering "turn on" keeps the stored true.
            QPointer<SettingsScreenController> guard(&screen);
            TQAlert::displayAltRecordingModeAlertWithButton([this, guard](bool turnOn) {
                if (turnOn || !guard) return;
                m_defaults.setBool("SettingsRecordingModeKey", false);
                refreshHidden(*guard);
                guard->reloadValues();
            });
        }
    } else if (key.startsWith("SettingsZoomFactor") && key.endsWith("Key")) {
        // Clamps the factor into [minimum, 10]. Example: 12 becomes 10, and 0.7 becomes 1.0
        // without an ultra-wide camera but stays 0.7 with one.
        const double minimum = Settings::ultraWideCameraIsSupported() ? 0.5 : 1.0;
        const double factor = UserDefaults::coerceDouble(value);
        if (factor > 10) m_defaults.setDouble(key, 10.0);
        else if (factor < minimum) m_defaults.setDouble(key, minimum);
    } else if (key == "SettingsCameraLockExposureKey" || key == "SettingsCameraLockFocusKey" ||
               key == "SettingsCameraLockWhiteBalanceKey") {
        screen.setSubtitle("SettingsAutoLockKey", autoLockSubtitle());
    } else if (key == LiveStreamAccount::kSelectedKey) {
        // The service type follows the chosen account's entry. An index outside the list leaves
        // the type as it was.
        m_selectedServiceDidChange = true;
        const QVariantList list = m_defaults.arrayForKey(LiveStreamAccount::kAccountsKey);
        const int64_t index = UserDefaults::coerceInteger(value);
        if (index >= 0 && index < list.size())
            m_defaults.setObject("LSServiceTypeKey",
                                 list.at(index).toMap().value(LiveStreamAccount::kServiceTypeKey));
        refreshHidden(screen);
        // The account is picked: back to the page the set-up was opened from.
        screen.goBack();
    }
    // Corrections above may have rewritten other entries.
    screen.reloadValues();
}

// The page screen is dropped so that its next opening uses the new agent.
void CameraSettingsDelegate::replaceDefaultsUserAgent(const QString& text) {
    m_defaults.registerDefaults({{QString::fromLatin1(AppDelegate::kUserAgentKey), text}});
    if (m_screen.dropWebPage) m_screen.dropWebPage();
}

void CameraSettingsDelegate::buttonTapped(SettingsScreenController&, const QString& key) {
    // Skips callbacks that are not set. Settings close before the scoreboard or help screen opens.
    auto run = [](const std::function<void()>& f) { if (f) f(); };
    if (key == "EditScoreboardSettings") {
        run(m_screen.closeSettings);
        run(m_screen.showEditScoreboardSettings);
    } else if (key == "SettingsDisplayHelpKey") {
        run(m_screen.closeSettings);
        run(m_screen.displayHelpScreen);
    } else if (key == "LSShareServiceKey") {
        run(m_screen.shareSelectedAccount);
    } else if (key == "LSFacebookResetAdvancedKey") {
        run(m_screen.refreshWebFlowTexts);
    } else if (key == "SettingsSupportMailKey") {
        run(m_screen.sendSupportMail);
    }
}

// Only the account selection has a list of choices, and it comes from the account list.
QStringList CameraSettingsDelegate::multiValueTitles(const QString& key) const {
    return key == LiveStreamAccount::kSelectedKey ? m_accounts.selectionTitles() : QStringList();
}

QVariantList CameraSettingsDelegate::multiValueValues(const QString& key) const {
    return key == LiveStreamAccount::kSelectedKey ? m_accounts.selectionValues() : QVariantList();
}

// For the format, the "Choice Not Supported" value is offered exactly when the device lacks HEVC,
// and the other values exactly when it has it. Example: an HEVC device with the unsupported value
// gives true != true, so the value is not offered.
bool CameraSettingsDelegate::offersChoice(const QString& key, const QVariant& value) const {
    if (key != kFormatKey) return true;
    const bool unsupported = UserDefaults::coerceInteger(value) == int64_t(VideoFormatType::ChoiceNotSupported);
    return unsupported != m_settings.deviceSupportsHEVC();
}

int64_t CameraSettingsDelegate::swapFramerateForCurrentVideoResolution(int64_t resolution) {
    switch (resolution) {
    case 4: return 1;
    case 3: return 0;
    case 1: return 4;
    default: return 3;
    }
}

int64_t CameraSettingsDelegate::swapFramerateForLiveStreamVideoQuality(int64_t quality) {
    switch (quality) {
    case 10: case 13: case 14: return 16;
    case 11: case 12: return 15;
    case 15: return 9;
    case 16: return 10;
    default: return 15;
    }
}

// A selection outside the list yields an empty identifier, which videoQualityOf() matches to no
// account.
QString CameraSettingsDelegate::selectedAccountIdentifier() const {
    const QVariantList list = m_defaults.arrayForKey(LiveStreamAccount::kAccountsKey);
    const int64_t index = m_defaults.integerForKey(LiveStreamAccount::kSelectedKey);
    if (index < 0 || index >= list.size()) return QString();
    return list.at(index).toMap().value(LiveStreamAccount::kIdentifierKey).toString();
}

// Uses the first entry with this identifier; an entry without a quality counts as preset 9. An
// empty identifier matches nothing.
std::optional<int64_t> CameraSettingsDelegate::videoQualityOf(const QString& identifier) const {
    for (const QVariant& item : m_defaults.arrayForKey(LiveStreamAccount::kAccountsKey)) {
        const QVariantMap entry = item.toMap();
        if (identifier.isEmpty() || entry.value(LiveStreamAccount::kIdentifierKey).toString() != identifier) continue;
        const QVariant quality = entry.value(LiveStreamAccount::kVideoQualityKey);
        return quality.isValid() ? UserDefaults::coerceInteger(quality) : 9;
    }
    return std::nullopt;
}

// Rewrites the whole list and posts only when an entry matched; with no match nothing is written
// or posted.
void CameraSettingsDelegate::setVideoQualityOf(const QString& identifier, int64_t quality) {
    QVariantList list = m_defaults.arrayForKey(LiveStreamAccount::kAccountsKey);
    for (QVariant& item : list) {
        QVariantMap entry = item.toMap();
        if (identifier.isEmpty() || entry.value(LiveStreamAccount::kIdentifierKey).toString() != identifier) continue;
        entry.insert(LiveStreamAccount::kVideoQualityKey, QVariant::fromValue<qlonglong>(quality));
        item = entry;
        m_defaults.setObject(LiveStreamAccount::kAccountsKey, list);
        // As after every write of the list: what shows an account (an open link's question, the pane) follows it.
        NotificationCenter::defaultCenter().post(QString::fromLatin1(LiveStreamAccount::kAccountsDidChangeNotification));
        return;
    }
}

// Loads the stored values into the settings object that the recording and the stream are built
// from.
void CameraSettingsDelegate::reload() {
    m_settings.setPreferences();
    if (m_screen.settingsReloaded) m_screen.settingsReloaded();
}

// Falls back to the current settings when prepare() did not record a snapshot. The reset keeps a
// later close from reusing this opening's snapshot.
void CameraSettingsDelegate::settingsViewControllerDidEnd(SettingsScreenController&) {
    const SettingsSnapshot before = m_opened ? *m_opened : SettingsSnapshot::of(m_settings);
    m_opened.reset();
    reload();
    // The frame-rate check runs only when the callback exists and reports a changed output.
    if (!m_screen.applyClosedSettings || !m_screen.applyClosedSettings(before, m_selectedServiceDidChange)) return;
    matchFrameRatesThenRebuild();
}

void CameraSettingsDelegate::matchFrameRatesThenRebuild() { askFrameRates(selectedAccountIdentifier()); }

// Any earlier question is closed first, so at most one is open. An account that left the list
// counts as preset 9, which is 30 fps.
void CameraSettingsDelegate::askFrameRates(const QString& account) {
    closeFrameRateQuestion();
    const int cameraRate = cameraRateOf(m_defaults.integerForKey(kResolutionKey));
    const int liveRate = streamRateOf(videoQualityOf(account).value_or(9));
    // With live streaming off or the rates equal, nothing is asked and the writer is rebuilt at
    // once.
    if (!m_settings.liveStreamEnabled() || cameraRate == liveRate) {
        if (m_screen.rebuildMovieWriter) m_screen.rebuildMovieWriter();
        return;
    }
    if (!m_followsAccounts) {
        // At once, not on a later turn: the list is whole when it is posted, and a question
        // asked again before a link's own message lets that message show over it.
        m_followsAccounts = std::make_unique<QObject>();
        NotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(LiveStreamAccount::kAccountsDidChangeNotification), m_followsAccounts.get(),
            [this](const Notification&) { followFrameRateQuestion(); });
        // A link selects the account it adds after the list is posted: the question follows the selection too.
        NotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(UserDefaults::kDidChangeNotification), m_followsAccounts.get(),
            [this](const Notification& n) {
                // Reacts only to this store's own change notices and only to the selected-account
                // key.
                if (n.object.value<quintptr>() == reinterpret_cast<quintptr>(&m_defaults) &&
                    n.userInfo.value(QStringLiteral("key")).toString() == QLatin1String(LiveStreamAccount::kSelectedKey))
                    followFrameRateQuestion();
            });
    }
    m_frameRateAccount = account;
    m_frameRateText = frameRateQuestion(cameraRate, liveRate);
    // A fresh closer per question: the callback checks its own closer, so answering a question
    // that was replaced does nothing.
    m_frameRateCloser = std::make_shared<AlertCloser>();
    // A stream and a recording of one camera share its frame rate: the user picks which one wins.
    TQAlert::displayAlert(
        QStringLiteral("Framerates Must Match"), m_frameRateText, QStringLiteral("%1 FPS").arg(liveRate),
        QStringLiteral("%1 FPS").arg(cameraRate),
        [this, closer = m_frameRateCloser](bool keepLiveRate) {
            // A question closed to be asked again may still be clicked.
            if (closer->closed()) return;
            // Cleared before anything is written: the accounts-changed notice that
            // setVideoQualityOf() posts then finds no open question, and followFrameRateQuestion()
            // returns at once.
            m_frameRateCloser.reset();
            // Applied to the values stored at the answer, and to the selected account
            // it now asks about: a link may have changed either while the question was open.
            const QString account = m_frameRateAccount;
            const int64_t resolution = m_defaults.integerForKey(kResolutionKey);
            const std::optional<int64_t> quality = videoQualityOf(account);
            // With the account gone, neither side changes, but the values are still reloaded and
            // the writer rebuilt. Example: resolution 0 (30) with preset 16 (60): keeping the live
            // rate stores resolution 3 and turns customizing on; otherwise the preset becomes 10.
            const bool apart = quality && cameraRateOf(resolution) != streamRateOf(*quality);
            if (apart && keepLiveRate) {
                m_defaults.setInteger(kResolutionKey, swapFramerateForCurrentVideoResolution(resolution));
                // Customizing stays on unless the old resolution was 3, which swaps to resolution
                // 0.
                m_defaults.setBool("SettingsVideoCustomizeKey", resolution != 3);
            } else if (apart) {
                setVideoQualityOf(account, swapFramerateForLiveStreamVideoQuality(*quality));
            }
            // The choice is in the stored values only: the recording and the
            // stream are made from the loaded ones, so load them again.
            reload();
            // Runs whenever the camera rate was chosen, even when no preset had to change.
            if (!keepLiveRate && m_screen.applyStreamQuality) m_screen.applyStreamQuality();
            if (m_screen.rebuildMovieWriter) m_screen.rebuildMovieWriter();
        },
        m_frameRateCloser);
}

// Does nothing unless a question is open, so notices arriving after an answer or a close are
// ignored.
void CameraSettingsDelegate::followFrameRateQuestion() {
    if (!m_frameRateCloser) return;
    // It is about the stream the next Go Live makes: the selected account's, wherever the selection went.
    const QString account = selectedAccountIdentifier();
    const int cameraRate = cameraRateOf(m_defaults.integerForKey(kResolutionKey));
    const int liveRate = streamRateOf(videoQualityOf(account).value_or(9));
    // Asked again only when what it says changed; rates that now match close it.
    if (cameraRate != liveRate && frameRateQuestion(cameraRate, liveRate) == m_frameRateText) {
        m_frameRateAccount = account;
        return;
    }
    // The match may come from values another writer stored, so they are loaded before
    // askFrameRates() rebuilds the writer without asking.
    if (cameraRate == liveRate) reload();
    askFrameRates(account);
}

// Marks the closer closed before dropping it, so a click that still reaches the old alert returns
// early.
void CameraSettingsDelegate::closeFrameRateQuestion() {
    if (m_frameRateCloser) m_frameRateCloser->close();
    m_frameRateCloser.reset();
}

CameraSettingsDelegate::~CameraSettingsDelegate() { closeFrameRateQuestion(); }
