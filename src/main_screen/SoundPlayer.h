#pragma once

// The short sounds of the camera screen, by their system-sound numbers:
// 1113 begins a recording or stream, 1114 pauses or ends one.
class SoundPlayer {
public:
    static constexpr int kBeginSound = 1113;
    static constexpr int kEndSound = 1114;
    virtual ~SoundPlayer() = default;
    virtual void playSystemSound(int soundId) = 0;
};
