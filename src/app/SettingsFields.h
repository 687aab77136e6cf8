// The settings table: one line per stored setting, in load order.
// X(type, getter, Setter, key, built-in value, writes at once)
// Types: bool, int64_t, double, float, QString, U (unsigned, clamped at 0),
// and E(Enum) for enumerations (a stored value out of range reads as the built-in value).
#define VARDLO_SETTINGS_FIELDS_A(X, E, U)                                                                          \
    X(bool, videoStabilizationIsOn, VideoStabilizationIsOn, "SettingsStabilizationIsOnKey", true, true)            \
    X(bool, audioIsMuted, AudioIsMuted, "SettingsAudioIsMutedKey", false, false)                                   \
    X(bool, showAudioControl, ShowAudioControl, "SettingsShowAudioControlKey", false, true)                        \
    X(bool, soundEffectsAreOn, SoundEffectsAreOn, "SettingsSoundEffects2Key", false, false)                        \
    X(QString, libraryAlbumName, LibraryAlbumName, "SettingsAlbumName", QStringLiteral("Kaldrun"), false)          \
    X(bool, scoreboardIsVisible, ScoreboardIsVisible, "SettingsShowScoreboardKey", false, true)                    \
    X(bool, hideControlsWhenConnectedToRemote, HideControlsWhenConnectedToRemote,                                  \
      "HideControlsWhenConnectedToRemoteKey", false, false)                                                        \
    X(bool, showStopConfirmation, ShowStopConfirmation, "ShowStopConfirmationKey", true, false)                    \
    X(bool, alternativeRecordingIsOn, AlternativeRecordingIsOn, "SettingsRecordingModeKey", false, false)          \
    E(AltRecordingModeOption, altRecordingModeOption, AltRecordingModeOption, "SettingsRecordingModeOptionKey",    \
      AltRecordingModeOption::None, false)                                                                         \
    X(bool, deviceSupportsHEVC, DeviceSupportsHEVC, "SettingsDeviceSupportsHEVCKey", false, true)                  \
    X(bool, deviceSupportsUltraWideCamera, DeviceSupportsUltraWideCamera,                                          \
      "SettingsDeviceSupportsUltraWideCameraKey", false, true)                                                     \
    X(bool, showZoomIndicator, ShowZoomIndicator, "SettingsShowZoomIndicatorKey", true, false)                     \
    X(double, zoomFactor1, ZoomFactor1, "SettingsZoomFactor1Key", 1.0, false)                                      \
    X(double, zoomFactor2, ZoomFactor2, "SettingsZoomFactor2Key", 1.5, false)                                      \
    X(double, zoomFactor3, ZoomFactor3, "SettingsZoomFactor3Key", 2.0, false)                                      \
    X(double, zoomFactor4, ZoomFactor4, "SettingsZoomFactor4Key", 3.0, false)                                      \
    X(double, zoomSpeed, ZoomSpeed, "SettingsZoomSpeedKey", 3.0, false)                                            \
    X(bool, showStatusBar, ShowStatusBar, "SettingsShowStatusBarKey", true, false)                                 \
    X(bool, showExternalScreenScoreboard, ShowExternalScreenScoreboard,                                            \
      "SettingsShowExternalScreenScoreboardKey", false, true)                                                      \
    X(bool, dimDisplayWhenConnectedToRemote, DimDisplayWhenConnectedToRemote,                                      \
      "SettingsDimDisplayWhenConnectedToRemoteKey", false, false)                                                  \
    X(bool, appWentToBackgroundWhileRecording, AppWentToBackgroundWhileRecording,                                  \
      "SettingsAppWentToBackgroundWhileRecordingKey", false, true)                                                 \
    X(bool, cameraLockFocus, CameraLockFocus, "SettingsCameraLockFocusKey", true, false)                           \
    X(bool, cameraLockExposure, CameraLockExposure, "SettingsCameraLockExposureKey", true, false)                  \
    X(bool, cameraLockWhiteBalance, CameraLockWhiteBalance, "SettingsCameraLockWhiteBalanceKey", false, false)     \
    X(bool, customizeVideoOutputSettings, CustomizeVideoOutputSettings, "SettingsVideoCustomizeKey", false, true)  \
    E(VideoResolutionType, videoResolutionType, VideoResolutionType, "SettingsVideoResolutionKey",                 \
      VideoResolutionType::HD1080, true)                                                                           \
    E(VideoFormatType, videoFormatType, VideoFormatType, "SettingsVideoFormatKey",                                 \
      VideoFormatType::HighEfficiency, false)

// Part B is loaded after the recording bit rate and the selected account. Enum rows whose default
// is not value 0, such as the adaptive bitrate mode or the gestures, take value 0 when their key
// is missing, and their default only when the stored value is out of range. showBrandingOnPause is
// capped at 3 after the full load and clamped to 0..3 when followed. sharingPhotoSize is a plain
// int64_t row, so negative values are kept. A text row that writes at once and has no key reads as
// null text, and its setter removes the key.
#define VARDLO_SETTINGS_FIELDS_B(X, E, U)                                                                          \
    X(bool, liveStreamEnabled, LiveStreamEnabled, "SettingsLiveStreamIsOnKey", false, true)                        \
    X(bool, liveStreamSaveToDisk, LiveStreamSaveToDisk, "SettingsLiveStreamSaveToDiskKey", true, true)             \
    X(bool, liveStreamUseSeparateUX, LiveStreamUseSeparateUX, "SettingsLiveStreamUseSeparateUX", true, true)       \
    E(LiveStreamSavingState, liveStreamSavingState, LiveStreamSavingState, "SettingsLiveStreamSavingStateKey",     \
      LiveStreamSavingState::Prompt, true)                                                                         \
    E(TQAdaptiveBitrateMode, liveStreamAdaptiveBitrate, LiveStreamAdaptiveBitrate,                                 \
      "SettingsLiveStreamAdaptiveBitrateKey", TQAdaptiveBitrateMode::Logarithmic, false)                           \
    X(QString, facebookGoLiveLink, FacebookGoLiveLink, "LSFacebookGoLiveLink",                                     \
      QStringLiteral("https://www.facebook.com/live/create"), true)                                                \
    U(showBrandingOnPause, ShowBrandingOnPause, "SettingsShowBrandingOnPauseKey", 0, true)                         \
    X(bool, muteAudioOnPause, MuteAudioOnPause, "SettingsMuteAudioOnPauseKey", false, false)                       \
    E(HighlightsMode, highlightsMode, HighlightsMode, "SettingsHighlightsModeKey", HighlightsMode::Off, true)      \
    X(bool, highlightsPromptForDurationIsOn, HighlightsPromptForDurationIsOn, "SettingsPromptForDurationIsOnKey",  \
      true, false)                                                                                                 \
    U(highlightsClipDuration, HighlightsClipDuration, "SettingsHighlightsDurationKey", 0, false)                   \
    U(highlightsClipDuration2, HighlightsClipDuration2, "SettingsHighlightsDuration2Key", 10, false)               \
    U(highlightsClipDuration3, HighlightsClipDuration3, "SettingsHighlightsDuration3Key", 15, false)               \
    U(highlightsClipDuration4, HighlightsClipDuration4, "SettingsHighlightsDuration4Key", 20, false)               \
    X(bool, highlightsAudioIsOn, HighlightsAudioIsOn, "SettingsHighlightsAudioIsOnKey", true, false)               \
    X(QString, highlightsAlbumName, HighlightsAlbumName, "SettingsHighlightsAlbumName",                            \
      QStringLiteral("Kaldrun Highlights"), false)                                                                 \
    E(GestureOption, photoButtonSingleTap, PhotoButtonSingleTap, "PhotoButtonSingleTapKey",                        \
      GestureOption::GestureOptionPhotoCapture, false)                                                             \
    E(GestureOption, photoButtonLongPress, PhotoButtonLongPress, "PhotoButtonLongPressKey",                        \
      GestureOption::GestureOptionShareScore, false)                                                               \
    E(GestureOption, screenTwoFingerTap, ScreenTwoFingerTap, "ScreenTwoFingerTapKey",                              \
      GestureOption::GestureOptionHighlights, false)                                                               \
    E(GestureOption, screenThreeFingerTap, ScreenThreeFingerTap, "ScreenThreeFingerTapKey",                        \
      GestureOption::GestureOptionBrandingAdOne, false)                                                            \
    E(SharingService, sharingService, SharingService, "SSServiceKey", SharingService::SharingServiceMessages, false) \
    E(SharingOption, sharingOption, SharingOption, "SSOptionsKey", SharingOption::SharingOptionScoreOnly, false)   \
    X(int64_t, sharingPhotoSize, SharingPhotoSize, "SSPhotoSizeKey", 480, false)                                   \
    X(QString, sharingContactList, SharingContactList, "SSContactListKey", QString(), false)                       \
    X(QString, sharingMessage, SharingMessage, "SSMessageKey", QString(), false)                                   \
    X(QString, sharingUrl, SharingUrl, "SSUrlKey", QString(), false)

// Part C is loaded after the built-in link dictionary is seeded and before the stream keys. All
// three rows write at once, so a missing key reads as null text and the setter removes the key
// again. The built-in event name therefore lasts only until setPreferences finds no key, after
// which the dump prints "(null)" for it. A stored empty text stays empty and is written back as
// empty.
#define VARDLO_SETTINGS_FIELDS_C(X, E, U)                                                                          \
    X(QString, liveStreamPrivacyStatus, LiveStreamPrivacyStatus, "SettingsLiveStreamPrivacyStatus", QString(), true) \
    X(QString, liveStreamEventName, LiveStreamEventName, "SettingsLiveStreamEventName",                            \
      QStringLiteral("Vardlo Live Event"), true)                                                                   \
    X(QString, liveStreamEventDescription, LiveStreamEventDescription, "SettingsLiveStreamEventDescription",       \
      QString(), true)

// Part D is loaded last. The constructor seeds both keys when they are missing, through their
// write-at-once setters, so the full load finds the placeholder text and a count of at least 0.
// Since the count is a U row, a stored negative reads as 0 and is written back as 0.
#define VARDLO_SETTINGS_FIELDS_D(X, E, U)                                                                          \
    X(QString, lastVersionPromptedForReview, LastVersionPromptedForReview, "SettingsLastVersionPromptedForReview", \
      QString(), true)                                                                                             \
    U(countForReviewCheck, CountForReviewCheck, "SettingsCountForReviewCheck", 0, true)

// The whole table in part order, expanded for the getters, setters, members, followed keys and
// follow dispatch; setPreferences instead expands the four parts separately, with its own steps
// between them. A new row in any part gets all of these automatically. An E row also needs enumMax
// for its type. The support dump lists its lines by hand, so a new row appears there only when
// added to SettingsDump.cpp. Keys must be unique across parts, because follow dispatch returns at
// the first match.
#define VARDLO_SETTINGS_FIELDS(X, E, U) \
    VARDLO_SETTINGS_FIELDS_A(X, E, U)   \
    VARDLO_SETTINGS_FIELDS_B(X, E, U)   \
    VARDLO_SETTINGS_FIELDS_C(X, E, U)   \
    VARDLO_SETTINGS_FIELDS_D(X, E, U)
