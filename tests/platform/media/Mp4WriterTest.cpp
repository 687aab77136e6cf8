#include "platform/media/Mp4Writer.h"
#include "support/MovieReader.h"
#include "support/TestMedia.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

int countBoxes(const QString& path, const char* type) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    return int(file.readAll().count(type));
}

}  // namespace

// Whatever the rate, a key frame comes at least every 30 pictures, there are
// no B-frames (decode order is presentation order), and the media lies in
// fragments of about a second behind an index written up front.
TEST(Mp4Writer, KeyFramesNoBFramesAndOneSecondFragments) {
    QTemporaryDir dir;
    struct Case {
        Mp4VideoCodec codec;
        const char* name;
        const char* tag;
    };
    std::vector<Case> cases = {{Mp4VideoCodec::H264, "h264", "avc1"}};
    if (Mp4Writer::hevcAvailable()) cases.push_back({Mp4VideoCodec::Hevc, "hevc", "hvc1"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString("keys-%1.mp4").arg(c.name));
        Mp4WriterSettings settings;
        settings.video.codec = c.codec;
        settings.video.width = 320;
        settings.video.height = 240;
        settings.video.frameRate = 60;
        settings.video.maxKeyFrameInterval = 30;
        auto created = Mp4Writer::create(file, settings);
        ASSERT_TRUE(created) << created.errorText().toStdString();
        auto writer = std::move(created).value();
        constexpr int kFrames = 200;  // 3.3 s at 60 fps
        for (int i = 0; i < kFrames; ++i) {
            // Source stamps far from zero; the file counts from its own start.
            auto frame = TestMedia::indexedFrame(320, 240, i, 9000000000 + int64_t(i) * 16667);
            ASSERT_TRUE(writer->writeVideo(frame, int64_t(i) * 16667));
        }
        ASSERT_TRUE(writer->finish()) << writer->errorString().toStdString();
        writer.reset();

        EXPECT_EQ(MovieReader::streamField(file, "v:0", "codec_name"), c.name);
        EXPECT_EQ(MovieReader::streamField(file, "v:0", "codec_tag_string"), c.tag);
        const auto packets = MovieReader::videoPackets(file);
        ASSERT_EQ(packets.size(), size_t(kFrames));
        EXPECT_NEAR(packets.front().pts, 0.0, 1e-3);
        int sinceKey = 0;
        for (size_t i = 0; i < packets.size(); ++i) {
            EXPECT_DOUBLE_EQ(packets[i].pts, packets[i].dts) << "packet " << i;
            if (i > 0) {
                EXPECT_GT(packets[i].pts, packets[i - 1].pts);
            }
            sinceKey = packets[i].key ? 0 : sinceKey + 1;
            EXPECT_LT(sinceKey, 30) << "packet " << i;
        }
        EXPECT_TRUE(packets.front().key);
        EXPECT_GE(countBoxes(file, "moof"), 3);
        EXPECT_EQ(TestMedia::decodeIndices(file, 320, 240).size(), size_t(kFrames));
    }
}

// Sound and pictures share the file's clock, both starting at zero.
TEST(Mp4Writer, SoundAndPicturesFromTheStartOfTheFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("av.mp4");
    Mp4WriterSettings settings;
    settings.video.width = 320;
    settings.video.height = 240;
    settings.audio = AacEncoderSettings{1, 48000, 64000};
    auto writer = Mp4Writer::create(file, settings).valueOr(nullptr);
    ASSERT_TRUE(writer);
    int64_t sample = 0;
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(writer->writeVideo(TestMedia::indexedFrame(320, 240, i, 100 + i * 33333), int64_t(i) * 33333));
        while (sample * 1000000 / 48000 < (i + 1) * 33333) {
            auto buffer = TestMedia::tone(48000, 2, 1024, sample * 1000000 / 48000, sample);
            ASSERT_TRUE(writer->writeAudio(*buffer));
        }
    }
    ASSERT_TRUE(writer->finish());
    const MovieReader::Movie movie = MovieReader::read(file);
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    ASSERT_EQ(movie.pictures.size(), 60u);
    EXPECT_NEAR(movie.pictures.front().time, 0.0, 1e-3);
    // The AAC encoder's priming (1024 samples) may show before zero.
    EXPECT_GE(movie.audioStart, -1024.0 / 48000 - 1e-3);
    EXPECT_LE(movie.audioStart, 1e-3);
    EXPECT_NEAR(movie.audioStart + movie.audioSeconds(), 2.0, 0.05);
    EXPECT_EQ(MovieReader::streamField(file, "a:0", "codec_name"), "aac");
}

TEST(Mp4Writer, RefusesWhatItCannotWrite) {
    QTemporaryDir dir;
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    struct Case {
        QString path;
        QString format;
    };
    const std::vector<Case> cases = {
        {dir.filePath("missing/a.mp4"), "mp4"},
        {dir.filePath("plain/a.mp4"), "mp4"},
        {dir.path(), "mp4"},
        {dir.filePath("a.avi"), "avi"},
        {"", "mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " " + c.format.toStdString());
        const Result<> writable = Mp4Writer::canWrite(c.path, c.format);
        ASSERT_FALSE(writable);
        EXPECT_FALSE(writable.errorText().isEmpty());
        Mp4WriterSettings settings;
        settings.format = c.format;
        settings.video.width = 320;
        settings.video.height = 240;
        const auto created = Mp4Writer::create(c.path, settings);
        ASSERT_FALSE(created);
        EXPECT_FALSE(created.errorText().isEmpty());
    }
    EXPECT_TRUE(Mp4Writer::canWrite(dir.filePath("a:b.mp4"), "mp4"));
}

// A flush within the file's first fragment, as a cut from the growing file
// asks for early in a recording, writes the pictures out too, not only the
// index: a reader finds every picture the writer counts as in the file.
TEST(Mp4Writer, AFlushInTheFirstFragmentWritesItsPicturesOut) {
    QTemporaryDir dir;
    const QString file = dir.filePath("early.mp4");
    Mp4WriterSettings settings;
    settings.video.width = 320;
    settings.video.height = 240;
    settings.video.frameRate = 30;
    settings.audio = AacEncoderSettings{};
    auto created = Mp4Writer::create(file, settings);
    ASSERT_TRUE(created) << created.errorText().toStdString();
    auto writer = std::move(created).value();
    int64_t sample = 0;
    // Short of the second key frame, which would start a fragment; the
    // encoder keeps the last few pictures back.
    for (int i = 0; i < 29; ++i) {
        const int64_t us = int64_t(i) * 1000000 / 30;
        ASSERT_TRUE(writer->writeVideo(TestMedia::indexedFrame(320, 240, i, us), us));
        ASSERT_TRUE(writer->writeAudio(*TestMedia::tone(48000, 1, 1600, us, sample)));
    }
    ASSERT_TRUE(writer->flushFragment());
    ASSERT_GT(writer->videoFramesInFile(), 0);
    const MovieReader::Movie movie = MovieReader::read(file, true);
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    EXPECT_EQ(int64_t(movie.pictures.size()), writer->videoFramesInFile());
}
