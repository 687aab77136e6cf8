#pragma once
#include "platform/media/Mp4Writer.h"

#include <QVariantMap>

// The movie writers' output settings as the video configuration makes them
// ("codec", "width", "height", "compressionProperties", and the live-encoding
// key): values that are not numbers or lie out of range are ignored, so the
// defaults already in `settings` stand.
namespace MovieOutputSettings {
inline constexpr const char* kEncodingLiveVideoKey = "EncodingLiveVideo";
// The longest distance between key frames the movie writers use, in frames.
inline constexpr int kMaxKeyFrameInterval = 30;

// The sound the movie writers encode when they are given no sound settings.
inline AacEncoderSettings defaultAudioSettings() {
    AacEncoderSettings s;
    s.channels = 1;
    s.sampleRate = 48000;
    s.bitRate = 64000;
    return s;
}

// Applies what it finds to `settings`; `live` is set only when the key is there.
void apply(const QVariantMap& outputSettings, Mp4WriterSettings& settings, bool& live);
}  // namespace MovieOutputSettings
