#pragma once
#include "platform/FilesBeingWritten.h"
#include "platform/frames/AudioBuffer.h"
#include "platform/frames/VideoFrame.h"
#include "platform/media/AacEncoder.h"
#include "platform/Result.h"

#include <QString>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

struct AVFormatContext;
struct AVPacket;
struct AVStream;
struct EncodedPacket;

// Closes the file of an output context and frees it.
struct Mp4OutputClose {
    void operator()(AVFormatContext* context) const;
};

enum class Mp4VideoCodec { H264, Hevc };

struct Mp4VideoSettings {
    Mp4VideoCodec codec = Mp4VideoCodec::H264;
    int width = 1920;
    int height = 1080;
    double frameRate = 30.0;
    int bitRate = 0;              // bits per second; 0: from the picture size and rate
    int maxKeyFrameInterval = 30; // frames
    QString profile = "high";     // H.264 only
    QString preset;               // encoder speed preset; empty: chosen by pixel rate
};

struct Mp4WriterSettings {
    QString format = "mp4";       // "mp4" or "mov"
    Mp4VideoSettings video;
    std::optional<AacEncoderSettings> audio;  // none: a file without sound
    double fragmentSeconds = 1.0;
};

// Writes one fragmented MP4 (or QuickTime) movie: H.264 through libx264, or
// HEVC through libx265 where asked for and present, plus AAC. The media goes
// out in fragments of about fragmentSeconds that start at key frames, the
// index with the first of them, so a file whose process dies keeps every
// finished fragment playable. A write that fails (a full disk) leaves the
// fragments written out whole; finish() cuts off the broken one after them,
// so the file plays to its end. Pictures have no B-frames and a key frame at least every
// maxKeyFrameInterval frames, so the file can be cut and joined frame-exactly
// by stream copy. Times are microseconds from the start of the file and must
// increase per stream. From its creation until it is finished the file is
// among the FilesBeingWritten. Not thread-safe: one thread writes.
class Mp4Writer {
public:
    // Opens the file (replacing it), the encoders, and writes the header.
    static Result<std::unique_ptr<Mp4Writer>> create(const QString& path, const Mp4WriterSettings& settings);
    // Whether a file could be made at path in this format; checked without creating it.
    static Result<> canWrite(const QString& path, const QString& format);
    static bool hevcAvailable();
    // The bit rate used when none is given: about 10 Mbit/s for H.264 at 1080p30, half for HEVC.
    static int defaultBitRate(const Mp4VideoSettings& video);
    // An unfinished file is finished.
    ~Mp4Writer();
    Mp4Writer(const Mp4Writer&) = delete;
    Mp4Writer& operator=(const Mp4Writer&) = delete;

    // timeUs is the picture's time in the file; the frame's own time stamp
    // must still increase from call to call. The frame is scaled to the
    // movie's size when it has another. False once the writer failed.
    bool writeVideo(const VideoFramePtr& frame, int64_t timeUs, bool forceKeyFrame = false);
    // buffer.ptsUs is the time in the file; the AAC encoder keeps the sound
    // continuous (see AacEncoder).
    bool writeAudio(const AudioBuffer& buffer);
    // Drains the encoders, writes the last fragment and closes the file.
    bool finish();

    // A write that failed after the file was opened leaves the writer failed.
    bool failed() const { return !m_error.isEmpty(); }
    QString errorString() const { return m_error; }
    bool isFinished() const { return m_finished; }
    const QString& path() const { return m_path; }
    Mp4VideoCodec videoCodec() const { return m_settings.video.codec; }
    // Pictures handed to the file (some may still wait in its unwritten fragment).
    int64_t videoFramesWritten() const { return m_videoFrames; }
    // Pictures in the fragments written out whole, and where the last of them
    // ends (microseconds of the file): what a reader of the file finds. After
    // finish() this is the whole movie, or what a failed write left of it.
    int64_t videoFramesInFile() const { return m_inFile.pictures; }
    int64_t videoInFileEndUs() const { return m_inFile.endUs; }
    // Where the media handed to the file so far ends (the shorter of picture
    // and sound), in microseconds of the file; pictures still in the encoder
    // are not counted.
    int64_t writtenThroughUs() const;
    // Writes what the file was handed so far out as a fragment, so that a
    // reader of the growing file sees it now rather than at the next key frame.
    bool flushFragment();

private:
    class VideoEncoder;
    Mp4Writer() = default;
    Result<> open();
    bool closeFile();
    bool mux(const EncodedPacket& packet);
    bool muxVideo(const std::vector<std::shared_ptr<const EncodedPacket>>& packets);
    bool muxAudio(const std::vector<std::shared_ptr<const EncodedPacket>>& packets);
    // What the file holds once a write goes out.
    struct FileMark {
        int64_t pictures = 0;
        int64_t endUs = 0;
        int64_t bytes = 0;
    };
    // Hands one packet (null: the fragment so far) to the muxer. `held` is
    // what the file holds should the write put a fragment out: the muxer
    // writes a fragment before it takes the packet that starts the next one.
    bool writeFrame(AVPacket* packet, const FileMark& held);
    void cutOffBrokenTail();
    bool fail(const QString& message);

    QString m_path;
    Mp4WriterSettings m_settings;
    std::unique_ptr<AVFormatContext, Mp4OutputClose> m_format;
    AVStream* m_videoStream = nullptr;
    AVStream* m_audioStream = nullptr;
    std::unique_ptr<VideoEncoder> m_video;
    std::unique_ptr<AacEncoder> m_audio;
    // Source time stamps of the pictures in the encoder, with their file times.
    std::deque<std::pair<int64_t, int64_t>> m_pending;
    int64_t m_framesSinceKey = 0;
    int64_t m_videoFrames = 0;
    int64_t m_lastVideoDts = INT64_MIN;
    int64_t m_nextAudioPts = INT64_MIN;  // in the audio stream's time base
    int64_t m_videoEndUs = 0;            // where the last picture handed to the file ends
    FileMark m_inFile;                   // the fragments written out whole
    bool m_headerWritten = false;
    int64_t m_headerBytes = 0;           // the file's size once its header was written
    bool m_finished = false;
    QString m_error;
    FilesBeingWritten::Token m_beingWritten;
};
