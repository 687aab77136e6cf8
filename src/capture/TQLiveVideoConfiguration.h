#pragma once
#include "platform/media/MovieWriterKeys.h"
#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <functional>

class Settings;

// Camera capture preset numbers; 4 and above ask for the camera's best picture.
enum class TQLiveVideoSessionPreset : int {
    Preset640x480 = 0, Preset960x540 = 1, Preset1280x720 = 2, Preset1920x1080 = 3, PresetHigh = 4,
};

// The figures of one video quality preset (0 to 16, as a live-stream account
// numbers them): what the stream encoder, the camera and the movie writer
// need. Shared by the live session and the video capture.
class TQLiveVideoConfiguration {
public:
    static constexpr int64_t kDefaultQuality = 9;
    static constexpr int64_t kMaxQuality = 16;

    // What a configuration reads from outside, injectable for tests.
    struct Environment {
        const Settings* settings = nullptr;  // read at each use
        // Can the camera in use take this capture preset name?
        std::function<bool(const QString& avSessionPreset)> presetIsSupported;
        std::function<bool()> hevcIsSupported;  // an HEVC encoder exists
        // Settings::getInstance(), the camera of CameraDiscovery, the encoder probe.
        static Environment system();
    };

    static constexpr const char* kProfileH264HighAutoLevel = "H264_High_AutoLevel";
    static constexpr const char* kProfileHEVCMainAutoLevel = "HEVC_Main_AutoLevel";

    explicit TQLiveVideoConfiguration(Environment environment);

    static TQLiveVideoConfiguration defaultConfiguration(Environment environment = Environment::system());
    static TQLiveVideoConfiguration defaultConfigurationForQuality(int64_t quality,
                                                                   Environment environment = Environment::system());
    static TQLiveVideoConfiguration defaultConfigurationForQuality(int64_t quality, int64_t outputImageOrientation,
                                                                   Environment environment = Environment::system());

    // Re-applies a preset (8 to 16 change the figures) and the account's key-frame factor.
    void setVideoQuality(int64_t quality);

    QSizeF videoSize() const { return m_videoSize; }
    void setVideoSize(const QSizeF& size) { m_videoSize = size; }
    bool videoSizeRespectingAspectRatio() const { return false; }

    int64_t outputImageOrientation() const { return m_outputImageOrientation; }
    void setOutputImageOrientation(int64_t orientation) { m_outputImageOrientation = orientation; }
    bool landscape() const { return m_outputImageOrientation == 3 || m_outputImageOrientation == 4; }
    bool autorotate() const { return m_autorotate; }
    void setAutorotate(bool value) { m_autorotate = value; }

    int64_t videoFrameRate() const { return m_videoFrameRate; }
    void setVideoFrameRate(int64_t rate) { m_videoFrameRate = clampUnsigned(rate); }
    int64_t videoMaxFrameRate() const { return m_videoMaxFrameRate; }
    void setVideoMaxFrameRate(int64_t rate);  // kept only above the frame rate
    int64_t videoMinFrameRate() const { return m_videoMinFrameRate; }
    void setVideoMinFrameRate(int64_t rate);  // kept only below the frame rate
    int64_t videoMaxKeyframeInterval() const { return m_videoMaxKeyframeInterval; }
    void setVideoMaxKeyframeInterval(int64_t frames) { m_videoMaxKeyframeInterval = clampUnsigned(frames); }

    int64_t videoBitRate() const { return m_videoBitRate; }
    void setVideoBitRate(int64_t bitsPerSecond) { m_videoBitRate = clampUnsigned(bitsPerSecond); }
    int64_t videoMaxBitRate() const { return m_videoMaxBitRate; }
    void setVideoMaxBitRate(int64_t bitsPerSecond);  // kept only above the bit rate
    int64_t videoMinBitRate() const { return m_videoMinBitRate; }
    void setVideoMinBitRate(int64_t bitsPerSecond);  // kept only below the bit rate

    int64_t sessionPreset() const { return m_sessionPreset; }
    // Stores the number, then falls back to 4 when the camera cannot take it.
    void setSessionPreset(int64_t preset);
    QString avSessionPreset() const;

    // The recording size for Settings' recording resolution, long side first in landscape.
    QSizeF writerVideoSize() const;
    // The movie writer's output settings; also records the chosen profile as videoProfile.
    QVariantMap movieWriterCustomSettings();
    QString videoProfile() const { return m_videoProfile; }

    // Keyed archive of the figures, and equality over the same figures.
    QVariantMap encode() const;
    static TQLiveVideoConfiguration decode(const QVariantMap& archive, Environment environment);
    bool operator==(const TQLiveVideoConfiguration& other) const;
    size_t hash() const;

private:
    static int64_t clampUnsigned(int64_t v) { return v < 0 ? 0 : v; }
    // The preset number unchanged when the camera can take its preset, else 4.
    int64_t supportedSessionPreset(int64_t preset) const;
    void applyPresetFigures(int64_t quality);
    void swapSizeForLandscape();

    Environment m_env;
    QSizeF m_videoSize{0, 0};
    int64_t m_outputImageOrientation = 0;
    bool m_autorotate = false;
    int64_t m_videoFrameRate = 0;
    int64_t m_videoMaxFrameRate = 0;
    int64_t m_videoMinFrameRate = 0;
    int64_t m_videoMaxKeyframeInterval = 0;
    int64_t m_videoBitRate = 0;
    int64_t m_videoMaxBitRate = 0;
    int64_t m_videoMinBitRate = 0;
    int64_t m_sessionPreset = 0;
    QString m_videoProfile;
};
