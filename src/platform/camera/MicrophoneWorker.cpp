/*
 * Captures microphone sound for a capture session. run tries each candidate input in turn through
 * openInput, then reads decoded frames in a non-blocking loop, resamples them to a fixed rate and
 * channel count, stamps each buffer on a continuous time line and hands it to the sink. If no
 * candidate opens, or the input reports an end or an error, control falls through to the test tone
 * worker with the same stop token, start time and sink, so sound keeps arriving.
 */
#include "platform/camera/MicrophoneWorker.h"

#include "platform/camera/AudioInputs.h"
#include "platform/camera/AudioResampler.h"
#include "platform/camera/CaptureTime.h"
#include "platform/camera/MediaDecoder.h"
#include "platform/camera/TestToneWorker.h"

#include <QObject>
#include <cstdlib>

namespace {
// Further than this from the arrival time, the count of samples is given up
// and the time line starts again from the clock.
constexpr int64_t kResyncUs = 40000;

// Returns null when the backend name is not a known input format or the device does not open. The
// options dictionary is freed in both cases. The rate and channel options ask the device for the
// resampler's own format.
std::unique_ptr<MediaDecoder> openInput(const AudioInput& input) {
    const AVInputFormat* format = av_find_input_format(input.backend.toLatin1().constData());
    if (!format) return nullptr;
    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "sample_rate", AudioResampler::kSampleRate, 0);
    av_dict_set_int(&options, "channels", AudioResampler::kChannels, 0);
    if (input.backend == QLatin1String("pulse")) av_dict_set_int(&options, "fragment_size", 4096, 0);
    auto decoder = std::make_unique<MediaDecoder>();
    // The true is nonBlocking, so next() answers Again instead of waiting, and the loop can keep
    // checking the stop token.
    const bool opened = decoder->open(input.device, format, &options, AVMEDIA_TYPE_AUDIO, true).ok();
    av_dict_free(&options);
    return opened ? std::move(decoder) : nullptr;
}
}  // namespace

MicrophoneWorker::MicrophoneWorker(const QString& preferredInput) : m_preferred(preferredInput) {}

void MicrophoneWorker::run(std::stop_token stop, int64_t startUs, bool joining, CaptureSink& sink) {
    LibAv::registerDevices();
    std::vector<AudioInput> candidates;
    if (auto preferred = AudioInputs::fromId(m_preferred)) candidates.push_back(*preferred);
    candidates.push_back({QStringLiteral("pulse"), QStringLiteral("default"), {}, AudioPortType::Other});
    candidates.push_back({QStringLiteral("alsa"), QStringLiteral("default"), {}, AudioPortType::Other});
    std::unique_ptr<MediaDecoder> input;
    // Candidates are tried in order and the first that opens wins; input stays null when all of
    // them fail.
    for (const AudioInput& candidate : candidates)
        if ((input = openInput(candidate))) break;

    if (input) {
        constexpr int rate = AudioResampler::kSampleRate, channels = AudioResampler::kChannels;
        LibAv::FramePtr sound(av_frame_alloc());
        AudioResampler resampler;
        std::vector<int16_t> samples;
        int64_t baseUs = 0, counted = 0;
        bool timed = false;
        while (sound && !stop.stop_requested()) {
            const MediaDecoder::Status status = input->next(sound.get());
            if (status == MediaDecoder::Status::Again) {
                // A false answer from sleepFor leaves run at once, without starting the tone.
                if (!CaptureTime::sleepFor(stop, 3000)) return;
                continue;
            }
            if (status != MediaDecoder::Status::Frame) {
                sink.reportError(stop, QObject::tr("The microphone stopped; the test tone plays instead"));
                break;
            }
            samples.clear();
            const bool converted = resampler.convert(sound.get(), samples);
            av_frame_unref(sound.get());
            const int64_t frames = int64_t(samples.size()) / channels;
            if (!converted || frames == 0) continue;
            // The frame's first sample is placed its own length before arrival. For example, at
            // 48000 Hz, 960 frames last 20000 us, so heardUs is 20 ms before now.
            const int64_t heardUs = CaptureTime::nowUs() - frames * 1000000 / rate;
            // Stamps keep following the sample count while it stays within kResyncUs of arrival.
            // For example, with base 0 and 48000 counted at 48000 Hz the prediction is 1000000; a
            // heardUs of 1050000 is 50000 away, which is over 40000, so the time line restarts at
            // heardUs.
            if (!timed || std::llabs(baseUs + counted * 1000000 / rate - heardUs) > kResyncUs) {
                baseUs = heardUs;
                counted = 0;
                timed = true;
            }
            auto buffer = std::make_shared<AudioBuffer>();
            buffer->sampleRate = rate;
            buffer->channels = channels;
            buffer->ptsUs = baseUs + counted * 1000000 / rate;
            buffer->samples = std::move(samples);
            // samples was moved from, and this gives it a known empty state before the next clear.
            samples = {};
            counted += frames;
            sink.deliverAudio(stop, std::move(buffer));
        }
        if (stop.stop_requested()) return;
        // joining makes the tone start at the clock's current place on the startUs time line
        // rather than at sample 0.
        joining = true;  // the tone takes over from now
    }
    TestToneWorker().run(stop, startUs, joining, sink);
}
