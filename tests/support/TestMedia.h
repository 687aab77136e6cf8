#pragma once
#include "platform/frames/AudioBuffer.h"
#include "platform/frames/VideoFrame.h"

#include <QJsonObject>
#include <QString>
#include <functional>
#include <vector>

// Pictures and sound for media tests, and reading results back with the
// ffmpeg/ffprobe command-line tools.
namespace TestMedia {

// A frame whose top rows carry `index` as 16 black or white 16×16 blocks over
// a moving gradient.
MutableVideoFramePtr indexedFrame(int width, int height, int index, int64_t ptsUs);
// The index of a decoded grey picture; -1 when the blocks are unreadable.
int readIndex(const uint8_t* grey, int width, int height);
// The indexed picture with fine grain: costly at low quantisers and cheap at
// high ones, so an encoder's rate control can reach both high and low targets.
MutableVideoFramePtr grainyFrame(int width, int height, int index, int64_t ptsUs, uint32_t& seed);
// Fresh noise over the whole frame (worst case for an encoder).
MutableVideoFramePtr noiseFrame(int width, int height, uint32_t seed, int64_t ptsUs);
// A 440 Hz tone, continuing from `sampleIndex`.
AudioBufferPtr tone(int sampleRate, int channels, int frames, int64_t ptsUs, int64_t& sampleIndex);

// Microseconds on the monotonic clock that frames are stamped with.
int64_t nowUs();

// Pushes `seconds` of indexed frames and tone at real time. `push*` receive
// them; `tick` (optional) runs between pushes with the seconds elapsed.
// Returns the number of frames pushed.
int playRealTime(int width, int height, double fps, double seconds,
                 const std::function<void(const VideoFramePtr&)>& pushVideo,
                 const std::function<void(const AudioBufferPtr&)>& pushAudio,
                 const std::function<void(double)>& tick = {});

// ffprobe -show_streams as JSON ({"streams": [...]}); empty on failure.
QJsonObject probeStreams(const QString& path);
// The frame indices of every decoded picture of a movie of the given size.
std::vector<int> decodeIndices(const QString& path, int width, int height);

}  // namespace TestMedia
