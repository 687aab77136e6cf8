/*
 * Builds the plain-text support dump: a version line, then fixed sections of "label: value" lines.
 * Most values come from the Settings getters, a few straight from the user-defaults store.
 * Booleans print YES or NO, and enumerations print through index-ordered name tables, with
 * "Unknown (n)" for any value outside them. Null texts print "(null)", and every link passes
 * through UrlText::withoutCredentials first. The caller's board dump goes between the
 * other-options and other sections.
 */
#include "app/SettingsDump.h"

#include "app/Settings.h"
#include "app/UrlText.h"
#include "platform/UserDefaults.h"

#include <QStringList>

namespace {
QString yesNo(bool v) { return v ? QStringLiteral("YES") : QStringLiteral("NO"); }

// Text as the platform printed objects: a missing text reads "(null)".
QString object(const QString& text) { return text.isNull() ? QStringLiteral("(null)") : text; }

// For raw store values: a missing key prints "(null)", a bool prints "1" or "0", and anything else
// uses QVariant's text conversion.
QString describe(const QVariant& value) {
    if (!value.isValid()) return QStringLiteral("(null)");
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? "1" : "0";
    return value.toString();
}

// A link as printed for support: user names and passwords typed into it stay out.
QString link(const QString& text) { return object(UrlText::withoutCredentials(text)); }

// A dictionary of links the way the platform described one.
QString describeLinks(const QVariantMap& map) {
    // QVariantMap iterates in key order, so the slots print "0" to "5". Double quotes in a value
    // are escaped, so a"b prints as a\"b.
    QString out = "{\n";
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        QString value = UrlText::withoutCredentials(it.value().toString());
        value.replace('"', "\\\"");
        out += QStringLiteral("    %1 = \"%2\";\n").arg(it.key(), value);
    }
    return out + "}";
}

// An out-of-range index prints its number instead, so a stored 9 in a three-name table prints
// "Unknown (9)".
QString nameAt(const QStringList& names, int64_t index) {
    return index >= 0 && index < names.size() ? names[static_cast<int>(index)] : QStringLiteral("Unknown (%1)").arg(index);
}

template <typename E> QString enumName(const QStringList& names, E value) {
    return nameAt(names, static_cast<int64_t>(value));
}

// Name tables are indexed by enum value, so their order must follow each enumeration's value
// order; a reordered enumeration prints wrong names without any error.
const QStringList kSavingState{"Prompt", "Paused", "Recording"};
const QStringList kAdaptive{"OFF", "Logarithmic", "Ladder", "Hybrid"};
const QStringList kFormat{"High Efficiency", "Most Compatible", "Choice Not Supported"};
const QStringList kResolution{"1080p HD Video", "720p HD Video", "4K Video", "1080p @ 60fps", "720p @ 60fps"};
const QStringList kHighlights{"Highlights Off", "Highlights On (Save After)", "Highlights On (Save During)"};
const QStringList kGesture{"GestureOptionPhotoCapture", "GestureOptionHighlights", "GestureOptionShareScore",
                           "GestureOptionBrandingAdOne", "GestureOptionBrandingAdTwo"};
const QStringList kService{"SharingServiceMessages", "SharingServiceTwitter", "SharingServiceFacebook",
                           "SharingServiceMail", "SharingServiceUserSelect"};
const QStringList kOption{"SharingOptionScoreOnly", "SharingOptionPhotoOnly", "SharingOptionScoreAndPhoto",
                          "SharingOptionNoScoreOrPhoto"};
const QStringList kAltMode{"None", "Pause-free Version", "Space Saver (use clips)"};
}  // namespace

// Eighteen names for indexes 0 to 17; the last one is the default entry.
QString SettingsDump::videoQualityName(int64_t quality) {
    static const QStringList names{
        "Low1 (360x640, 15fps @ 500Kps)",     "Low2 (360x640, 34fps @ 800Kps)",     "Low3 (360x640, 30fps @ 800Kps)",
        "Medium1 (540x960, 15fps @ 800Kps)",  "Medium2 (540x960, 24fps @ 800Kps)",  "Medium3 (540x960, 30fps @ 800Kps)",
        "High1 (720x1280, 15fps @ 1000Kps)",  "High2 (720x1280, 24fps @ 1200Kps)",  "High3 (720x1280, 30fps @ 1200Kps)",
        "720p (720x1280, 30fps @ 2500Kps)",   "1080p (1080x1920, 30fps @ 3500Kps)", "480p (854x480, 30fps @ 800Kps)",
        "540p (960x540, 30fps @ 1000Kps)",    "144pp (2560x1440, 30fps @ 6000Kps)", "4K (3840x2160, 30fps @ 13000Kps)",
        "720p (720x1280, 60fps @ 4500Kps)",   "1080p (1080x1920, 60fps @ 6000Kps)", "Default - Low2 (360x640, 34fps @ 800Kps)"};
    return nameAt(names, quality);
}

// Five names for indexes 0 to 4.
QString SettingsDump::audioQualityName(int64_t quality) {
    static const QStringList names{"Low (16KHz @64Kbps)", "Medium (44.1KHz @96Kbps)", "High (44.1KHz @128Kbps)",
                                   "Very High (48KHz @96Kbps)", "Default (44.1KHz @96Kbps)"};
    return nameAt(names, quality);
}

QString SettingsDump::settingsString(const Settings& s, const QString& boardDump) {
    const UserDefaults& d = s.defaults();
    const LiveStreamAccount& a = s.liveStreamAccount();
    QString out;
    // Every entry becomes one "label: value" line ending in a newline.
    auto line = [&out](const QString& label, const QString& value) { out += label + ": " + value + "\n"; };
    // Each header is preceded by two newlines, which leaves blank space after the previous
    // section's last line.
    auto section = [&out](const char* header) { out += QStringLiteral("\n\n%1\n").arg(QLatin1String(header)); };
    auto num = [](int64_t v) { return QString::number(v); };
    // Two decimals, so a zoom factor of 0.5 prints as 0.50.
    auto fixed2 = [](double v) { return QString::number(v, 'f', 2); };

    // The version comes straight from the store, not from a property; a missing key prints
    // "(null)".
    line("version", object(d.hasObjectForKey(Settings::kVersionKey) ? d.stringForKey(Settings::kVersionKey) : QString()));

    section("---- LIVE STREAMING ----");
    line("liveStreamIsOn", yesNo(s.liveStreamEnabled()));
    line("liveStreamLinks", describeLinks(s.liveStreamLinks()));
    line("liveStreamAccount.type", LiveStreamAccount::serviceTypeName(a.type));
    // Account links print without user names or passwords. The username field has its own line,
    // and no line prints the account's secret or a stream key.
    line("liveStreamAccount.link", link(a.streamLink()));
    line("liveStreamAccount.username", object(a.username));
    line("liveStreamAccount.authType", num(a.authType));
    line("liveStreamAccount.shareLink", link(a.shareLink));
    line("liveStreamAccount.videoQuality", videoQualityName(a.videoQuality));
    line("liveStreamAccount.audioQuality", audioQualityName(a.audioQuality));
    line("liveStreamAccount.keyframeInterval", fixed2(a.keyframeInterval));
    line("liveStreamSaveToDisk", yesNo(s.liveStreamSaveToDisk()));
    line("liveStreamUseSeparateUX", yesNo(s.liveStreamUseSeparateUX()));
    line("liveStreamSavingState", enumName(kSavingState, s.liveStreamSavingState()));
    line("liveStreamAdaptiveBitrate", enumName(kAdaptive, s.liveStreamAdaptiveBitrate()));
    line("liveStreamPrivacyStatus", object(s.liveStreamPrivacyStatus()));
    line("liveStreamEventName", object(s.liveStreamEventName()));
    line("liveStreamEventDescription", object(s.liveStreamEventDescription()));
    line("facebookGoLiveLink", link(s.facebookGoLiveLink()));
    // A raw store value with no matching Settings property.
    line("userAgent", describe(d.objectForKey("LSFacebookUserAgentKey")));
    line("muteAudioOnPause", yesNo(s.muteAudioOnPause()));
    line("showBrandingOnPause", num(s.showBrandingOnPause()));

    section("---- VIDEO OUTPUT ----");
    line("customizeVideoOutputSettings", yesNo(s.customizeVideoOutputSettings()));
    line("videoFormatType", enumName(kFormat, s.videoFormatType()));
    line("videoResolutionType", enumName(kResolution, s.videoResolutionType()));
    // Six decimals, so a rate of 8 prints as 8.000000.
    line("videoBitRate (Mbits/Sec)", QString::number(s.videoBitRate(), 'f', 6));

    section("---- CAMERA OPTIONS ----");
    line("showStopConfirmation", yesNo(s.showStopConfirmation()));
    line("showZoomIndicator", yesNo(s.showZoomIndicator()));
    line("zoomFactor1", fixed2(s.zoomFactor1()));
    line("zoomFactor2", fixed2(s.zoomFactor2()));
    line("zoomFactor3", fixed2(s.zoomFactor3()));
    line("zoomFactor4", fixed2(s.zoomFactor4()));
    line("zoomSpeed", fixed2(s.zoomSpeed()));
    line("audioIsMuted", yesNo(s.audioIsMuted()));
    line("showAudioControl", yesNo(s.showAudioControl()));
    // The torch state is printed from its raw key.
    line("SettingsTorchKey", describe(d.objectForKey("SettingsTorchKey")));
    line("videoStabilizationIsOn", yesNo(s.videoStabilizationIsOn()));
    line("cameraLockFocus", yesNo(s.cameraLockFocus()));
    line("cameraLockExposure", yesNo(s.cameraLockExposure()));
    line("cameraLockWhiteBalance", yesNo(s.cameraLockWhiteBalance()));

    section("---- HIGHLIGHTS ----");
    line("highlightsMode", enumName(kHighlights, s.highlightsMode()));
    line("highlightsPromptForDurationIsOn", yesNo(s.highlightsPromptForDurationIsOn()));
    line("highlightsClipDuration", num(s.highlightsClipDuration()));
    line("highlightsClipDuration2", num(s.highlightsClipDuration2()));
    line("highlightsClipDuration3", num(s.highlightsClipDuration3()));
    line("highlightsClipDuration4", num(s.highlightsClipDuration4()));
    line("highlightsAudioIsOn", yesNo(s.highlightsAudioIsOn()));
    line("highlightsAlbumName", object(s.highlightsAlbumName()));

    section("---- GESTURES ----");
    line("photoButtonSingleTap (capture method)", enumName(kGesture, s.photoButtonSingleTap()));
    line("photoButtonLongPress (capture method)", enumName(kGesture, s.photoButtonLongPress()));
    line("screenTwoFingerTap (capture method)", enumName(kGesture, s.screenTwoFingerTap()));
    line("screenThreeFingerTap (capture method)", enumName(kGesture, s.screenThreeFingerTap()));

    section("---- SHARING OPTIONS ----");
    line("sharingService", enumName(kService, s.sharingService()));
    line("sharingOption", enumName(kOption, s.sharingOption()));
    line("sharingPhotoSize", num(s.sharingPhotoSize()));
    line("sharingContactList", object(s.sharingContactList()));
    line("sharingMessage", object(s.sharingMessage()));
    line("sharingUrl", link(s.sharingUrl()));

    section("---- OTHER OPTIONS ----");
    line("showStatusBar", yesNo(s.showStatusBar()));
    line("showExternalScreenScoreboard", yesNo(s.showExternalScreenScoreboard()));
    line("libraryAlbumName", object(s.libraryAlbumName()));
    line("soundEffectsAreOn", yesNo(s.soundEffectsAreOn()));
    line("alternativeRecordingIsOn", yesNo(s.alternativeRecordingIsOn()));
    line("altRecordingModeOption", enumName(kAltMode, s.altRecordingModeOption()));
    line("deviceSupportsHEVC", yesNo(s.deviceSupportsHEVC()));
    line("deviceSupportsUltraWideCamera", yesNo(s.deviceSupportsUltraWideCamera()));
    line("appWentToBackgroundWhileRecording", yesNo(s.appWentToBackgroundWhileRecording()));
    // The board dump goes after two newlines, which are added even when the dump is empty.
    out += "\n\n" + boardDump;

    section("---- OTHER ----");
    line("lastVersionPromptedForReview", object(s.lastVersionPromptedForReview()));
    line("countForReviewCheck", num(s.countForReviewCheck()));

    section("---- QUOVANT REMOTE ----");
    line("hideControlsWhenConnectedToRemote", yesNo(s.hideControlsWhenConnectedToRemote()));
    line("dimDisplayWhenConnectedToRemote", yesNo(s.dimDisplayWhenConnectedToRemote()));
    return out;
}
