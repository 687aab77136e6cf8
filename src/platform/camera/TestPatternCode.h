#pragma once
#include <cstdint>
#include <optional>
#include <vector>

class VideoFrame;

// The machine-readable marks of the built-in test pattern, shared by the
// pattern and by tests that check recordings and streams:
// - the frame index (modulo 65536) as a row of 18 black and white blocks near
//   the bottom-left corner: a white and a black marker, then 16 bits, most
//   significant first. Block positions are fractions of the frame's size, so
//   the code reads back after scaling and lossy compression.
// - a white flash on the first frame of every second;
// - a loud click in the test tone at the start of every second.
class TestPatternCode {
public:
    static constexpr int kBits = 16;
    static constexpr int64_t kModulo = int64_t(1) << kBits;
    static constexpr int kBlocks = kBits + 2;

    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    // Block 0 is the white marker, 1 the black one, 2.. the bits.
    static Rect block(int index, int frameWidth, int frameHeight);
    // The plain panel behind the code.
    static Rect panel(int frameWidth, int frameHeight);

    static void draw(int64_t frameIndex, VideoFrame& frame);
    // The index in a frame, or nothing when the frame carries no readable code.
    static std::optional<int64_t> read(const VideoFrame& frame);
    static std::optional<int64_t> read(const uint8_t* luma, int stride, int width, int height);

    // Whether a frame is a flash frame (its upper picture nearly all white).
    static bool isFlash(const VideoFrame& frame);
    static bool isFlash(const uint8_t* luma, int stride, int width, int height);

    // Sample positions (per channel) where a click starts in interleaved
    // 16-bit audio: a sample at least half of full scale after at least a
    // fifth of a second without one.
    static std::vector<int64_t> findClicks(const int16_t* samples, int64_t frames, int channels, int sampleRate);
};
