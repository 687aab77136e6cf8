#pragma once
#include "app/SettingsSnapshot.h"
#include "settings_screen/SettingsScreenDelegate.h"

#include <QSet>
#include <QString>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class AccountListController;
class AlertCloser;
class Settings;
class UserDefaults;

// The camera screen's side of the settings screen: which entries show in
// which state, what a changed key sets off (checks, corrections, derived
// values), the page buttons, and what is applied when the screen closes
// (after the frame rates of the camera and the stream were made to match).
// GUI thread; holds references only.
class CameraSettingsDelegate final : public SettingsScreenDelegate {
public:
    // What the camera screen does for the settings (all optional).
    struct Screen {
        // A recording or a stream runs (a stream connecting or retrying included).
        std::function<bool()> isRecordingOrStreaming;
        // Closing, after the settings were reloaded: the external display and
        // the selected account take the new values.
        std::function<void()> settingsReloaded;
        // Shows what changed; true when the recording's output changed, so the
        // frame rates are checked and the movie writer rebuilt.
        std::function<bool(const SettingsSnapshot& before, bool selectedServiceChanged)> applyClosedSettings;
        std::function<void()> applyStreamQuality;  // after the stream's preset changed to match the camera
        std::function<void()> rebuildMovieWriter;  // and check the free space
        std::function<void()> showEditScoreboardSettings;
        std::function<void()> displayHelpScreen;
        std::function<void()> shareSelectedAccount;
        std::function<void()> sendSupportMail;  // a mail with the support report, or the report copied
        std::function<void()> refreshWebFlowTexts;  // the web sign-in's user agent and go-live page
        std::function<void()> dropWebPage;  // the live web page screen is made anew at its next opening
        std::function<void()> closeSettings;
    };

    CameraSettingsDelegate(UserDefaults& defaults, Settings& settings, AccountListController& accounts, Screen screen);
    // An open frame-rate question closes unanswered: nothing is left to act on it.
    ~CameraSettingsDelegate() override;

    QSet<QString> settingsGetHiddenKeysSet() const;
    // Mbit/s text of the default recording bit rate (format 0 or other).
    static QString defaultBitRate(int64_t resolution, int64_t format);
    // "3.60 GB / hour" for 8 Mbit/s; "900.00 MB / hour" for 2.
    static QString videoSizeText(double megabitsPerSecond);
    QString autoLockSubtitle() const;
    // Called when the screen opens: fresh hidden entries and subtitle.
    void prepare(SettingsScreenController& screen);
    // The other frame rate's counterpart of a recording resolution or a stream quality preset.
    static int64_t swapFramerateForCurrentVideoResolution(int64_t resolution);
    static int64_t swapFramerateForLiveStreamVideoQuality(int64_t quality);
    bool selectedServiceDidChange() const { return m_selectedServiceDidChange; }
    // The live web page's user agent becomes `text`: registered under
    // "UserAgent", and the page screen is made anew with it.
    void replaceDefaultsUserAgent(const QString& text);
    // The account list changed the selected account (renamed, edited or
    // removed): the live controls are rebuilt when the screen closes.
    void selectedAccountDidChange() { m_selectedServiceDidChange = true; }
    // Another writer (a link, the camera screen, the remote) changed stored
    // values while the screen is open: the hidden entries and subtitles follow
    // and the page shows the stored values, except the text being typed.
    void storeDidChange(SettingsScreenController& screen);
    // A recording or stream started or ended: the entries it locks hide or
    // show, and the notice says what a change waits for.
    void activityDidChange(SettingsScreenController& screen) const { refreshHidden(screen); }
    // Shown while something records or streams: the program acts on each
    // change as it is stored, but what runs keeps what it started with. It
    // names what waits (the live streaming page's entries; the video output is
    // hidden meanwhile) and what does not: the Album names the running recording.
    static constexpr const char* kAppliesFromNextNotice =
        "Live Streaming changes (account, saving, adaptive bit rate, event) apply from the next recording or "
        "stream; the video output cannot change until it ends. Other changes apply now: the Album and the "
        "Highlights Album name this recording as it is saved.";

    // SettingsScreenDelegate
    void appSettingDidChange(SettingsScreenController& screen, const QString& key, const QVariant& value) override;
    void buttonTapped(SettingsScreenController& screen, const QString& key) override;
    QStringList multiValueTitles(const QString& key) const override;
    QVariantList multiValueValues(const QString& key) const override;
    // The Format offers "High Efficiency" and "Most Compatible" on a machine
    // with an HEVC encoder, and only "Choice Not Supported" on one without.
    bool offersChoice(const QString& key, const QVariant& value) const override;
    void settingsViewControllerDidEnd(SettingsScreenController& screen) override;

private:
    void setBitrate(int64_t format, int64_t resolution);
    QString selectedAccountIdentifier() const;
    // The stream quality of the account with this identifier; none when it left the list.
    std::optional<int64_t> videoQualityOf(const QString& identifier) const;
    void setVideoQualityOf(const QString& identifier, int64_t quality);
    void refreshHidden(SettingsScreenController& screen) const;
    void showRunningNotice(SettingsScreenController& screen) const;
    void formatCheck(int64_t format);
    void reload();
    // Asks which frame rate wins when the camera's and the stream's differ; then rebuilds the writer.
    void matchFrameRatesThenRebuild();
    // The frame-rate question for `account` as the store is now: asked (again, when its
    // text changed), or closed and the writer rebuilt when the rates match.
    void askFrameRates(const QString& account);
    void followFrameRateQuestion();
    void closeFrameRateQuestion();
    void resolutionCheck(int64_t resolution);

    UserDefaults& m_defaults;
    Settings& m_settings;
    AccountListController& m_accounts;
    Screen m_screen;
    bool m_selectedServiceDidChange = false;
    std::optional<SettingsSnapshot> m_opened;  // the settings as the screen opened
    // The open frame-rate question: what it asks about, its text, and its closer;
    // none open when the closer is null. The observer of the accounts lives in m_followsAccounts.
    QString m_frameRateAccount;
    QString m_frameRateText;
    std::shared_ptr<AlertCloser> m_frameRateCloser;
    std::unique_ptr<QObject> m_followsAccounts;
};
