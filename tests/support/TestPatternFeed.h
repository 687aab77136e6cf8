#pragma once
#include "platform/camera/CameraDevice.h"

#include <cstdint>
#include <functional>
#include <memory>

// The built-in camera driven by the test instead of the machine's clock.
// Sources opened from device() deliver like the test pattern camera (the
// pattern on the capture thread, the test tone on the audio thread while
// sound is on, same sizes and rates), but nothing moves until step(): it hands
// over the sound that has ended by the next picture's time, then that
// picture, and returns once the callbacks have returned. Picture i is stamped
// i / rate after the feed's start and shows index i; sound sample n lies n /
// 48000 after it, so flash and click coincide. All sources of one feed share
// its time line, so a restart or a camera switch goes on where it was.
//
// Steps come from one test thread; the feed may go before its sources.
class TestPatternFeed {
public:
    // What each picture shows. Its index code either way; the plain picture
    // is a flat grey behind it, so an encoder at the program's settings spends
    // little on it: for tests that read only indexes and count pictures.
    enum class Pictures { Pattern, IndexOnly };

    explicit TestPatternFeed(Pictures pictures = Pictures::Pattern);

    // A test pattern camera at that position (1 back, 2 front) fed by this feed.
    CameraDevice device(int position) const;

    // The next picture, with the sound before it. False when no source is
    // running, or when it did not take the picture within a generous while.
    bool step();
    // The next `pictures` pictures never come, as from a camera that stalls
    // on a loaded machine: their sound does, and the pictures after them
    // keep their times.
    bool holdBack(int pictures);
    // Steps until the next picture lies at `seconds` or later; afterEach runs
    // after every picture (to let it through the chain before the next one).
    bool playTo(double seconds, const std::function<void()>& afterEach = {});

    // Seconds from the feed's start to the next picture.
    double time() const;
    // The index the next picture shows.
    int64_t nextFrameIndex() const;

    struct State;

private:
    bool advance(bool deliverPicture);

    std::shared_ptr<State> m_state;
};
