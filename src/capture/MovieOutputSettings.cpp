/*
 * Applies a map of output settings onto the encoder settings. Each value is used only when it has
 * the expected type and lies in range; otherwise the earlier value stays.
 */
#include "capture/MovieOutputSettings.h"

#include "platform/media/MovieWriterKeys.h"

#include <algorithm>
#include <optional>

namespace {
// A number stored in the settings; text and other types are not numbers.
std::optional<double> numberOf(const QVariant& value) {
    // A bool counts as a number, so true reads as 1, while numeric text is rejected.
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}
}  // namespace

void MovieOutputSettings::apply(const QVariantMap& outputSettings, Mp4WriterSettings& settings, bool& live) {
    using namespace MovieWriterKeys;
    // An empty map leaves both the live flag and the settings untouched.
    if (outputSettings.isEmpty()) return;
    Mp4VideoSettings& video = settings.video;
    if (const auto on = numberOf(outputSettings.value(kEncodingLiveVideoKey))) live = *on != 0;
    if (outputSettings.value(kCodecKey).toString() == QLatin1String(kCodecHEVC)) video.codec = Mp4VideoCodec::Hevc;
    if (const auto width = numberOf(outputSettings.value(kWidthKey)); width && *width >= 1 && *width <= 8192)
        video.width = static_cast<int>(*width);
    if (const auto height = numberOf(outputSettings.value(kHeightKey)); height && *height >= 1 && *height <= 8192)
        video.height = static_cast<int>(*height);
    const QVariantMap compression = outputSettings.value(kCompressionPropertiesKey).toMap();
    // The bit rate and the key frame interval are capped rather than rejected, whereas a width,
    // height or frame rate outside its range is ignored.
    if (const auto rate = numberOf(compression.value(kAverageBitRateKey)); rate && *rate >= 1)
        video.bitRate = static_cast<int>(std::min(*rate, 500e6));
    if (const auto interval = numberOf(compression.value(kMaxKeyFrameIntervalKey)); interval && *interval >= 1)
        video.maxKeyFrameInterval = static_cast<int>(std::min<double>(*interval, kMaxKeyFrameInterval));
    if (const auto fps = numberOf(compression.value(kExpectedSourceFrameRateKey)); fps && *fps >= 1 && *fps <= 240)
        video.frameRate = *fps;
    const QString profile = compression.value(kProfileLevelKey).toString();
    // The checks run in this order, so text naming both High and Main gives "high", and text
    // matching none keeps the profile.
    if (profile.contains("High", Qt::CaseInsensitive))
        video.profile = "high";
    else if (profile.contains("Main", Qt::CaseInsensitive))
        video.profile = "main";
    else if (profile.contains("Baseline", Qt::CaseInsensitive))
        video.profile = "baseline";
}
