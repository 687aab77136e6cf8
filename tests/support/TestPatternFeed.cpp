#include "support/TestPatternFeed.h"

#include "platform/camera/CameraSource.h"
#include "platform/camera/TestPattern.h"
#include "platform/camera/TestPatternCode.h"
#include "platform/camera/TestPatternSource.h"
#include "platform/camera/TestTone.h"
#include "platform/camera/TestToneWorker.h"
#include "platform/frames/VideoFrame.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace {

constexpr int64_t kStartUs = 1000000000;  // the source clock need not start at 0
constexpr int kSampleRate = 48000;
constexpr int kBufferFrames = TestToneWorker::kBufferFrames;
// Generous, for a loaded machine: a step is only a hand-over between threads.
constexpr auto kStepWait = std::chrono::seconds(30);

// What a worker is asked to deliver: `count` items from `first`, the first at `us`.
struct Request {
    int64_t first = 0;
    int count = 0;
    int64_t us = 0;
};

// One kind of worker (pictures or sound) as the feed sees it.
struct Slot {
    int present = 0;
    std::optional<Request> request;
    int64_t done = 0;
};

}  // namespace

struct TestPatternFeed::State {
    std::mutex mutex;
    std::condition_variable_any changed;
    Slot video;
    Slot audio;
    // The picture time line: picture i lies at originUs + (i - originFrame) / rate.
    int rate = 30;
    int64_t originFrame = 0;
    int64_t originUs = 0;
    int64_t frame = 0;   // the next picture
    int64_t sample = 0;  // the next sound sample
    bool soundJoins = true;
    TestPatternFeed::Pictures pictures = TestPatternFeed::Pictures::Pattern;

    int64_t frameUs(int64_t index) const { return originUs + (index - originFrame) * 1000000 / rate; }

    // Hands the request to the slot's worker and waits until it is done.
    bool run(std::unique_lock<std::mutex>& lock, Slot& slot, Request request) {
        if (slot.present == 0) return false;
        const int64_t before = slot.done;
        slot.request = request;
        changed.notify_all();
        changed.wait_for(lock, kStepWait, [&] { return slot.done > before || slot.present == 0; });
        slot.request.reset();
        return slot.done > before;
    }
};

namespace {

using State = TestPatternFeed::State;

// Waits for the feed's requests on its capture thread and delivers them. It
// counts as present from its making (when the source starts, on the test's
// thread), so a step right after the start waits for it instead of finding
// no camera.
class FedWorker : public CaptureWorker {
public:
    FedWorker(std::shared_ptr<State> state, Slot State::*slot) : m_state(std::move(state)), m_slot(slot) {
        std::lock_guard lock(m_state->mutex);
        ++(m_state.get()->*m_slot).present;
    }

    void run(std::stop_token stop, int64_t, bool, CaptureSink& sink) override {
        State& state = *m_state;
        Slot& slot = state.*m_slot;
        std::unique_lock lock(state.mutex);
        while (state.changed.wait(lock, stop, [&] { return slot.request.has_value(); })) {
            const Request request = *slot.request;
            slot.request.reset();
            lock.unlock();
            deliver(request, stop, sink);
            lock.lock();
            ++slot.done;
            state.changed.notify_all();
        }
        --slot.present;
        left(state);
        state.changed.notify_all();
    }

protected:
    State& state() const { return *m_state; }
    // Called with the feed locked.
    virtual void left(State&) {}
    virtual void deliver(const Request& request, const std::stop_token& stop, CaptureSink& sink) = 0;

private:
    std::shared_ptr<State> m_state;
    Slot State::*m_slot;
};

class FedPictures final : public FedWorker {
public:
    FedPictures(std::shared_ptr<State> feed, const CaptureFormat& format, bool front)
        : FedWorker(std::move(feed), &State::video),
          m_pattern(format.frameRate, front),
          m_pool(FramePool::create(format.width, format.height)) {
        // A new rate goes on from the next picture's time.
        State& s = state();
        std::lock_guard lock(s.mutex);
        if (s.rate == m_pattern.frameRate()) return;
        s.originUs = s.frameUs(s.frame);
        s.originFrame = s.frame;
        s.rate = m_pattern.frameRate();
    }

protected:
    void deliver(const Request& request, const std::stop_token& stop, CaptureSink& sink) override {
        MutableVideoFramePtr frame = m_pool->acquire();
        if (state().pictures == TestPatternFeed::Pictures::IndexOnly) {
            frame->fill(40, 128, 128);
            TestPatternCode::draw(request.first, *frame);
        } else {
            m_pattern.render(request.first, *frame);
        }
        frame->setPtsUs(kStartUs + request.us);
        sink.deliverFrame(stop, std::move(frame));
    }

private:
    TestPattern m_pattern;
    std::shared_ptr<FramePool> m_pool;
};

class FedSound final : public FedWorker {
public:
    // Sound switched on while the pictures run starts at the next picture, as a microphone would.
    explicit FedSound(std::shared_ptr<State> feed) : FedWorker(std::move(feed), &State::audio) {
        std::lock_guard lock(state().mutex);
        state().soundJoins = true;
    }

protected:
    void left(State& s) override { s.soundJoins = true; }
    void deliver(const Request& request, const std::stop_token& stop, CaptureSink& sink) override {
        for (int i = 0; i < request.count; ++i) {
            const int64_t first = request.first + int64_t(i) * kBufferFrames;
            auto buffer = std::make_shared<AudioBuffer>();
            buffer->sampleRate = kSampleRate;
            buffer->channels = m_tone.channels();
            buffer->ptsUs = kStartUs + first * 1000000 / kSampleRate;
            buffer->samples.resize(size_t(kBufferFrames) * m_tone.channels());
            m_tone.render(first, buffer->samples.data(), kBufferFrames);
            sink.deliverAudio(stop, std::move(buffer));
        }
    }

private:
    TestTone m_tone{kSampleRate, 2};
};

// The test pattern camera's formats and controls, with the feed's workers.
class FedSource final : public CameraSource {
public:
    FedSource(std::shared_ptr<State> state, int position) : m_state(std::move(state)), m_formats(position) {}
    ~FedSource() override { stop(); }

    QString label() const override { return m_formats.label(); }
    int position() const override { return m_formats.position(); }
    std::vector<CameraFormat> formats() const override { return m_formats.formats(); }
    CaptureFormat activeFormat() const override { return m_formats.activeFormat(); }
    CameraControls& controls() override { return m_formats.controls(); }

protected:
    // The never started test pattern source keeps the format as the real one would take it.
    void applyCaptureFormat(const CaptureFormat& format) override {
        static_cast<void>(m_formats.setCaptureFormat(format));  // never started: it only stores the format
    }
    Result<std::unique_ptr<CaptureWorker>> makeVideoWorker() override {
        return std::unique_ptr<CaptureWorker>(std::make_unique<FedPictures>(m_state, activeFormat(), position() == 2));
    }
    std::unique_ptr<CaptureWorker> makeAudioWorker(const QString&) override {
        return std::make_unique<FedSound>(m_state);
    }

private:
    std::shared_ptr<State> m_state;
    TestPatternSource m_formats;
};

}  // namespace

TestPatternFeed::TestPatternFeed(Pictures pictures) : m_state(std::make_shared<State>()) {
    m_state->pictures = pictures;
}

CameraDevice TestPatternFeed::device(int position) const {
    return CameraDevice::testPattern(position,
                                     [state = m_state, position] { return std::make_unique<FedSource>(state, position); });
}

bool TestPatternFeed::step() { return advance(true); }

bool TestPatternFeed::holdBack(int pictures) {
    for (int i = 0; i < pictures; ++i)
        if (!advance(false)) return false;
    return true;
}

bool TestPatternFeed::advance(bool deliverPicture) {
    State& state = *m_state;
    std::unique_lock lock(state.mutex);
    if (state.video.present == 0) return false;
    const int64_t frameUs = state.frameUs(state.frame);
    if (state.audio.present > 0) {
        if (state.soundJoins) {
            state.sample = frameUs * kSampleRate / 1000000 / kBufferFrames * kBufferFrames;
            state.soundJoins = false;
        }
        // The buffers that have ended by the picture's time.
        int count = 0;
        while ((state.sample + int64_t(count + 1) * kBufferFrames) * 1000000 / kSampleRate <= frameUs) ++count;
        // Sound switched off meanwhile is no failure: the picture still comes.
        if (count > 0 && state.run(lock, state.audio, {state.sample, count, 0}))
            state.sample += int64_t(count) * kBufferFrames;
    }
    if (deliverPicture && !state.run(lock, state.video, {state.frame, 1, frameUs})) return false;
    ++state.frame;
    return true;
}

bool TestPatternFeed::playTo(double seconds, const std::function<void()>& afterEach) {
    while (time() < seconds) {
        if (!step()) return false;
        if (afterEach) afterEach();
    }
    return true;
}

double TestPatternFeed::time() const {
    std::lock_guard lock(m_state->mutex);
    return double(m_state->frameUs(m_state->frame)) / 1e6;
}

int64_t TestPatternFeed::nextFrameIndex() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->frame;
}
