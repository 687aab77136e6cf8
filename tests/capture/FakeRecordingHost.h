#pragma once
#include "capture/CaptureMovieWriter.h"
#include "capture/TQRecordingHost.h"
#include "platform/camera/TestPattern.h"
#include "platform/camera/TestTone.h"

#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The video capture as recording control sees it, with the built-in camera's
// picture and tone: each fed frame carries its index in code, and its sound
// follows it, so a recording made through it can be checked frame by frame.
// Frames are fed one at a time and each is written before the next comes.
class FakeRecordingHost final : public TQRecordingHost {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;
    static constexpr int kRate = 30;
    static constexpr int kSampleRate = 48000;

    explicit FakeRecordingHost(QWidget* view = nullptr) : m_view(view) {}

    void attachMovieWriterToOutput(const std::shared_ptr<CaptureMovieWriter>& writer) override {
        targets.push_back(writer);
    }
    void detachMovieWriterFromOutput(const std::shared_ptr<CaptureMovieWriter>& writer) override {
        std::erase(targets, writer);
    }
    void removeAllOutputTargets() override { targets.clear(); }
    void setAudioEncodingTarget(const std::shared_ptr<CaptureMovieWriter>& writer) override { audioTarget = writer; }
    void reapplyCaptureSettings() override { ++reapplied; }
    QSizeF writerVideoSize() const override { return QSizeF(kWidth, kHeight); }
    QVariantMap movieWriterCustomSettings() const override { return customSettings; }
    QWidget* preView() const override { return m_view; }
    void movieRecordingFailedWithError(const QString& error) override {
        std::lock_guard lock(m_mutex);
        failures << error;
    }
    void recordingCutShort(const RecordingCutShort& report) override {
        cutShortReports.push_back(report);
        cutShortBeforeSave.push_back(savedResults.size());
    }
    void movieWasSaved(bool saved) override {
        savedResults.push_back(saved);
        if (onSaved) onSaved(saved);
    }
    void saveProgress(int progress) override { progressReports.push_back(progress); }

    // The camera runs for `count` frames.
    void feed(int count) {
        for (int i = 0; i < count; ++i, ++nextIndex) {
            auto frame = std::make_shared<VideoFrame>(kWidth, kHeight);
            m_pattern.render(nextIndex, *frame);
            const int64_t pts = kClockStartUs + nextIndex * 1000000 / kRate;
            frame->setPtsUs(pts);
            if (audioTarget) {
                auto sound = std::make_shared<AudioBuffer>();
                sound->sampleRate = kSampleRate;
                sound->channels = 1;
                sound->ptsUs = pts;
                sound->samples.resize(kSampleRate / kRate);
                m_tone.render(nextIndex * (kSampleRate / kRate), sound->samples.data(), kSampleRate / kRate);
                audioTarget->processAudioBuffer(sound);
                audioTarget->waitUntilQueueIsEmpty();
            }
            // The sound of a moment comes before its picture.
            for (const auto& writer : targets) writer->newFrame(frame, 0);
            for (const auto& writer : targets) writer->waitUntilQueueIsEmpty();
            if (audioTarget) audioTarget->waitUntilQueueIsEmpty();
        }
    }

    QStringList failureList() {
        std::lock_guard lock(m_mutex);
        return failures;
    }
    void clearFailures() {
        std::lock_guard lock(m_mutex);
        failures.clear();
    }

    std::vector<std::shared_ptr<CaptureMovieWriter>> targets;
    std::shared_ptr<CaptureMovieWriter> audioTarget;
    QVariantMap customSettings;
    int reapplied = 0;
    std::vector<bool> savedResults;
    std::vector<RecordingCutShort> cutShortReports;
    std::vector<size_t> cutShortBeforeSave;  // for each report, the saves told before it
    std::function<void(bool)> onSaved;
    std::vector<int> progressReports;
    int64_t nextIndex = 0;

private:
    static constexpr int64_t kClockStartUs = 5000000;
    QWidget* m_view;
    TestPattern m_pattern{kRate};
    TestTone m_tone{kSampleRate, 1};
    std::mutex m_mutex;
    QStringList failures;
};
