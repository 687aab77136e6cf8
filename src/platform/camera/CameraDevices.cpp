/*
 * Finds the V4L2 capture cameras and arranges them, with the test pattern, into the list of
 * devices the program offers, with positions 1 (back) and 2 (front) drawn from the user's camera
 * selection. discover() picks the back camera by the selection's kind, and falls back to the test
 * pattern with a warning when a named device or file is unusable. The first remaining camera gets
 * the front. The other methods read or change that list by position.
 */
#include "platform/camera/CameraDevices.h"

#include "platform/camera/V4l2Device.h"
#include "platform/camera/VideoFileSource.h"

#include <QFileInfo>
#include <QObject>
#include <algorithm>

namespace {
// Resolves links so a link and the device it points to compare equal; a path that does not resolve
// is compared as given.
QString canonical(const QString& path) {
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

std::vector<CameraDevice> v4l2Cameras(const QString& deviceDir) {
    const auto found = V4l2Device::captureDevices(deviceDir);
    std::vector<CameraDevice> cameras;
    for (const auto& info : found) {
        // Cameras that report the same card name get their path appended so the labels differ,
        // e.g. "Cam (/dev/video0)" and "Cam (/dev/video2)".
        const bool twin = std::count_if(found.begin(), found.end(), [&](const auto& other) { return other.card == info.card; }) > 1;
        QString label = info.card.isEmpty() ? info.path : info.card;
        if (twin) label += QStringLiteral(" (%1)").arg(info.path);
        cameras.emplace_back(CameraDevice::Kind::Video4Linux, info.path, label, 0);
    }
    return cameras;
}
}  // namespace

CameraDevices::CameraDevices(std::vector<CameraDevice> devices, QString warning)
    : m_devices(std::move(devices)), m_warning(std::move(warning)) {}

std::optional<CameraDevice> CameraDevices::deviceForPosition(int position) const {
    // Only 1 and 2 are places, so position 0 never matches; the first device holding the position
    // wins.
    if (position != 1 && position != 2) return std::nullopt;
    for (const CameraDevice& device : m_devices)
        if (device.position() == position) return device;
    return std::nullopt;
}

void CameraDevices::useTestPatternAt(int position) {
    if (position != 1 && position != 2) return;
    for (CameraDevice& device : m_devices)
        if (device.position() == position) device.setPosition(0);
    // Any device at that place drops to 0 first, so the test pattern inserted at the front is the
    // only one holding it.
    m_devices.insert(m_devices.begin(), CameraDevice::testPattern(position));
}

CameraDevices CameraDevices::discover(const CameraSelection& selection, const QString& deviceDir) {
    std::vector<CameraDevice> cameras = v4l2Cameras(deviceDir);
    std::optional<CameraDevice> back;
    QString warning;

    switch (selection.kind()) {
    case CameraSelection::Kind::Auto:
        // Auto takes the first listed camera as back; with no cameras the test pattern is used.
        if (!cameras.empty()) back = cameras.front();
        break;
    case CameraSelection::Kind::TestPattern: break;
    case CameraSelection::Kind::Device: {
        const QString wanted = canonical(selection.path());
        const auto it = std::find_if(cameras.begin(), cameras.end(),
                                     [&](const CameraDevice& camera) { return canonical(camera.path()) == wanted; });
        if (it != cameras.end()) {
            back = *it;
        } else if (auto info = V4l2Device::queryCapture(selection.path())) {
            back = CameraDevice(CameraDevice::Kind::Video4Linux, selection.path(),
                                info->card.isEmpty() ? selection.path() : info->card, 0);
        } else if (!QFileInfo::exists(selection.path())) {
            warning = QObject::tr("%1 does not exist; the test pattern is shown instead").arg(selection.path());
        } else {
            warning = QObject::tr("%1 is not a camera; the test pattern is shown instead").arg(selection.path());
        }
        break;
    }
    case CameraSelection::Kind::File: {
        VideoFileSource probe(selection.path());
        if (probe.isValid()) {
            back = CameraDevice(CameraDevice::Kind::File, selection.path(), probe.label(), 0);
        } else {
            warning = QObject::tr("%1; the test pattern is shown instead").arg(probe.probe().errorText());
        }
        break;
    }
    }

    std::vector<CameraDevice> devices;
    if (back) {
        back->setPosition(1);
        devices.push_back(*back);
        // Only a V4L2 back camera is left out of the rest of the list; a movie-file back camera
        // leaves every camera listed.
        const bool isCamera = back->kind() == CameraDevice::Kind::Video4Linux;
        bool frontTaken = false;
        for (CameraDevice camera : cameras) {
            if (isCamera && canonical(camera.path()) == canonical(back->path())) continue;
            // The first remaining camera becomes the front (2) and the others get 0; the test
            // pattern is appended last at 0, so it is always in the list.
            camera.setPosition(frontTaken ? 0 : 2);
            frontTaken = true;
            devices.push_back(camera);
        }
        devices.push_back(CameraDevice::testPattern(0));
    } else {
        // With no back camera the test pattern fills both places, and the found cameras follow at
        // position 0.
        devices.push_back(CameraDevice::testPattern(1));
        devices.push_back(CameraDevice::testPattern(2));
        for (const CameraDevice& camera : cameras) devices.push_back(camera);
    }
    return CameraDevices(std::move(devices), warning);
}
