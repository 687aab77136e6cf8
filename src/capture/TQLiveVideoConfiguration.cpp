/*
 * Builds the live stream's video figures from a table of quality presets: size, frame rates, bit
 * rates, key-frame interval and capture preset. The maximum and minimum setters accept only values
 * above or below the current rate. Every preset change is checked against what the camera
 * supports, with the high preset as fallback. The Environment supplies the settings, the preset
 * check and the HEVC check; each may be empty, and the code then falls back to fixed figures. It
 * also derives the movie writer's codec, size and bit rate from the app settings, and turns the
 * configuration into a variant map and back.
 */
#include "capture/TQLiveVideoConfiguration.h"

#include "app/CaptureSessionPreset.h"
#include "app/Settings.h"
#include "app/TQDevice.h"

#include <QHash>

#include <cmath>
#include <limits>

namespace {

// One preset row: sizes in landscape order, frame and bit rates, and the capture-preset number
// that avSessionPreset maps to a name.
struct QualityRow {
    int longSide, shortSide;
    int frameRate, minFrameRate;
    int bitRate, maxBitRate, minBitRate;
    int sessionPreset;
};

// Indexed by quality number.
constexpr QualityRow kVideoQualities[] = {
    {640, 360, 15, 10, 500'000, 600'000, 400'000, 0},
    {640, 360, 24, 12, 600'000, 720'000, 500'000, 0},
    {640, 360, 30, 15, 600'000, 960'000, 500'000, 0},
    {960, 540, 15, 10, 800'000, 960'000, 500'000, 1},
    {960, 540, 24, 12, 800'000, 960'000, 500'000, 1},
    {960, 540, 30, 15, 800'000, 1'200'000, 500'000, 1},
    {1280, 720, 15, 10, 1'000'000, 1'200'000, 500'000, 2},
    {1280, 720, 24, 12, 1'200'000, 1'440'000, 800'000, 2},
    {1280, 720, 30, 15, 1'200'000, 1'600'000, 500'000, 4},
    {1280, 720, 30, 15, 2'500'000, 4'000'000, 1'500'000, 4},
    {1920, 1080, 30, 15, 3'500'000, 5'000'000, 3'000'000, 4},
    {854, 480, 30, 15, 600'000, 1'500'000, 400'000, 4},
    {960, 540, 30, 15, 800'000, 1'500'000, 400'000, 4},
    {2560, 1440, 30, 15, 6'000'000, 13'000'000, 5'000'000, 4},
    {3840, 2160, 30, 15, 13'000'000, 34'000'000, 10'000'000, 4},
    {1280, 720, 60, 35, 4'500'000, 6'000'000, 3'000'000, 4},
    {1920, 1080, 60, 30, 6'000'000, 7'500'000, 4'000'000, 4},
};
// Keeps the table and kMaxQuality in step, so any quality from 0 to kMaxQuality indexes a row.
static_assert(std::size(kVideoQualities) == TQLiveVideoConfiguration::kMaxQuality + 1);

constexpr int64_t kPresetHigh = static_cast<int64_t>(TQLiveVideoSessionPreset::PresetHigh);

// The recording's long and short side by recording resolution.
QSizeF recordingSize(int resolutionType) {
    // Unknown types, 0 included, give 1920 × 1080; types 1 and 4 both give 1280 × 720.
    switch (resolutionType) {
    case 1: return {1280, 720};
    case 2: return {3840, 2160};
    case 3: return {1920, 1080};
    case 4: return {1280, 720};
    default: return {1920, 1080};
    }
}

// frames × factor, truncated. A factor that is no number counts as 1; the
// interval stays at least one frame.
int64_t scaledKeyframeInterval(int64_t frames, double factor) {
    // Worked: 60 frames × 1.5 gives 90, and × 0.01 gives 0.6, truncated to 0 and raised to 1. A
    // NaN or negative factor leaves 60. Results never exceed the int32 limit.
    if (!std::isfinite(factor) || factor <= 0) factor = 1.0;
    if (frames <= 0) return 0;
    const double scaled = std::trunc(static_cast<double>(frames) * factor);
    if (scaled < 1) return 1;
    if (scaled > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int64_t>(scaled);
}

int64_t megabitsToBits(float megabits) {
    // 2.5 Mb/s gives 2 500 000, and NaN, infinite or non-positive values give 0. The cap lies
    // below the int64 limit, so the cast stays defined.
    const double bits = std::round(static_cast<double>(megabits) * 1'000'000.0);
    if (!std::isfinite(bits) || bits <= 0) return 0;
    if (bits >= 9.0e18) return static_cast<int64_t>(9.0e18);
    return static_cast<int64_t>(bits);
}

}  // namespace

TQLiveVideoConfiguration::Environment TQLiveVideoConfiguration::Environment::system() {
    // An Environment with empty members makes the methods below skip the matching check.
    Environment env;
    env.settings = &Settings::getInstance();
    env.presetIsSupported = [](const QString& preset) { return TQDevice::captureCameraCanUsePreset(preset); };
    env.hevcIsSupported = &Settings::videoCodecTypeHEVCIsSupported;
    return env;
}

TQLiveVideoConfiguration::TQLiveVideoConfiguration(Environment environment) : m_env(std::move(environment)) {}

TQLiveVideoConfiguration TQLiveVideoConfiguration::defaultConfiguration(Environment environment) {
    return defaultConfigurationForQuality(1, TQDevice::kOrientationPortrait, std::move(environment));
}

TQLiveVideoConfiguration TQLiveVideoConfiguration::defaultConfigurationForQuality(int64_t quality,
                                                                                  Environment environment) {
    return defaultConfigurationForQuality(quality, TQDevice::kOrientationPortrait, std::move(environment));
}

TQLiveVideoConfiguration TQLiveVideoConfiguration::defaultConfigurationForQuality(int64_t quality,
                                                                                  int64_t outputImageOrientation,
                                                                                  Environment environment) {
    TQLiveVideoConfiguration c(std::move(environment));
    // A quality outside 0 to kMaxQuality leaves the constructed figures as they are; the preset is
    // still checked against the camera.
    if (quality >= 0 && quality <= kMaxQuality) c.applyPresetFigures(quality);
    c.m_sessionPreset = c.supportedSessionPreset(c.m_sessionPreset);
    // Quality 2 runs at 30 fps, so the interval is 60.
    c.m_videoMaxKeyframeInterval = 2 * c.m_videoFrameRate;  // a key frame every 2 seconds
    c.m_outputImageOrientation = outputImageOrientation;
    // The rows are applied in portrait form, so a landscape orientation transposes them: 360 × 640
    // becomes 640 × 360.
    if (c.landscape()) c.swapSizeForLandscape();
    c.m_videoProfile = QString::fromLatin1(kProfileH264HighAutoLevel);
    return c;
}

void TQLiveVideoConfiguration::setVideoQuality(int64_t quality) {
    // Only the presets that leave the capture preset to the camera are re-applied.
    const bool applies = quality >= 8 && quality <= kMaxQuality;
    if (applies) applyPresetFigures(quality);
    m_sessionPreset = supportedSessionPreset(m_sessionPreset);
    const int64_t interval = 2 * m_videoFrameRate;
    // Swapped only when the rows were just applied in portrait form; swapping an untouched size
    // would flip one already oriented.
    if (applies && landscape()) swapSizeForLandscape();
    // The account's factor scales the two-second interval: quality 15 (60 fps) with factor 0.5
    // gives 120 × 0.5 = 60. Without settings the factor is 1.
    const double factor = m_env.settings ? m_env.settings->liveStreamAccount().keyframeInterval : 1.0;
    m_videoMaxKeyframeInterval = scaledKeyframeInterval(interval, factor);
}

void TQLiveVideoConfiguration::applyPresetFigures(int64_t quality) {
    const QualityRow& row = kVideoQualities[quality];
    // Order matters: each max or min setter compares against the current frame or bit rate, so
    // those rates are set first. Quality 5: rate 30, then min 15 is kept; bit rate 800 000, then
    // max 1 200 000 and min 500 000 are kept.
    setSessionPreset(row.sessionPreset);
    setVideoFrameRate(row.frameRate);
    setVideoMaxFrameRate(row.frameRate);  // equal to the frame rate, so not kept
    setVideoMinFrameRate(row.minFrameRate);
    setVideoBitRate(row.bitRate);
    setVideoMaxBitRate(row.maxBitRate);
    setVideoMinBitRate(row.minBitRate);
    setVideoSize(QSizeF(row.shortSide, row.longSide));  // portrait form
}

void TQLiveVideoConfiguration::swapSizeForLandscape() {
    m_videoSize = m_videoSize.transposed();
}

void TQLiveVideoConfiguration::setVideoMaxFrameRate(int64_t rate) {
    // A value not above the current rate is ignored, and the field keeps its earlier value.
    if (rate > m_videoFrameRate) m_videoMaxFrameRate = rate;
}

void TQLiveVideoConfiguration::setVideoMinFrameRate(int64_t rate) {
    if (rate < m_videoFrameRate) m_videoMinFrameRate = clampUnsigned(rate);
}

void TQLiveVideoConfiguration::setVideoMaxBitRate(int64_t bitsPerSecond) {
    if (bitsPerSecond > m_videoBitRate) m_videoMaxBitRate = bitsPerSecond;
}

void TQLiveVideoConfiguration::setVideoMinBitRate(int64_t bitsPerSecond) {
    if (bitsPerSecond < m_videoBitRate) m_videoMinBitRate = clampUnsigned(bitsPerSecond);
}

void TQLiveVideoConfiguration::setSessionPreset(int64_t preset) {
    // The support check reads the stored preset through avSessionPreset, so the value is stored
    // before the check.
    m_sessionPreset = clampUnsigned(preset);
    m_sessionPreset = supportedSessionPreset(m_sessionPreset);
}

int64_t TQLiveVideoConfiguration::supportedSessionPreset(int64_t preset) const {
    // Tests the name of m_sessionPreset, not the argument, so callers pass the stored value.
    // Without a check the preset stays; an unsupported one becomes the high preset.
    if (!m_env.presetIsSupported) return preset;
    return m_env.presetIsSupported(avSessionPreset()) ? preset : kPresetHigh;
}

QString TQLiveVideoConfiguration::avSessionPreset() const {
    // Numbers 0 to 3 name fixed sizes; 4 and anything above give the high preset.
    switch (m_sessionPreset) {
    case 0: return QString::fromLatin1(CaptureSessionPreset::AVCaptureSessionPreset640x480);
    case 1: return QString::fromLatin1(CaptureSessionPreset::AVCaptureSessionPresetiFrame960x540);
    case 2: return QString::fromLatin1(CaptureSessionPreset::AVCaptureSessionPreset1280x720);
    case 3: return QString::fromLatin1(CaptureSessionPreset::AVCaptureSessionPreset1920x1080);
    default: return QString::fromLatin1(CaptureSessionPreset::AVCaptureSessionPresetHigh);
    }
}

QSizeF TQLiveVideoConfiguration::writerVideoSize() const {
    // Without settings the type is 0, which recordingSize treats as 1920 × 1080.
    const int type = m_env.settings ? static_cast<int>(m_env.settings->videoResolutionType()) : 0;
    const QSizeF size = recordingSize(type);
    // recordingSize gives the landscape form, and portrait transposes it: type 1 gives 720 × 1280.
    return landscape() ? size : size.transposed();
}

QVariantMap TQLiveVideoConfiguration::movieWriterCustomSettings() {
    using namespace MovieWriterKeys;
    const Settings* settings = m_env.settings;
    // HEVC needs a check present, the device supporting it, settings present and the
    // high-efficiency format chosen; otherwise H.264. The chosen profile is also stored in
    // m_videoProfile.
    const bool hevc = m_env.hevcIsSupported && m_env.hevcIsSupported() && settings &&
                      settings->videoFormatType() == VideoFormatType::HighEfficiency;
    m_videoProfile = QString::fromLatin1(hevc ? kProfileHEVCMainAutoLevel : kProfileH264HighAutoLevel);

    const int type = settings ? static_cast<int>(settings->videoResolutionType()) : 0;
    const QSizeF size = writerVideoSize();
    const QVariantMap compression{
        {kAverageBitRateKey, QVariant::fromValue<qlonglong>(settings ? megabitsToBits(settings->videoBitRate()) : 0)},
        {kMaxKeyFrameIntervalKey, 30},
        {kExpectedSourceFrameRateKey, type == 3 || type == 4 ? 60 : 30},
        {kProfileLevelKey, m_videoProfile},
    };
    return {
        {kCodecKey, QString::fromLatin1(hevc ? kCodecHEVC : kCodecH264)},
        {kWidthKey, static_cast<int>(size.width())},
        {kHeightKey, static_cast<int>(size.height())},
        {kCompressionPropertiesKey, compression},
    };
}

QVariantMap TQLiveVideoConfiguration::encode() const {
    auto integer = [](int64_t v) { return QVariant::fromValue<qlonglong>(v); };
    // The profile and the environment are not stored, and videoSizeRespectingAspectRatio is always
    // false.
    return {
        {"videoSize", m_videoSize},
        {"videoFrameRate", integer(m_videoFrameRate)},
        {"videoMaxFrameRate", integer(m_videoMaxFrameRate)},
        {"videoMinFrameRate", integer(m_videoMinFrameRate)},
        {"videoMaxKeyframeInterval", integer(m_videoMaxKeyframeInterval)},
        {"videoBitRate", integer(m_videoBitRate)},
        {"videoMaxBitRate", integer(m_videoMaxBitRate)},
        {"videoMinBitRate", integer(m_videoMinBitRate)},
        {"sessionPreset", integer(m_sessionPreset)},
        {"outputImageOrientation", integer(m_outputImageOrientation)},
        {"autorotate", m_autorotate},
        {"videoSizeRespectingAspectRatio", false},
    };
}

TQLiveVideoConfiguration TQLiveVideoConfiguration::decode(const QVariantMap& a, Environment environment) {
    // Missing, non-numeric, zero or negative entries give 0.
    auto unsignedValue = [&a](const char* key) {
        bool ok = false;
        const qlonglong v = a.value(QLatin1String(key)).toLongLong(&ok);
        return ok && v > 0 ? static_cast<int64_t>(v) : int64_t{0};
    };
    TQLiveVideoConfiguration c(std::move(environment));
    const QSizeF size = a.value("videoSize").toSizeF();
    // A size with a negative side is invalid and becomes 0 × 0.
    c.m_videoSize = size.isValid() ? size : QSizeF(0, 0);
    c.m_videoFrameRate = unsignedValue("videoFrameRate");
    c.m_videoMaxFrameRate = unsignedValue("videoMaxFrameRate");
    c.m_videoMinFrameRate = unsignedValue("videoMinFrameRate");
    c.m_videoMaxKeyframeInterval = unsignedValue("videoMaxKeyframeInterval");
    c.m_videoBitRate = unsignedValue("videoBitRate");
    c.m_videoMaxBitRate = unsignedValue("videoMaxBitRate");
    c.m_videoMinBitRate = unsignedValue("videoMinBitRate");
    c.m_sessionPreset = unsignedValue("sessionPreset");
    // Orientation and autorotate are taken as they are, 0 and false when missing. decode neither
    // checks the preset against the camera nor restores the profile.
    c.m_outputImageOrientation = a.value("outputImageOrientation").toLongLong();
    c.m_autorotate = a.value("autorotate").toBool();
    return c;
}

bool TQLiveVideoConfiguration::operator==(const TQLiveVideoConfiguration& o) const {
    // Compares the stored figures and the preset name; the profile and the environment take no
    // part.
    return m_videoSize == o.m_videoSize && m_videoFrameRate == o.m_videoFrameRate &&
           m_videoMaxFrameRate == o.m_videoMaxFrameRate && m_videoMinFrameRate == o.m_videoMinFrameRate &&
           m_videoMaxKeyframeInterval == o.m_videoMaxKeyframeInterval && m_videoBitRate == o.m_videoBitRate &&
           m_videoMaxBitRate == o.m_videoMaxBitRate && m_videoMinBitRate == o.m_videoMinBitRate &&
           m_sessionPreset == o.m_sessionPreset && m_outputImageOrientation == o.m_outputImageOrientation &&
           m_autorotate == o.m_autorotate && avSessionPreset() == o.avSessionPreset();
}

size_t TQLiveVideoConfiguration::hash() const {
    // Hashes the same fields that operator== compares, so equal configurations hash alike.
    size_t h = qHash(m_videoSize.width()) ^ qHash(m_videoSize.height());
    for (int64_t v : {m_videoFrameRate, m_videoMaxFrameRate, m_videoMinFrameRate, m_videoMaxKeyframeInterval,
                      m_videoBitRate, m_videoMaxBitRate, m_videoMinBitRate, m_sessionPreset, m_outputImageOrientation})
        h ^= qHash(static_cast<qint64>(v));
    return h ^ qHash(m_autorotate) ^ qHash(avSessionPreset());
}
