#pragma once

// Keys of the movie writer's output settings: the video configuration writes
// them and the capture's movie writer reads them. The codec is "avc1" (H.264)
// or "hvc1" (HEVC), the sample-entry names the movie file uses for them.
namespace MovieWriterKeys {
inline constexpr const char* kCodecKey = "codec";
inline constexpr const char* kWidthKey = "width";
inline constexpr const char* kHeightKey = "height";
inline constexpr const char* kCompressionPropertiesKey = "compressionProperties";
inline constexpr const char* kAverageBitRateKey = "averageBitRate";
inline constexpr const char* kMaxKeyFrameIntervalKey = "maxKeyFrameInterval";
inline constexpr const char* kExpectedSourceFrameRateKey = "expectedSourceFrameRate";
inline constexpr const char* kProfileLevelKey = "profileLevel";
inline constexpr const char* kCodecH264 = "avc1";
inline constexpr const char* kCodecHEVC = "hvc1";
}  // namespace MovieWriterKeys
