/*
 * Tests how TQAudioCapture picks a microphone, how it orders starts and stops, how it hands the
 * chosen input to a camera, how it mutes and handles interruptions, and how its waits are bounded
 * when the microphone listing hangs. A table-driven suite checks choosePreferredInput on its own.
 * AudioFixture builds a capture over a listing lambda that counts its calls and returns the
 * fixture's mutable `listed` vector, so a test can change the microphones between starts. Tests
 * wait for the capture's queued work through settle(). The last test stalls the listing on a
 * HangingLatch and watches the warnings and the shared camera's lifetime.
 */
#include "CameraControlsFakes.h"
#include "capture/TQAudioCapture.h"
#include "capture/TQLiveAudioConfiguration.h"
#include "platform/frames/AudioBuffer.h"
#include "support/HangingLatch.h"
#include "support/LogLines.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace capturetest;

namespace {

// Uses the same device string for both name fields, and the table's expected ids such as
// "pulse:headset" show that the id joins the backend and device with a colon.
AudioInput input(const char* device, AudioPortType type) {
    return {QStringLiteral("pulse"), QString::fromLatin1(device), QString::fromLatin1(device), type};
}

// One table row, which gtest names by `name`.
struct InputCase {
    const char* name;
    std::vector<AudioInput> inputs;
    const char* expected;  // empty: no choice
};

// Makes gtest print the row's name rather than raw bytes when a case fails.
void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class PreferredInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(PreferredInput, LastMicrophoneListedWins) {
    const auto chosen = TQAudioCapture::choosePreferredInput(GetParam().inputs);
    // When nothing is chosen, the result becomes an empty QString, which compares equal to
    // fromLatin1 of the row's "".
    EXPECT_EQ(chosen ? chosen->id() : QString(), QString::fromLatin1(GetParam().expected));
}

// The rows show that among recognised kinds the later one wins, whatever the kind: in every_kind
// the order LineIn, BluetoothHandsFree, UsbAudio picks "c". An Other entry is never picked, so a
// trailing Other leaves the usb entry before it.
INSTANTIATE_TEST_SUITE_P(
    Table, PreferredInput,
    ::testing::Values(
        InputCase{"none", {}, ""},
        InputCase{"only_unknown_kinds", {input("virtual", AudioPortType::Other)}, ""},
        InputCase{"headset_after_built_in",
                  {input("builtin", AudioPortType::BuiltInMicrophone), input("headset", AudioPortType::HeadsetMicrophone)},
                  "pulse:headset"},
        InputCase{"built_in_after_headset",
                  {input("headset", AudioPortType::HeadsetMicrophone), input("builtin", AudioPortType::BuiltInMicrophone)},
                  "pulse:builtin"},
        InputCase{"unknown_kind_last_does_not_win",
                  {input("usb", AudioPortType::UsbAudio), input("virtual", AudioPortType::Other)}, "pulse:usb"},
        InputCase{"every_kind",
                  {input("a", AudioPortType::LineIn), input("b", AudioPortType::BluetoothHandsFree),
                   input("c", AudioPortType::UsbAudio)},
                  "pulse:c"}),
    [](const auto& info) { return std::string(info.param.name); });

// Records every delivered buffer in order, so tests can count deliveries and compare bytes.
struct Delivered : TQAudioCaptureDelegate {
    void captureOutput(TQAudioCapture&, const QByteArray& audioData) override { buffers.push_back(audioData); }
    std::vector<QByteArray> buffers;
};

// The six samples fill the 12 bytes that the mute test compares.
AudioBuffer loudBuffer() {
    AudioBuffer buffer;
    buffer.samples = {1000, -1000, 32767, -32768, 7, -7};
    return buffer;
}

// Members are built in declaration order, so `listed` and `configuration` exist before `capture`,
// whose constructor takes them. `listings` is atomic so the test can read it while the capture's
// own work increments it.
struct AudioFixture : ::testing::Test {
    std::vector<AudioInput> listed{input("builtin", AudioPortType::BuiltInMicrophone),
                                   input("usb-mic", AudioPortType::UsbAudio)};
    std::atomic<int> listings = 0;
    ScriptedCamera camera;
    TQLiveAudioConfiguration configuration = TQLiveAudioConfiguration::defaultConfigurationForQuality(3);
    // The lambda reads `listed` on each call, so what a listing returns depends on when it runs.
    TQAudioCapture capture{configuration, [this] {
                               ++listings;
                               return listed;
                           }};
    // Detaches the borrowed camera so the capture no longer refers to it when the fixture ends.
    void TearDown() override { capture.setCamera(nullptr); }
    void settle() { capture.waitUntilIdle(); }
    // A full stop and start, so the capture lists the microphones once more before settling.
    void restart() {
        capture.setRunning(false);
        capture.setRunning(true);
        settle();
    }
};

// The second start does not list again (one listing). The stop, issued without settling, still
// finds the choice made: usb-mic is the last recognised entry of `listed`.
TEST_F(AudioFixture, StartingTwiceStartsOnceAndAStopWaitsForTheStart) {
    capture.setRunning(true);
    capture.setRunning(true);
    capture.setRunning(false);
    EXPECT_EQ(listings.load(), 1);
    EXPECT_FALSE(capture.isRunning());
    EXPECT_FALSE(capture.isCapturing());
    EXPECT_EQ(capture.preferredInput(), "pulse:usb-mic");
}

// With a camera that is attached but not running, the choice becomes the camera's audio input and
// opens no stream. The camera opens that input at its own start.
TEST_F(AudioFixture, StoppedCameraTakesTheChoiceForItsNextStartWithoutOpeningSound) {
    capture.setCamera(borrowed(camera));
    capture.setRunning(true);
    capture.setRunning(false);
    EXPECT_EQ(camera.audioInput(), "pulse:usb-mic");
    EXPECT_TRUE(camera.audioWorkerInputs().isEmpty()) << "no sound stream opened";

    camera.setAudioEnabled(true);
    ASSERT_TRUE(camera.start());
    EXPECT_EQ(camera.audioWorkerInputs(), QStringList{"pulse:usb-mic"});
    camera.stop();
}

// The sound the camera is capturing moves to the chosen microphone at once;
// the same choice at a later start leaves it running.
TEST_F(AudioFixture, RunningCameraSoundMovesToTheChosenMicrophone) {
    camera.setAudioEnabled(true);
    ASSERT_TRUE(camera.start());
    // The running camera's stream starts on the default input, recorded as "".
    ASSERT_EQ(camera.audioWorkerInputs(), QStringList{""});
    capture.setCamera(borrowed(camera));

    capture.setRunning(true);
    settle();
    EXPECT_EQ(camera.audioInput(), "pulse:usb-mic");
    EXPECT_EQ(camera.audioWorkerInputs(), (QStringList{"", "pulse:usb-mic"}));

    // A restart picks usb-mic again, so the camera's stream is not reopened and the record stays
    // at two entries.
    restart();
    EXPECT_EQ(camera.audioWorkerInputs(), (QStringList{"", "pulse:usb-mic"})) << "no reopening for the same choice";
    camera.stop();
}

TEST_F(AudioFixture, ANewMicrophoneIsChosenAtTheNextStart) {
    capture.setRunning(true);
    settle();
    EXPECT_EQ(capture.preferredInput(), "pulse:usb-mic");
    listed.push_back(input("headset", AudioPortType::HeadsetMicrophone));
    // A route change alone does not list the microphones again; only the next start does.
    capture.handleRouteChange();
    EXPECT_EQ(capture.preferredInput(), "pulse:usb-mic") << "not before the next start";
    restart();
    EXPECT_EQ(capture.preferredInput(), "pulse:headset");
    // Nothing suitable any more: the last choice stands.
    listed = {input("virtual", AudioPortType::Other)};
    // Going to the background and returning lists again, but a list holding only Other keeps the
    // previous choice.
    capture.didEnterBackground();
    capture.didBecomeActive();
    settle();
    EXPECT_EQ(capture.preferredInput(), "pulse:headset");
    // Three listings: the first start, the restart, and the return from the background.
    EXPECT_EQ(listings.load(), 3);
}

TEST_F(AudioFixture, MutedBuffersAreAllZeros) {
    Delivered delegate;
    capture.setDelegate(&delegate);
    capture.captureAudio(loudBuffer());
    // While stopped, captureAudio delivers nothing.
    EXPECT_TRUE(delegate.buffers.empty()) << "nothing while stopped";

    capture.setRunning(true);
    settle();
    capture.captureAudio(loudBuffer());
    capture.setMuted(true);
    capture.captureAudio(loudBuffer());
    ASSERT_EQ(delegate.buffers.size(), 2u);
    const AudioBuffer loud = loudBuffer();
    // The unmuted buffer arrives byte for byte, and the muted one arrives as the same 12 bytes,
    // all zero.
    EXPECT_EQ(delegate.buffers[0], QByteArray(reinterpret_cast<const char*>(loud.samples.data()), 12));
    EXPECT_EQ(delegate.buffers[1], QByteArray(12, '\0'));
    EXPECT_TRUE(capture.muted());
    capture.setDelegate(nullptr);
}

TEST_F(AudioFixture, InterruptionStopsDeliveryAndResumesOnlyWhenTold) {
    Delivered delegate;
    capture.setDelegate(&delegate);
    capture.setRunning(true);
    settle();

    // An interruption beginning keeps isRunning true but stops capture, so the buffer passed in
    // below is not delivered.
    capture.handleInterruption(true, false);
    EXPECT_TRUE(capture.isRunning());
    EXPECT_FALSE(capture.isCapturing());
    capture.captureAudio(loudBuffer());
    capture.handleInterruption(false, false);
    settle();
    // An end without the resume flag leaves capture paused.
    EXPECT_FALSE(capture.isCapturing()) << "ended without the resume option";

    // Through the background and back.
    capture.didEnterBackground();
    capture.didBecomeActive();
    settle();
    // Coming back from the background resumes capture after the unflagged end.
    EXPECT_TRUE(capture.isCapturing());

    capture.handleInterruption(true, false);
    capture.handleInterruption(false, true);
    settle();
    // An end with the resume flag resumes at once. Only the buffer after it is delivered, making
    // one in all.
    EXPECT_TRUE(capture.isCapturing());
    capture.captureAudio(loudBuffer());
    EXPECT_EQ(delegate.buffers.size(), 1u);
    capture.setDelegate(nullptr);
}

// The capture works on the caller's configuration, not a copy of it.
TEST_F(AudioFixture, ConfigurationIsTheCallersObject) {
    // The addresses match, so a change made through the capture shows in the fixture's object.
    EXPECT_EQ(&capture.configuration(), &configuration);
    capture.configuration().setAudioQuality(0);
    EXPECT_EQ(configuration, TQLiveAudioConfiguration::defaultConfigurationForQuality(0));
}

}  // namespace

// A microphone list that hangs (a sound server that does not answer) does not
// hold the GUI thread: a stop, a camera change and the capture's end give up
// after the bound (the stop and the end say so in the log), the capture reads
// as stopped at once, and the late work ends on the camera it shares.
TEST(AudioCaptureHungMicrophone, StopCameraChangeAndEndGiveUpAfterTheBound) {
    // Held in a shared_ptr so the listing lambda keeps the latch alive after the capture is
    // destroyed.
    auto hang = std::make_shared<HangingLatch>();
    TQLiveAudioConfiguration configuration = TQLiveAudioConfiguration::defaultConfigurationForQuality(3);
    auto capture = std::make_unique<TQAudioCapture>(configuration, [hang] {
        hang->wait();
        return std::vector<AudioInput>{input("usb-mic", AudioPortType::UsbAudio)};
    });
    capture->setRunning(true);
    // Waits until the listing is blocked inside the latch, so every later call meets a hung
    // listing.
    ASSERT_TRUE(hang->waitEntered());
    // Counts log lines containing this text from here on.
    LogLines warnings("the microphone did not answer within");

    // The stop returns while the listing is still blocked, and the capture reads as stopped at
    // once.
    capture->setRunning(false);
    EXPECT_FALSE(hang->forced()) << "the stop waited for the microphone";
    EXPECT_FALSE(capture->isRunning());
    EXPECT_FALSE(capture->isCapturing());
    auto camera = std::make_shared<ScriptedCamera>();
    capture->setCamera(camera);
    EXPECT_FALSE(hang->forced()) << "the camera change waited for the microphone";
    // Destroys the capture while its listing is still blocked.
    capture.reset();
    EXPECT_FALSE(hang->forced()) << "the end waited for the microphone";
    // One matching warning is expected for each of the three bounded waits: the stop, the camera
    // change and the destruction.
    EXPECT_EQ(warnings.count(), 3);

    // The queued work runs to its end once the microphone answers, and lets the camera go.
    std::weak_ptr<ScriptedCamera> held = camera;
    // Only the queued work still holds the camera, so `held` can expire only when that work ends.
    camera.reset();
    hang->release();
    // Polls for up to 3000 × 10 ms, that is 30 s, for the last reference to go.
    for (int i = 0; i < 3000 && !held.expired(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(held.expired());
}
