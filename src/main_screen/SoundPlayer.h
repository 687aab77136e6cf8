#pragma once

// The short sounds of the camera screen, by their system-sound numbers:
// 1113 begins a recording or stream, 1114 pauses or ends one, 1108 is the
// shutter of a still photo. The arena horn of the external display has no
// system number; it gets one of its own below them.
class SoundPlayer {
public:
    static constexpr int kBeginSound = 1113;
    static constexpr int kEndSound = 1114;
    static constexpr int kShutterSound = 1108;
    static constexpr int kArenaBuzzerSound = 1;
    virtual ~SoundPlayer() = default;
    virtual void playSystemSound(int soundId) = 0;
};
