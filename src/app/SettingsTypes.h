/*
 * Declares the settings enumerations with fixed integer values and, for each one, the highest
 * value a stored integer may take. Each enumeration numbers its enumerators from 0 upward without
 * gaps, so its enumMax is its last enumerator's value.
 */
#pragma once

// Settings enumerations, stored in user defaults as integers.
enum class VideoResolutionType : int { HD1080 = 0, HD720 = 1, UHD4K = 2, HD1080At60 = 3, HD720At60 = 4 };
enum class VideoFormatType : int { HighEfficiency = 0, MostCompatible = 1, ChoiceNotSupported = 2 };
enum class AltRecordingModeOption : int { None = 0, PauseFree = 1, SpaceSaver = 2 };
// Prompt is 0, the value SettingsSnapshot starts savingState at.
enum class LiveStreamSavingState : int { Prompt = 0, Paused = 1, Recording = 2 };
enum class TQAdaptiveBitrateMode : int { Off = 0, Logarithmic = 1, Ladder = 2, Hybrid = 3 };
enum class HighlightsMode : int { Off = 0, SaveAfter = 1, SaveDuring = 2 };
enum class GestureOption : int {
    GestureOptionPhotoCapture = 0,
    GestureOptionHighlights = 1,
    GestureOptionShareScore = 2,
    GestureOptionBrandingAdOne = 3,
    GestureOptionBrandingAdTwo = 4
};
enum class SharingService : int {
    SharingServiceMessages = 0,
    SharingServiceTwitter = 1,
    SharingServiceFacebook = 2,
    SharingServiceMail = 3,
    SharingServiceUserSelect = 4
};
enum class SharingOption : int {
    SharingOptionScoreOnly = 0,
    SharingOptionPhotoOnly = 1,
    SharingOptionScoreAndPhoto = 2,
    SharingOptionNoScoreOrPhoto = 3
};

// Highest valid value of each enumeration, for range checks of stored values.
template <typename E> constexpr int enumMax();
// Each specialisation must change with its enumeration: adding a sixth resolution (value 5)
// without raising this 4 leaves 5 out of range.
template <> constexpr int enumMax<VideoResolutionType>() { return 4; }
template <> constexpr int enumMax<VideoFormatType>() { return 2; }
template <> constexpr int enumMax<AltRecordingModeOption>() { return 2; }
template <> constexpr int enumMax<LiveStreamSavingState>() { return 2; }
template <> constexpr int enumMax<TQAdaptiveBitrateMode>() { return 3; }
template <> constexpr int enumMax<HighlightsMode>() { return 2; }
template <> constexpr int enumMax<GestureOption>() { return 4; }
template <> constexpr int enumMax<SharingService>() { return 4; }
template <> constexpr int enumMax<SharingOption>() { return 3; }
