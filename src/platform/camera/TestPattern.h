#pragma once
#include <array>
#include <cstdint>

class VideoFrame;

// The built-in camera picture: 75 % colour bars with a black square moving
// across them, a bar below that grows through each second, the frame index in
// code (TestPatternCode), and a white flash on the first frame of every second.
// The front variant (position 2) has its bars in reverse order, so a camera
// switch is visible.
class TestPattern {
public:
    TestPattern(int frameRate, bool frontVariant = false);

    void render(int64_t frameIndex, VideoFrame& frame) const;
    int frameRate() const { return m_frameRate; }
    static bool isFlashFrame(int64_t frameIndex, int frameRate);

private:
    struct Colour {
        uint8_t y, u, v;
    };
    void fillRect(VideoFrame& frame, int x, int y, int width, int height, Colour colour) const;
    int m_frameRate;
    std::array<Colour, 7> m_bars{};
};
