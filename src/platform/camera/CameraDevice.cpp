/*
 * Builds camera descriptions and opens them. A caller-supplied opener takes precedence; when there
 * is none, or it yields nothing, the device's kind picks a V4L2, movie-file or test-pattern
 * source.
 */
#include "platform/camera/CameraDevice.h"

#include "platform/camera/TestPatternSource.h"
#include "platform/camera/V4l2CameraSource.h"
#include "platform/camera/VideoFileSource.h"

CameraDevice CameraDevice::testPattern(int position) {
    return {Kind::TestPattern, QString(), TestPatternSource::labelFor(position), position};
}

CameraDevice CameraDevice::testPattern(int position, Opener open) {
    CameraDevice device = testPattern(position);
    // The opener is held by a shared pointer, so copies of a device share one opener and compare
    // equal, because the defaulted operator== compares the pointer.
    device.m_opener = std::make_shared<const Opener>(std::move(open));
    return device;
}

CameraDevice CameraDevice::custom(QString label, int position, Opener opener) {
    CameraDevice device(Kind::Custom, QString(), std::move(label), position);
    device.m_opener = std::make_shared<const Opener>(std::move(opener));
    return device;
}

std::unique_ptr<CameraSource> CameraDevice::open() const {
    // An opener that returns null falls through to the kind, so a custom device then opens as the
    // test pattern.
    if (m_opener && *m_opener)
        if (auto source = (*m_opener)()) return source;
    switch (m_kind) {
    case Kind::Custom: break;
    case Kind::Video4Linux: return std::make_unique<V4l2CameraSource>(m_path, m_label, m_position);
    case Kind::File: return std::make_unique<VideoFileSource>(m_path, m_position);
    case Kind::TestPattern: break;
    }
    return std::make_unique<TestPatternSource>(m_position);
}
