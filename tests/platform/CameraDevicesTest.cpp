/*
 * Checks how a camera is chosen and found: parsing a selection text, the command line taking
 * precedence over the environment, discovery with test-pattern fallback and warnings, picking the
 * offered capture format nearest a request, an absent V4L2 device, audio input kinds and ids, and
 * sound from the microphone worker. discover takes the directory to search as its second argument,
 * here a temporary one, so each test controls which nodes it finds.
 */
#include "CameraTestSupport.h"

#include "platform/camera/AudioInputs.h"
#include "platform/camera/CameraDevices.h"
#include "platform/camera/CameraFormat.h"
#include "platform/camera/CameraSelection.h"
#include "platform/camera/MicrophoneWorker.h"
#include "platform/camera/V4l2CameraControls.h"
#include "platform/camera/V4l2CameraSource.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

using namespace camera_test;
using Kind = CameraSelection::Kind;

TEST(CameraSelection, ParsesEveryForm) {
    struct Case {
        QString text;
        Kind kind;
        QString path;
    };
    // Empty text and "auto" in any letter case give Auto; "test" is trimmed before matching; paths
    // under /dev give Device; anything else is a movie File, so "./test" is a file.
    const Case cases[] = {
        {"", Kind::Auto, ""},
        {"auto", Kind::Auto, ""},
        {"AUTO", Kind::Auto, ""},
        {" test ", Kind::TestPattern, ""},
        {"/dev/video0", Kind::Device, "/dev/video0"},
        {"/dev/video12", Kind::Device, "/dev/video12"},
        {"/dev/v4l/by-id/usb-Cam-video-index0", Kind::Device, "/dev/v4l/by-id/usb-Cam-video-index0"},
        {"clip.mp4", Kind::File, "clip.mp4"},
        {"/home/me/My Match.mov", Kind::File, "/home/me/My Match.mov"},
        {"./test", Kind::File, "./test"},
    };
    for (const Case& c : cases) {
        const CameraSelection selection = CameraSelection::parse(c.text);
        EXPECT_EQ(selection.kind(), c.kind) << c.text.toStdString();
        EXPECT_EQ(selection.path(), c.path) << c.text.toStdString();
    }
}

TEST(CameraSelection, CommandLineWinsOverEnvironment) {
    struct Case {
        QStringList arguments;
        QString environment;
        std::optional<CameraSelection> expected;
    };
    // The first argument is the program name. When --camera is given twice the last one wins, and
    // the environment is used only without --camera; a trailing --camera with no value is an
    // error.
    const Case cases[] = {
        {{"vardlo"}, "", CameraSelection()},
        {{"vardlo"}, "test", CameraSelection(Kind::TestPattern)},
        {{"vardlo"}, "/dev/video1", CameraSelection(Kind::Device, "/dev/video1")},
        {{"vardlo", "--camera", "/dev/video2"}, "test", CameraSelection(Kind::Device, "/dev/video2")},
        {{"vardlo", "--camera=game.mkv"}, "", CameraSelection(Kind::File, "game.mkv")},
        {{"vardlo", "--camera", "test", "--camera", "auto"}, "test", CameraSelection()},
        {{"vardlo", "--other", "x", "--camera", "test"}, "", CameraSelection(Kind::TestPattern)},
        {{"vardlo", "--camera"}, "test", std::nullopt},
    };
    for (const Case& c : cases) {
        const Result<CameraSelection> chosen = CameraSelection::fromArguments(c.arguments, c.environment);
        // An expected value of nullopt marks a case that must fail.
        ASSERT_EQ(chosen.ok(), c.expected.has_value()) << c.arguments.join(' ').toStdString();
        if (chosen) {
            EXPECT_EQ(chosen.value(), *c.expected) << c.arguments.join(' ').toStdString();
        } else {
            EXPECT_TRUE(chosen.errorText().contains("--camera needs a value")) << chosen.errorText().toStdString();
        }
    }
}

TEST(CameraDevices, WithoutCamerasTheTestPatternPlaysBothPositions) {
    QTemporaryDir dir;
    // A node with a camera's name that is no camera is not listed.
    QFile fake(dir.filePath("video0"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.close();
    // Auto with no cameras and an explicit test pattern both give two test-pattern devices, one
    // for each position.
    for (const CameraSelection& selection : {CameraSelection(), CameraSelection(Kind::TestPattern)}) {
        const CameraDevices devices = CameraDevices::discover(selection, dir.path());
        ASSERT_EQ(devices.devices().size(), size_t(2));
        for (const CameraDevice& device : devices.devices()) EXPECT_EQ(device.kind(), CameraDevice::Kind::TestPattern);
        ASSERT_TRUE(devices.deviceForPosition(1));
        ASSERT_TRUE(devices.deviceForPosition(2));
        EXPECT_EQ(devices.deviceForPosition(1)->label(), "Test pattern");
        EXPECT_TRUE(devices.warning().isEmpty());
        // Opening the device gives a source that keeps the device's position and label.
        const auto source = devices.deviceForPosition(2)->open();
        EXPECT_EQ(source->position(), 2);
        EXPECT_EQ(source->label(), devices.deviceForPosition(2)->label());
    }
}

TEST(CameraDevices, SelectionThatCannotBeFollowedFallsBackWithAWarning) {
    QTemporaryDir dir;
    QFile notAVideo(dir.filePath("notes.txt"));
    ASSERT_TRUE(notAVideo.open(QIODevice::WriteOnly));
    notAVideo.write("not a movie\n");
    notAVideo.close();
    QFile plainFile(dir.filePath("video3"));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    struct Case {
        const char* name;
        CameraSelection selection;
        QString says;
    };
    // In every case position 1 falls back to the test pattern and the warning gives the path and
    // the reason.
    const Case cases[] = {
        {"device node that does not exist", CameraSelection(Kind::Device, dir.filePath("video7")), "does not exist"},
        {"device path that is no camera", CameraSelection(Kind::Device, dir.filePath("video3")), "is not a camera"},
        {"movie file that does not exist", CameraSelection(Kind::File, dir.filePath("missing.mp4")), "No such movie file"},
        {"file that is no movie", CameraSelection(Kind::File, dir.filePath("notes.txt")), "cannot be opened"},
    };
    for (const Case& c : cases) {
        const CameraDevices devices = CameraDevices::discover(c.selection, dir.path());
        ASSERT_TRUE(devices.deviceForPosition(1)) << c.name;
        EXPECT_EQ(devices.deviceForPosition(1)->kind(), CameraDevice::Kind::TestPattern) << c.name;
        // Either the full path or only the file name counts as naming the file.
        EXPECT_TRUE(devices.warning().contains(c.selection.path()) || devices.warning().contains("notes.txt"))
            << c.name << ": " << devices.warning().toStdString();
        EXPECT_TRUE(devices.warning().contains(c.says)) << c.name << ": " << devices.warning().toStdString();
    }
}

// A camera that failed is replaced by the test pattern at its position; the
// camera stays listed.
TEST(CameraDevices, TestPatternTakesTheFailedCamerasPlace) {
    // A camera at position 1 and a test pattern at position 0; useTestPatternAt(1) adds a test
    // pattern for position 1, so the list grows from 2 to 3 and the failed camera stays listed.
    CameraDevices devices({CameraDevice(CameraDevice::Kind::Video4Linux, "/dev/video0", "Desk Cam", 1),
                           CameraDevice::testPattern(0)});
    devices.useTestPatternAt(1);
    ASSERT_TRUE(devices.deviceForPosition(1));
    EXPECT_EQ(devices.deviceForPosition(1)->kind(), CameraDevice::Kind::TestPattern);
    EXPECT_EQ(devices.devices().size(), 3u);
}

TEST(CameraDevices, MovieFileIsTheBackCamera) {
    QTemporaryDir dir;
    const QString movie = dir.filePath("match.mp4");
    // An empty returned string means ffmpeg succeeded; the clip is 0.5 s at 10 frames per second,
    // 160 by 120.
    ASSERT_EQ(runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=0.5", "-c:v", "libx264",
                         "-preset", "ultrafast", movie}),
              QString());
    // The file's own name becomes the device label.
    const CameraDevices devices = CameraDevices::discover(CameraSelection(Kind::File, movie), dir.path());
    EXPECT_TRUE(devices.warning().isEmpty());
    ASSERT_TRUE(devices.deviceForPosition(1));
    EXPECT_EQ(devices.deviceForPosition(1)->kind(), CameraDevice::Kind::File);
    EXPECT_EQ(devices.deviceForPosition(1)->label(), "match.mp4");
    EXPECT_FALSE(devices.hasPosition(2));  // no second camera on this machine
    // The test pattern stays on the list.
    EXPECT_EQ(devices.devices().back().kind(), CameraDevice::Kind::TestPattern);
    const auto source = devices.deviceForPosition(1)->open();
    // The source's active format matches the clip, not a requested one.
    EXPECT_EQ(source->activeFormat(), (CaptureFormat{160, 120, 10}));
}

TEST(CameraFormat, ChoosesTheOfferedFormatNearestToTheRequest) {
    // Each entry is a pixel format, a size and the frame rates offered at that size.
    const std::vector<CameraFormat> offered = {
        {"mjpeg", 1920, 1080, {30, 15}}, {"yuyv422", 1920, 1080, {5}},  {"mjpeg", 1280, 720, {60, 30}},
        {"yuyv422", 1280, 720, {10}},    {"yuyv422", 640, 480, {30}},   {"mjpeg", 640, 480, {30}},
    };
    struct Case {
        CaptureFormat request;
        QString pixelFormat;
        int width;
        double rate;
    };
    // Traced: 1280x720 at 25 takes mjpeg at 30, since yuyv422 offers only 10 at that size;
    // 3840x2160 falls to the largest size, 1920; 800x600 takes 640; 1920x1080 at 4 takes yuyv422
    // at 5, as |4 - 5| = 1 is nearer than |4 - 15| = 11.
    const Case cases[] = {
        {{1920, 1080, 30}, "mjpeg", 1920, 30}, {{1280, 720, 60}, "mjpeg", 1280, 60},
        {{1280, 720, 25}, "mjpeg", 1280, 30},  {{640, 480, 30}, "yuyv422", 640, 30},  // raw wins a tie
        {{3840, 2160, 30}, "mjpeg", 1920, 30}, {{800, 600, 30}, "yuyv422", 640, 30},
        {{1920, 1080, 4}, "yuyv422", 1920, 5},
    };
    for (const Case& c : cases) {
        const auto choice = chooseCameraFormat(offered, c.request);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->format.pixelFormat, c.pixelFormat) << c.request.width << "@" << c.request.frameRate;
        EXPECT_EQ(choice->format.width, c.width) << c.request.width << "@" << c.request.frameRate;
        EXPECT_DOUBLE_EQ(choice->frameRate, c.rate) << c.request.width << "@" << c.request.frameRate;
    }
    // With nothing offered there is no choice.
    EXPECT_FALSE(chooseCameraFormat({}, {}));
}

TEST(CameraDevices, AbsentV4l2DeviceFailsToStartAndHasNoControls) {
    QTemporaryDir dir;
    // The path is in an empty temporary directory, so the device never exists.
    V4l2CameraSource source(dir.filePath("video3"), "Gone", 1);
    EXPECT_TRUE(source.formats().empty());
    const Result<> started = source.start();
    ASSERT_FALSE(started);
    // The start error names the device by its label.
    EXPECT_TRUE(started.errorText().contains("Gone")) << started.errorText().toStdString();
    // Without a device each control is unsupported, reads as empty and refuses a set.
    for (CameraControl control : {CameraControl::FocusAuto, CameraControl::FocusAbsolute, CameraControl::ExposureAuto,
                                  CameraControl::WhiteBalanceAuto, CameraControl::ZoomAbsolute}) {
        EXPECT_FALSE(source.controls().isSupported(control));
        EXPECT_FALSE(source.controls().value(control));
        EXPECT_FALSE(source.controls().setValue(control, 1));
    }
}

TEST(AudioInputs, KindsAndIds) {
    struct Case {
        QString device;
        QString description;
        AudioPortType type;
    };
    // The kind is taken from the device name and the description together; with neither recognised
    // it is Other.
    const Case cases[] = {
        {"alsa_input.usb-Blue_Microphones_Yeti-00.analog-stereo", "Yeti Stereo Microphone", AudioPortType::UsbAudio},
        {"bluez_input.00_1B_66_AA_BB_CC.0", "Headphones", AudioPortType::BluetoothHandsFree},
        {"alsa_input.pci-0000_00_1f.3.analog-stereo", "Built-in Audio Analog Stereo", AudioPortType::BuiltInMicrophone},
        {"alsa_input.pci-0000_00_1f.3.headset-mono", "Headset Microphone", AudioPortType::HeadsetMicrophone},
        {"hw:2,0", "Line In", AudioPortType::LineIn},
        {"jack_in", "", AudioPortType::Other},
    };
    for (const Case& c : cases) EXPECT_EQ(AudioInputs::typeOf(c.device, c.description), c.type) << c.device.toStdString();

    // An id is backend, colon, device; the device keeps its own colon, so the split is at the
    // first colon only.
    const auto alsa = AudioInputs::fromId("alsa:hw:1,0");
    ASSERT_TRUE(alsa);
    EXPECT_EQ(alsa->backend, "alsa");
    EXPECT_EQ(alsa->device, "hw:1,0");
    EXPECT_EQ(alsa->id(), "alsa:hw:1,0");
    // Refused: an empty id, an empty device, an empty backend, and the jack backend.
    for (const QString& bad : {QString(), QString("pulse:"), QString(":x"), QString("jack:system")})
        EXPECT_FALSE(AudioInputs::fromId(bad)) << bad.toStdString();
}

namespace {
// The worker delivers from its own thread while the test polls count(), so the buffer list is
// guarded by a mutex.
struct SoundSink final : CaptureSink {
    std::mutex mutex;
    std::vector<AudioBufferPtr> sounds;
    void deliverFrame(const std::stop_token&, VideoFramePtr) override {}
    void deliverAudio(const std::stop_token& stop, AudioBufferPtr buffer) override {
        std::lock_guard lock(mutex);
        // A buffer that arrives after a stop request is dropped.
        if (!stop.stop_requested()) sounds.push_back(std::move(buffer));
    }
    void reportError(const std::stop_token&, const QString&) override {}
    size_t count() {
        std::lock_guard lock(mutex);
        return sounds.size();
    }
};
}  // namespace

// A camera's sound comes from the microphone, or from the test tone when no
// microphone opens (as on a machine without a sound server): either way it comes.
TEST(MicrophoneWorker, DeliversSoundWithOrWithoutAMicrophone) {
    SoundSink sink;
    // The device does not exist, so the sound must come from the fallback tone.
    MicrophoneWorker worker("alsa:no-such-device");
    std::jthread thread([&](std::stop_token stop) { worker.run(stop, CaptureTime::nowUs(), false, sink); });
    // 60 s: a bound on a stuck test only.
    for (int i = 0; i < 6000 && sink.count() < 5; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The stop is requested and the thread joined before the buffers are read, so no delivery
    // races the checks below.
    thread.request_stop();
    thread.join();
    std::lock_guard lock(sink.mutex);
    ASSERT_GE(sink.sounds.size(), size_t(5));
    for (size_t i = 0; i < sink.sounds.size(); ++i) {
        // Every buffer is 48000 Hz stereo, and timestamps strictly increase from one buffer to the
        // next.
        EXPECT_EQ(sink.sounds[i]->sampleRate, 48000);
        EXPECT_EQ(sink.sounds[i]->channels, 2);
        if (i > 0) {
            EXPECT_GT(sink.sounds[i]->ptsUs, sink.sounds[i - 1]->ptsUs);
        }
    }
}
