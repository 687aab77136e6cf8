/*
 * Exercises TQLiveVideoConfiguration against an Environment built by the fixture. The Environment
 * points at a private Settings, answers capture-preset questions from a refusable set while
 * logging each one asked, and reports HEVC support from a flag. The tests cover the seventeen-row
 * quality table in both orientations, falling back to the High capture preset, guarded min/max
 * setters, and setVideoQuality() scaling the keyframe interval by the account factor. They also
 * cover the writer size and movie-writer settings read from Settings, and encode()/decode(). The
 * final test uses the system Environment with the shared Settings and the host's capture support.
 */
#include "app/CaptureSessionPreset.h"
#include "app/Settings.h"
#include "capture/TQLiveVideoConfiguration.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class VideoConfigurationTest : public ::testing::Test {
protected:
    // The lambdas capture this, so an Environment returned here must not outlive the fixture;
    // every preset asked about is appended to asked before the answer is taken from unsupported.
    TQLiveVideoConfiguration::Environment env() {
        TQLiveVideoConfiguration::Environment e;
        e.settings = &settings;
        e.presetIsSupported = [this](const QString& preset) {
            asked.append(preset);
            return !unsupported.contains(preset);
        };
        e.hevcIsSupported = [this] { return hevc; };
        return e;
    }
    // Goes through the fixture Environment, so presets refused in unsupported and the fixture's
    // Settings affect every object built here.
    TQLiveVideoConfiguration make(int64_t quality, int64_t orientation) {
        return TQLiveVideoConfiguration::defaultConfigurationForQuality(quality, orientation, env());
    }
    // Stores a whole account whose keyframeInterval is the factor; setVideoQuality() reads it from
    // settings, while the factory does not.
    void setKeyframeFactor(double factor) {
        LiveStreamAccount account("Test");
        account.keyframeInterval = factor;
        settings.setLiveStreamAccount(account);
    }

    // Declaration order matters: defaults needs dir for its file path, and settings needs both
    // defaults and secrets, so these members must stay in this order.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    MemorySecretStore secrets;
    Settings settings{defaults, secrets, Settings::Probes{}};
    QSet<QString> unsupported;
    QStringList asked;
    bool hevc = false;
};

// Expected figures for one quality; longSide and shortSide are swapped into width and height
// according to orientation.
struct PresetRow {
    int64_t quality;
    double longSide, shortSide;
    int64_t frameRate, minFrameRate, bitRate, maxBitRate, minBitRate, sessionPreset;
};

const PresetRow kPresets[] = {
    {0, 640, 360, 15, 10, 500'000, 600'000, 400'000, 0},
    {1, 640, 360, 24, 12, 600'000, 720'000, 500'000, 0},
    {2, 640, 360, 30, 15, 600'000, 960'000, 500'000, 0},
    {3, 960, 540, 15, 10, 800'000, 960'000, 500'000, 1},
    {4, 960, 540, 24, 12, 800'000, 960'000, 500'000, 1},
    {5, 960, 540, 30, 15, 800'000, 1'200'000, 500'000, 1},
    {6, 1280, 720, 15, 10, 1'000'000, 1'200'000, 500'000, 2},
    {7, 1280, 720, 24, 12, 1'200'000, 1'440'000, 800'000, 2},
    {8, 1280, 720, 30, 15, 1'200'000, 1'600'000, 500'000, 4},
    {9, 1280, 720, 30, 15, 2'500'000, 4'000'000, 1'500'000, 4},
    {10, 1920, 1080, 30, 15, 3'500'000, 5'000'000, 3'000'000, 4},
    {11, 854, 480, 30, 15, 600'000, 1'500'000, 400'000, 4},
    {12, 960, 540, 30, 15, 800'000, 1'500'000, 400'000, 4},
    {13, 2560, 1440, 30, 15, 6'000'000, 13'000'000, 5'000'000, 4},
    {14, 3840, 2160, 30, 15, 13'000'000, 34'000'000, 10'000'000, 4},
    {15, 1280, 720, 60, 35, 4'500'000, 6'000'000, 3'000'000, 4},
    {16, 1920, 1080, 60, 30, 6'000'000, 7'500'000, 4'000'000, 4},
};

// Orientations 1 and 2 give short-by-long sizes and 3 and 4 give long-by-short, while every other
// figure is the same in both.
TEST_F(VideoConfigurationTest, PresetTableInBothOrientations) {
    for (const PresetRow& r : kPresets) {
        SCOPED_TRACE(r.quality);
        const auto portrait = make(r.quality, 1);
        EXPECT_EQ(portrait.videoSize(), QSizeF(r.shortSide, r.longSide));
        EXPECT_EQ(portrait.videoFrameRate(), r.frameRate);
        EXPECT_EQ(portrait.videoMaxFrameRate(), 0);  // equal to the frame rate, so never kept
        EXPECT_EQ(portrait.videoMinFrameRate(), r.minFrameRate);
        EXPECT_EQ(portrait.videoBitRate(), r.bitRate);
        EXPECT_EQ(portrait.videoMaxBitRate(), r.maxBitRate);
        EXPECT_EQ(portrait.videoMinBitRate(), r.minBitRate);
        EXPECT_EQ(portrait.sessionPreset(), r.sessionPreset);
        // The factory sets the interval to two seconds of frames, for example 2 × 30 = 60 for
        // quality 9.
        EXPECT_EQ(portrait.videoMaxKeyframeInterval(), 2 * r.frameRate);
        EXPECT_EQ(portrait.videoProfile(), TQLiveVideoConfiguration::kProfileH264HighAutoLevel);
        EXPECT_FALSE(portrait.landscape());

        for (int64_t orientation : {3, 4}) {
            const auto landscape = make(r.quality, orientation);
            EXPECT_TRUE(landscape.landscape());
            EXPECT_EQ(landscape.outputImageOrientation(), orientation);
            EXPECT_EQ(landscape.videoSize(), QSizeF(r.longSide, r.shortSide));
        }
        EXPECT_EQ(make(r.quality, 2).videoSize(), QSizeF(r.shortSide, r.longSide));
    }
}

// Session preset index 4 maps to AVCaptureSessionPresetHigh.
TEST_F(VideoConfigurationTest, Quality9Landscape) {
    const auto c = make(9, 3);
    EXPECT_EQ(c.videoSize(), QSizeF(1280, 720));
    EXPECT_EQ(c.videoFrameRate(), 30);
    EXPECT_EQ(c.videoBitRate(), 2'500'000);
    EXPECT_EQ(c.videoMaxKeyframeInterval(), 60);
    EXPECT_EQ(c.sessionPreset(), 4);
    EXPECT_EQ(c.avSessionPreset(), CaptureSessionPreset::AVCaptureSessionPresetHigh);
    EXPECT_EQ(make(9, 1).videoSize(), QSizeF(720, 1280));
}

// Only the capture preset falls back to index 4; the stream figures from the table are untouched.
TEST_F(VideoConfigurationTest, UnsupportedCapturePresetFallsBackToHigh) {
    unsupported.insert(CaptureSessionPreset::AVCaptureSessionPreset640x480);
    const auto c = make(0, 1);
    EXPECT_EQ(c.sessionPreset(), 4);
    EXPECT_EQ(c.avSessionPreset(), CaptureSessionPreset::AVCaptureSessionPresetHigh);
    EXPECT_TRUE(asked.contains(CaptureSessionPreset::AVCaptureSessionPreset640x480));
    EXPECT_EQ(c.videoSize(), QSizeF(360, 640));  // the stream size stays

    // Other sized presets are asked about in the same way.
    unsupported = {CaptureSessionPreset::AVCaptureSessionPresetiFrame960x540};
    // Quality 4 needs the refused 960x540 preset and falls back to 4, while quality 6 keeps index
    // 2 because its 1280x720 preset is still accepted.
    EXPECT_EQ(make(4, 1).sessionPreset(), 4);
    EXPECT_EQ(make(6, 1).sessionPreset(), 2);
}

TEST_F(VideoConfigurationTest, SessionPresetNames) {
    auto c = make(1, 1);
    const char* names[] = {CaptureSessionPreset::AVCaptureSessionPreset640x480,
                           CaptureSessionPreset::AVCaptureSessionPresetiFrame960x540,
                           CaptureSessionPreset::AVCaptureSessionPreset1280x720,
                           CaptureSessionPreset::AVCaptureSessionPreset1920x1080,
                           CaptureSessionPreset::AVCaptureSessionPresetHigh,
                           CaptureSessionPreset::AVCaptureSessionPresetHigh};
    // Indices 4 and 5 both name the High preset; the name is the one the Environment is asked
    // about.
    for (int64_t n = 0; n < 6; ++n) {
        c.setSessionPreset(n);
        EXPECT_EQ(c.sessionPreset(), n);
        EXPECT_EQ(c.avSessionPreset(), names[n]);
    }
    // setSessionPreset() also asks the Environment, so a refused index 3 is stored as 4.
    unsupported.insert(CaptureSessionPreset::AVCaptureSessionPreset1920x1080);
    c.setSessionPreset(3);
    EXPECT_EQ(c.sessionPreset(), 4);
}

// Qualities outside 0 through 16 leave every figure at zero, including the session preset, yet the
// orientation is still stored.
TEST_F(VideoConfigurationTest, QualityOutsideTheTableSetsNoFigures) {
    for (int64_t quality : {-1, 17, 1000}) {
        const auto c = make(quality, 3);
        EXPECT_EQ(c.videoSize(), QSizeF(0, 0));
        EXPECT_EQ(c.videoFrameRate(), 0);
        EXPECT_EQ(c.videoBitRate(), 0);
        EXPECT_EQ(c.videoMaxKeyframeInterval(), 0);
        EXPECT_EQ(c.sessionPreset(), 0);
        EXPECT_EQ(c.outputImageOrientation(), 3);
    }
}

// Without a quality the factory uses 1, and without an orientation it uses portrait (1).
TEST_F(VideoConfigurationTest, DefaultConfigurationIsQuality1Portrait) {
    const auto c = TQLiveVideoConfiguration::defaultConfiguration(env());
    EXPECT_EQ(c, make(1, 1));
    EXPECT_EQ(TQLiveVideoConfiguration::defaultConfigurationForQuality(9, env()), make(9, 1));
}

// Each setter rejects a value on the wrong side of the current figure and keeps the old one: max
// frame rate must exceed the frame rate, min frame rate must be below it, max bitrate must exceed
// the bitrate, and min bitrate must not exceed it.
TEST_F(VideoConfigurationTest, GuardedSetters) {
    auto c = make(9, 1);  // 30 fps, 2.5 Mb/s
    c.setVideoMaxFrameRate(30);
    EXPECT_EQ(c.videoMaxFrameRate(), 0);
    c.setVideoMaxFrameRate(31);
    EXPECT_EQ(c.videoMaxFrameRate(), 31);
    c.setVideoMinFrameRate(30);
    EXPECT_EQ(c.videoMinFrameRate(), 15);
    c.setVideoMinFrameRate(29);
    EXPECT_EQ(c.videoMinFrameRate(), 29);
    c.setVideoMaxBitRate(2'500'000);
    EXPECT_EQ(c.videoMaxBitRate(), 4'000'000);
    c.setVideoMinBitRate(2'500'001);
    EXPECT_EQ(c.videoMinBitRate(), 1'500'000);
}

// For these qualities setVideoQuality() takes every figure from the table, keeps the current
// orientation for the size, and sets the interval to 2 × frame rate × factor. For example, quality
// 15 at 60 fps with factor 2.0 gives 240, and with 1.0 gives 120.
TEST_F(VideoConfigurationTest, SetVideoQualityAppliesTheAccountKeyframeFactor) {
    setKeyframeFactor(2.0);
    auto c = make(9, 3);
    EXPECT_EQ(c.videoMaxKeyframeInterval(), 60);  // the factory ignores the factor
    c.setVideoQuality(15);
    EXPECT_EQ(c.videoFrameRate(), 60);
    EXPECT_EQ(c.videoMinFrameRate(), 35);
    EXPECT_EQ(c.videoBitRate(), 4'500'000);
    EXPECT_EQ(c.videoMaxBitRate(), 6'000'000);
    EXPECT_EQ(c.videoMinBitRate(), 3'000'000);
    EXPECT_EQ(c.videoMaxKeyframeInterval(), 240);
    EXPECT_EQ(c.videoSize(), QSizeF(1280, 720));
    EXPECT_EQ(c.sessionPreset(), 4);

    setKeyframeFactor(1.0);
    c.setVideoQuality(15);
    EXPECT_EQ(c.videoMaxKeyframeInterval(), 120);

    setKeyframeFactor(1.5);
    auto portrait = make(14, 1);
    portrait.setVideoQuality(16);
    EXPECT_EQ(portrait.videoSize(), QSizeF(1080, 1920));
    // 2 × 60 fps × 1.5 = 180.
    EXPECT_EQ(portrait.videoMaxKeyframeInterval(), 180);

    setKeyframeFactor(0.33);  // 60 × 0.33 = 19.8, truncated
    portrait.setVideoQuality(10);
    EXPECT_EQ(portrait.videoMaxKeyframeInterval(), 19);
}

// Quality 5, unlike 9, 10, 15 and 16 elsewhere, leaves size, frame rates and bitrates alone; only
// the keyframe interval is recomputed, here 2 × 30 × 3.0 = 180.
TEST_F(VideoConfigurationTest, SetVideoQualityBelow8KeepsTheFigures) {
    setKeyframeFactor(3.0);
    auto c = make(9, 3);
    c.setVideoSize(QSizeF(1000, 500));
    const auto before = c.encode();
    c.setVideoQuality(5);
    EXPECT_EQ(c.videoSize(), QSizeF(1000, 500));
    EXPECT_EQ(c.videoFrameRate(), 30);
    EXPECT_EQ(c.videoBitRate(), 2'500'000);
    EXPECT_EQ(c.videoMaxKeyframeInterval(), 180);
    QVariantMap after = c.encode();
    // Copying the old interval back shows that no other encoded key changed.
    after["videoMaxKeyframeInterval"] = before["videoMaxKeyframeInterval"];
    EXPECT_EQ(after, before);

    // The capture preset is still tested again.
    auto small = make(0, 1);
    unsupported.insert(CaptureSessionPreset::AVCaptureSessionPreset640x480);
    // Even when the figures stay, the sized preset is asked about again and falls back to index 4.
    small.setVideoQuality(5);
    EXPECT_EQ(small.sessionPreset(), 4);
    EXPECT_EQ(small.videoSize(), QSizeF(360, 640));
}

TEST_F(VideoConfigurationTest, KeyframeFactorThatIsNoNumberCountsAsOne) {
    auto c = make(9, 1);
    // Factors that are not a usable positive number must still leave an interval of at least 1 and
    // within int32 range.
    for (double factor : {std::nan(""), -2.0, 0.0, std::numeric_limits<double>::infinity()}) {
        setKeyframeFactor(factor);
        c.setVideoQuality(9);
        EXPECT_GE(c.videoMaxKeyframeInterval(), 1) << factor;
        EXPECT_LE(c.videoMaxKeyframeInterval(), std::numeric_limits<int32_t>::max()) << factor;
    }
    // 2 × 30 × 0.001 = 0.06, which the test expects to be raised to the floor of 1.
    setKeyframeFactor(0.001);
    c.setVideoQuality(9);
    EXPECT_EQ(c.videoMaxKeyframeInterval(), 1);
}

struct WriterCase {
    VideoResolutionType type;
    double longSide, shortSide;
    int expectedFrameRate;
};

// The long and short sides depend only on the recording resolution in Settings; the 60 fps types
// differ only in expected frame rate.
const WriterCase kWriterSizes[] = {
    {VideoResolutionType::HD1080, 1920, 1080, 30},
    {VideoResolutionType::HD720, 1280, 720, 30},
    {VideoResolutionType::UHD4K, 3840, 2160, 30},
    {VideoResolutionType::HD1080At60, 1920, 1080, 60},
    {VideoResolutionType::HD720At60, 1280, 720, 60},
};

// writerVideoSize() reads Settings on every call, so changing the resolution type takes effect
// without rebuilding the objects, and the stream quality (9) plays no part.
TEST_F(VideoConfigurationTest, WriterSizeByRecordingResolution) {
    auto landscape = make(9, 4);
    auto portrait = make(9, 1);
    for (const WriterCase& w : kWriterSizes) {
        settings.setVideoResolutionType(w.type);
        SCOPED_TRACE(static_cast<int>(w.type));
        EXPECT_EQ(landscape.writerVideoSize(), QSizeF(w.longSide, w.shortSide));
        EXPECT_EQ(portrait.writerVideoSize(), QSizeF(w.shortSide, w.longSide));
    }
    // Follows the orientation the capture sets when the device turns.
    settings.setVideoResolutionType(VideoResolutionType::UHD4K);
    // The writer size follows the stored orientation, so a portrait object set to 3 reports a
    // landscape size.
    portrait.setOutputImageOrientation(3);
    EXPECT_EQ(portrait.writerVideoSize(), QSizeF(3840, 2160));
    portrait.setOutputImageOrientation(1);
    EXPECT_EQ(portrait.writerVideoSize(), QSizeF(2160, 3840));
}

TEST_F(VideoConfigurationTest, MovieWriterSettings) {
    auto c = make(9, 3);
    // The Settings bitrate is in megabits per second: 3.6 becomes averageBitRate 3 600 000.
    settings.setVideoBitRate(3.6f);
    settings.setVideoFormatType(VideoFormatType::MostCompatible);
    for (const WriterCase& w : kWriterSizes) {
        settings.setVideoResolutionType(w.type);
        const QVariantMap s = c.movieWriterCustomSettings();
        SCOPED_TRACE(static_cast<int>(w.type));
        EXPECT_EQ(s.value("codec").toString(), "avc1");
        EXPECT_EQ(s.value("width").toInt(), static_cast<int>(w.longSide));
        EXPECT_EQ(s.value("height").toInt(), static_cast<int>(w.shortSide));
        const QVariantMap p = s.value("compressionProperties").toMap();
        EXPECT_EQ(p.value("averageBitRate").toLongLong(), 3'600'000);
        // The writer's maximum keyframe interval is 30 for every resolution, even the 60 fps types
        // whose expected source frame rate is 60.
        EXPECT_EQ(p.value("maxKeyFrameInterval").toInt(), 30);
        EXPECT_EQ(p.value("expectedSourceFrameRate").toInt(), w.expectedFrameRate);
        EXPECT_EQ(p.value("profileLevel").toString(), TQLiveVideoConfiguration::kProfileH264HighAutoLevel);
    }
    EXPECT_EQ(c.videoProfile(), TQLiveVideoConfiguration::kProfileH264HighAutoLevel);
}

// HEVC is used only when the format choice is HighEfficiency and the Environment reports HEVC
// support; videoProfile() follows the same choice as the writer settings.
TEST_F(VideoConfigurationTest, MovieWriterUsesHevcOnlyWhenChosenAndAvailable) {
    auto c = make(9, 1);
    settings.setVideoBitRate(8.0f);
    struct Case {
        bool available;
        VideoFormatType format;
        const char* codec;
        const char* profile;
    } cases[] = {
        {true, VideoFormatType::HighEfficiency, "hvc1", TQLiveVideoConfiguration::kProfileHEVCMainAutoLevel},
        {true, VideoFormatType::MostCompatible, "avc1", TQLiveVideoConfiguration::kProfileH264HighAutoLevel},
        {false, VideoFormatType::HighEfficiency, "avc1", TQLiveVideoConfiguration::kProfileH264HighAutoLevel},
        {true, VideoFormatType::ChoiceNotSupported, "avc1", TQLiveVideoConfiguration::kProfileH264HighAutoLevel},
    };
    for (const Case& k : cases) {
        hevc = k.available;
        settings.setVideoFormatType(k.format);
        const QVariantMap s = c.movieWriterCustomSettings();
        EXPECT_EQ(s.value("codec").toString(), k.codec);
        EXPECT_EQ(s.value("compressionProperties").toMap().value("profileLevel").toString(), k.profile);
        EXPECT_EQ(s.value("compressionProperties").toMap().value("averageBitRate").toLongLong(), 8'000'000);
        EXPECT_EQ(c.videoProfile(), k.profile);
    }
}

TEST_F(VideoConfigurationTest, ArchiveRoundTripAndEquality) {
    auto c = make(13, 3);
    c.setAutorotate(true);
    // decode() takes an Environment as well, since the restored object is built against Settings
    // and preset support.
    const auto copy = TQLiveVideoConfiguration::decode(c.encode(), env());
    EXPECT_EQ(copy, c);
    EXPECT_EQ(copy.hash(), c.hash());
    // Written as false here; this object never sets it.
    EXPECT_EQ(c.encode().value("videoSizeRespectingAspectRatio").toBool(), false);

    // Changing the bitrate or only the orientation is enough to break equality.
    auto other = copy;
    other.setVideoBitRate(c.videoBitRate() + 1);
    EXPECT_FALSE(other == c);
    other = copy;
    other.setOutputImageOrientation(1);
    EXPECT_FALSE(other == c);

    // Damaged values read as 0, never as negative figures.
    QVariantMap damaged = c.encode();
    damaged["videoFrameRate"] = -5;
    damaged["videoBitRate"] = "lots";
    // A negative number and a non-numeric string both decode to 0.
    const auto read = TQLiveVideoConfiguration::decode(damaged, env());
    EXPECT_EQ(read.videoFrameRate(), 0);
    EXPECT_EQ(read.videoBitRate(), 0);
}

}  // namespace

namespace {

TEST(VideoConfigurationSystem, UsesTheSharedSettingsAndTheMachineCamera) {
    // Depends on the host: the test expects the system probe to accept the High preset.
    const auto env = TQLiveVideoConfiguration::Environment::system();
    EXPECT_EQ(env.settings, &Settings::getInstance());
    EXPECT_TRUE(env.presetIsSupported(CaptureSessionPreset::AVCaptureSessionPresetHigh));
    // The overload without an Environment uses the system one, giving quality 9 landscape with
    // preset 4.
    const auto c = TQLiveVideoConfiguration::defaultConfigurationForQuality(9, 3);
    EXPECT_EQ(c.sessionPreset(), 4);
    EXPECT_EQ(c.videoSize(), QSizeF(1280, 720));
}

}  // namespace
