#pragma once
#include "app/CameraDiscovery.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <optional>

class UserDefaults;

// Facts about the machine Vardlo runs on. Class operations only.
// The overloads that take a model identifier or a camera list answer for
// that input instead of this machine.
class TQDevice {
public:
    TQDevice() = delete;

    // Camera positions and interface orientations, as the rest of the system numbers them.
    static constexpr int64_t kCameraPositionBack = 1;
    static constexpr int64_t kCameraPositionFront = 2;
    static constexpr int64_t kOrientationUnknown = 0;
    static constexpr int64_t kOrientationPortrait = 1;
    static constexpr int64_t kOrientationLandscapeRight = 3;

    static constexpr const char* kDeviceIdKey = "TQDeviceIdKey";

    static QString osVersion();
    static QString appVersion();
    static QString buildVersion();  // "<appVersion>.<build number>"

    // This installation's id: a UUID made on first use and kept in user defaults.
    static QString deviceId();
    static QString deviceId(UserDefaults& defaults);

    static QString platform();  // the kernel's machine name, e.g. "x86_64"
    static QString model();     // the machine's product name, or "Linux PC"
    static QString platformString();
    static QString platformString(const QString& identifier);
    static bool iPhoneHasNotch();
    static bool iPhoneHasNotch(const QString& identifier);
    static uint32_t countCores();

    // Cameras. A desktop camera has no side, so every camera answers to
    // either position and the first one found is the one in use.
    static std::optional<DiscoveredCamera> cameraWithPosition(int64_t position);
    static std::optional<DiscoveredCamera> cameraWithPosition(int64_t position, const QList<DiscoveredCamera>& cameras);
    static bool frontCameraSupportsVideoSize(const QSizeF& size);
    static bool frontCameraSupportsVideoSize(const QSizeF& size, const QList<DiscoveredCamera>& cameras);
    static QString VideoTypeFromSize(const QSizeF& size);
    static bool deviceSupportsPreset(const QString& preset, int64_t position);
    static bool deviceSupportsPreset(const QString& preset, int64_t position, const QList<DiscoveredCamera>& cameras);
    // Can the camera in use take a capture preset? "High" always; a sized
    // preset when the camera offers exactly that size.
    static bool captureCameraCanUsePreset(const QString& preset);
    static bool captureCameraCanUsePreset(const QString& preset, const QList<DiscoveredCamera>& cameras);
    static QString cameraResolutionsForFrontCamera(bool front);
    static QString cameraResolutionsForFrontCamera(bool front, const QString& identifier);
    static double maxVideoZoomFactor();
    static double maxVideoZoomFactor(const QList<DiscoveredCamera>& cameras);

    // The interface orientation is the main window's shape: wider than tall
    // (or square) is landscape. With no window the primary screen decides.
    static int64_t interfaceOrientation();  // read on the calling thread
    static bool interfaceIsLandscape();
    static bool interfaceIsPortrait();
    static bool uiOrientationIsLandscape();  // read on the GUI thread
    static bool uiOrientationIsPortrait();
    static bool uiOrientationIsNotPortrait();
};
