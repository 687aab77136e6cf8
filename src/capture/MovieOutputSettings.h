#pragma once
#include "platform/media/Mp4Writer.h"

#include <QVariantMap>

// The movie writers' output settings as the video configuration makes them
// ("codec", "width", "height", "compressionProperties", and the live-encoding
// key): values that are not numbers or lie out of range are ignored, so the
// defaults already in `settings` stand.
namespace MovieOutputSettings {
inline constexpr const char* kEncodingLiveVideoKey = "EncodingLiveVideo";
// Applies what it finds to `settings`; `live` is set only when the key is there.
void apply(const QVariantMap& outputSettings, Mp4WriterSettings& settings, bool& live);
}  // namespace MovieOutputSettings
