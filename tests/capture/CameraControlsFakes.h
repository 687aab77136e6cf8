/*
 * ScriptedControls keeps each control's range, value and refusal under one mutex, so a test can
 * script them while the camera under test reads and changes them from another thread.
 * ScriptedCamera hands that object out as its controls, and gives back an IdleWorker for video and
 * for each sound stream. It also records the input each sound worker was asked for. A test scripts
 * the controls, may set hangOnSet before the code runs, then reads sets() or setsOf() to see which
 * changes got through.
 */
#pragma once
// Fakes for the capture's camera-control tests: a camera whose controls are
// scripted (which exist, their ranges and values, refusals) and which counts
// the sound workers it makes.
#include "platform/camera/CameraControls.h"
#include "platform/camera/CameraSource.h"
#include "platform/camera/CaptureTime.h"
#include "support/HangingLatch.h"

#include <QStringList>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace capturetest {

class ScriptedControls final : public CameraControls {
public:
    // Overwrites any earlier range and value for the same control; a refusal made before stays in
    // force.
    void add(CameraControl control, CameraControlRange range, int value) {
        std::lock_guard lock(m_mutex);
        m_ranges[control] = range;
        m_values[control] = value;
    }
    // An automatic on/off control, currently on.
    void addAuto(CameraControl control) { add(control, {0, 1, 1, 1}, 1); }
    void refuse(CameraControl control) {
        std::lock_guard lock(m_mutex);
        m_refused[control] = true;
    }

    std::optional<CameraControlRange> range(CameraControl control) const override {
        std::lock_guard lock(m_mutex);
        const auto it = m_ranges.find(control);
        if (it == m_ranges.end()) return std::nullopt;
        return it->second;
    }
    std::optional<int> value(CameraControl control) const override {
        std::lock_guard lock(m_mutex);
        const auto it = m_values.find(control);
        if (it == m_values.end()) return std::nullopt;
        return it->second;
    }
    // The latch is waited on before the lock is taken, so a hung change does not block reads of
    // range or value. A change returns false and records nothing if the control was never added,
    // was refused, or lies outside minimum..maximum inclusive: with 0..10, 10 is stored and 11
    // refused.
    bool setValue(CameraControl control, int value) override {
        if (hangOnSet) hangOnSet->wait();
        std::lock_guard lock(m_mutex);
        const auto it = m_ranges.find(control);
        if (it == m_ranges.end() || m_refused[control]) return false;
        if (value < it->second.minimum || value > it->second.maximum) return false;
        m_values[control] = value;
        m_sets.push_back({control, value});
        return true;
    }

    // Set before use: every change hangs here until the test releases it.
    std::shared_ptr<HangingLatch> hangOnSet;

    struct Set {
        CameraControl control;
        int value;
    };
    // Returns a copy taken under the lock, so callers can walk it while setValue keeps appending.
    std::vector<Set> sets() const {
        std::lock_guard lock(m_mutex);
        return m_sets;
    }
    // Keeps the order the changes were made in and lists only changes that were accepted.
    std::vector<int> setsOf(CameraControl control) const {
        std::vector<int> values;
        for (const Set& set : sets())
            if (set.control == control) values.push_back(set.value);
        return values;
    }

private:
    mutable std::mutex m_mutex;
    std::map<CameraControl, CameraControlRange> m_ranges;
    std::map<CameraControl, int> m_values;
    std::map<CameraControl, bool> m_refused;
    std::vector<Set> m_sets;
};

// Runs until stopped, delivering nothing.
class IdleWorker final : public CaptureWorker {
public:
    void run(std::stop_token stop, int64_t, bool, CaptureSink&) override {
        // Keeps sleeping while sleepFor returns true; the worker ends only when it returns false.
        while (CaptureTime::sleepFor(stop, 1000)) {
        }
    }
};

class ScriptedCamera final : public CameraSource {
public:
    explicit ScriptedCamera(int position = 1) : m_position(position) {}
    // Stops capture while members such as scripted and m_audioInputs still exist.
    ~ScriptedCamera() override { stop(); }

    QString label() const override { return QStringLiteral("Scripted"); }
    int position() const override { return m_position; }
    std::vector<CameraFormat> formats() const override { return {}; }
    CaptureFormat activeFormat() const override { return {}; }
    CameraControls& controls() override { return scripted; }

    // The inputs every sound worker was made for, one per sound stream opened.
    QStringList audioWorkerInputs() const {
        std::lock_guard lock(m_mutex);
        return m_audioInputs;
    }

    ScriptedControls scripted;

protected:
    void applyCaptureFormat(const CaptureFormat&) override {}
    Result<std::unique_ptr<CaptureWorker>> makeVideoWorker() override {
        return std::unique_ptr<CaptureWorker>(std::make_unique<IdleWorker>());
    }
    // Appends one entry per call, so a repeated input is listed again.
    std::unique_ptr<CaptureWorker> makeAudioWorker(const QString& preferredInput) override {
        std::lock_guard lock(m_mutex);
        m_audioInputs << preferredInput;
        return std::make_unique<IdleWorker>();
    }

private:
    const int m_position;
    mutable std::mutex m_mutex;
    QStringList m_audioInputs;
};

// A camera the test owns, handed where a shared one is asked for.
inline std::shared_ptr<CameraSource> borrowed(CameraSource& camera) {
    // Uses the aliasing constructor with an empty owner, so no copy ever deletes the camera; the
    // test must keep it alive past every copy.
    return std::shared_ptr<CameraSource>(std::shared_ptr<CameraSource>(), &camera);
}

}  // namespace capturetest
