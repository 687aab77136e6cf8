/*
 * Answers questions about the running machine through static functions. Most of them read the
 * system (the kernel, the DMI product name, camera discovery or widget geometry) and pass the
 * result to a second overload that takes that input as a parameter, so the same logic can run on a
 * given identifier or camera list. Every camera question goes through cameraWithPosition, which
 * picks the first discovered camera; the preset and size checks then ask that camera for a width
 * or an exact size. The device id is created at most once per store, under a process-wide mutex,
 * and kept in user defaults under kDeviceIdKey. Orientation comes from window or screen shape, and
 * the uiOrientation* variants do that read through MainQueue::sync.
 */
#include "app/TQDevice.h"

#include "app/CaptureSessionPreset.h"
#include "app/DeviceModelTable.h"
#include "platform/MainQueue.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QFile>
#include <QMutex>
#include <QScreen>
#include <QSysInfo>
#include <QUuid>
#include <QWidget>

#include <algorithm>
#include <sys/utsname.h>
#include <thread>

namespace {
// The camera width a preset needs; 0 for presets that are not asked about.
int presetWidth(const QString& preset) {
    if (preset == QLatin1String(CaptureSessionPreset::AVCaptureSessionPreset1920x1080)) return 1920;
    if (preset == QLatin1String(CaptureSessionPreset::AVCaptureSessionPreset1280x720)) return 1280;
    if (preset == QLatin1String(CaptureSessionPreset::AVCaptureSessionPreset640x480)) return 640;
    // Any other preset maps to 0, which deviceSupportsPreset treats as unsupported without asking
    // about cameras.
    return 0;
}
}  // namespace

// This is the kernel's version string, not a distribution release.
QString TQDevice::osVersion() {
    return QSysInfo::kernelVersion();
}

QString TQDevice::appVersion() {
    return QStringLiteral(VARDLO_VERSION);
}

QString TQDevice::buildVersion() {
    // For example, app version "1.4" and build number "57" give "1.4.57".
    return QStringLiteral("%1.%2").arg(appVersion(), QStringLiteral(VARDLO_BUILD_NUMBER));
}

QString TQDevice::deviceId() {
    return deviceId(UserDefaults::standardUserDefaults());
}

QString TQDevice::deviceId(UserDefaults& defaults) {
    // Two first callers at once must not hand out two ids.
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    const QString stored = defaults.stringForKey(kDeviceIdKey);
    // A stored value that does not parse as a UUID gives a null QUuid, so a new id is made and
    // written over it; a value that parses is returned exactly as stored.
    if (!QUuid::fromString(stored).isNull()) return stored;
    // The new id has no braces and uses upper-case hex digits.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    defaults.setString(kDeviceIdKey, id);
    return id;
}

QString TQDevice::platform() {
    utsname name{};
    // A failing uname gives an empty identifier, which platformString and iPhoneHasNotch then look
    // up like any other.
    if (::uname(&name) != 0) return {};
    return QString::fromUtf8(name.machine);
}

QString TQDevice::model() {
    QFile file(QStringLiteral("/sys/class/dmi/id/product_name"));
    if (file.open(QIODevice::ReadOnly)) {
        // At most 256 bytes are read, and trimming drops the file's trailing newline; an
        // unreadable or blank file falls through to the fixed fallback.
        const QString product = QString::fromUtf8(file.read(256)).trimmed();
        if (!product.isEmpty()) return product;
    }
    return QStringLiteral("Linux PC");
}

QString TQDevice::platformString() {
    return platformString(platform());
}

QString TQDevice::platformString(const QString& identifier) {
    // An identifier that the table calls a simulator reports this machine's product name instead;
    // otherwise the table's marketing name is used, or the identifier itself when the table has
    // none.
    if (DeviceModelTable::isSimulator(identifier)) return model();
    return DeviceModelTable::marketingName(identifier).value_or(identifier);
}

bool TQDevice::iPhoneHasNotch() {
    return iPhoneHasNotch(platform());
}

bool TQDevice::iPhoneHasNotch(const QString& identifier) {
    return DeviceModelTable::hasNotch(identifier);
}

uint32_t TQDevice::countCores() {
    // Zero means "not known"; there is at least the processor running this.
    return std::max(1u, std::thread::hardware_concurrency());
}

std::optional<DiscoveredCamera> TQDevice::cameraWithPosition(int64_t position) {
    return cameraWithPosition(position, CameraDiscovery::cameras());
}

// The position is ignored, so the first camera in the list answers for every position; an empty
// list gives no camera.
std::optional<DiscoveredCamera> TQDevice::cameraWithPosition(int64_t, const QList<DiscoveredCamera>& cameras) {
    if (cameras.isEmpty()) return std::nullopt;
    return cameras.first();
}

bool TQDevice::frontCameraSupportsVideoSize(const QSizeF& size) {
    return frontCameraSupportsVideoSize(size, CameraDiscovery::cameras());
}

bool TQDevice::frontCameraSupportsVideoSize(const QSizeF& size, const QList<DiscoveredCamera>& cameras) {
    // The size comes in portrait form: its height is the camera's width.
    const auto camera = cameraWithPosition(kCameraPositionFront, cameras);
    // For example, a 1080x1920 size asks the camera for width 1920; a fractional height is
    // truncated first.
    return camera && camera->offersWidth(static_cast<int>(size.height()));
}

QString TQDevice::VideoTypeFromSize(const QSizeF& size) {
    const double h = size.height();
    // Heights outside (0, 1e18), including NaN, become 0 so that the cast cannot overflow, and
    // they end in "Unknown"; fractions are truncated, so 1280.7 still gives "720p".
    const uint64_t height = h > 0 && h < 1e18 ? static_cast<uint64_t>(h) : 0;
    // The height is matched because sizes come in portrait form, so 720x1280 gives "720p".
    switch (height) {
    case 1280: return QStringLiteral("720p");
    case 1920: return QStringLiteral("1080p");
    case 3840: return QStringLiteral("4K Video");
    default: return QStringLiteral("Unknown");
    }
}

bool TQDevice::deviceSupportsPreset(const QString& preset, int64_t position) {
    if (presetWidth(preset) == 0) return false;  // no need to look for cameras
    return deviceSupportsPreset(preset, position, CameraDiscovery::cameras());
}

bool TQDevice::deviceSupportsPreset(const QString& preset, int64_t position, const QList<DiscoveredCamera>& cameras) {
    const int width = presetWidth(preset);
    if (width == 0) return false;
    const auto camera = cameraWithPosition(position, cameras);
    // An unknown preset and a missing camera both give false.
    return camera && camera->offersWidth(width);
}

bool TQDevice::captureCameraCanUsePreset(const QString& preset) {
    return captureCameraCanUsePreset(preset, CameraDiscovery::cameras());
}

bool TQDevice::captureCameraCanUsePreset(const QString& preset, const QList<DiscoveredCamera>& cameras) {
    const auto camera = cameraWithPosition(kCameraPositionFront, cameras);
    if (!camera) return false;
    const QSize size = CaptureSessionPreset::size(preset);
    // A preset for which CaptureSessionPreset::size returns an empty size is accepted as soon as
    // any camera exists; any other preset needs an exact size match.
    return size.isEmpty() || camera->offersSize(size);
}

QString TQDevice::cameraResolutionsForFrontCamera(bool front) {
    return cameraResolutionsForFrontCamera(front, platform());
}

QString TQDevice::cameraResolutionsForFrontCamera(bool front, const QString& identifier) {
    return DeviceModelTable::cameraResolutions(identifier, front);
}

double TQDevice::maxVideoZoomFactor() {
    return maxVideoZoomFactor(CameraDiscovery::cameras());
}

double TQDevice::maxVideoZoomFactor(const QList<DiscoveredCamera>& cameras) {
    const auto camera = cameraWithPosition(kCameraPositionFront, cameras);
    // With no camera the maximum zoom is 0.0, which is below any real zoom factor.
    return camera ? camera->maxZoomFactor : 0.0;
}

int64_t TQDevice::interfaceOrientation() {
    QSize shape;
    // Only a QApplication has widgets to measure; under any other application object, or with
    // none, the shape stays empty and landscape is reported.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (QWidget* window = QApplication::activeWindow()) shape = window->size();
        else if (QScreen* screen = QGuiApplication::primaryScreen()) shape = screen->geometry().size();
    }
    // Nothing to measure: a desktop is landscape.
    if (shape.isEmpty()) return kOrientationLandscapeRight;
    // For example, 800x600 gives landscape-right, 600x800 gives portrait, and a square shape
    // counts as landscape.
    return shape.width() >= shape.height() ? kOrientationLandscapeRight : kOrientationPortrait;
}

bool TQDevice::interfaceIsLandscape() {
    const int64_t o = interfaceOrientation();
    // interfaceOrientation returns only 1 or 3; this check also accepts 4, and the unknown value 0
    // counts as neither orientation.
    return o == 3 || o == 4;
}

bool TQDevice::interfaceIsPortrait() {
    const int64_t o = interfaceOrientation();
    return o == 1 || o == 2;
}

bool TQDevice::uiOrientationIsLandscape() {
    bool landscape = true;
    // The read goes through MainQueue::sync so that widget geometry is read on the GUI thread; the
    // local starts as landscape, which is also interfaceOrientation's default.
    MainQueue::sync([&] { landscape = interfaceIsLandscape(); });
    return landscape;
}

bool TQDevice::uiOrientationIsPortrait() {
    bool portrait = false;
    // The local starts as not portrait, the counterpart of the landscape default above.
    MainQueue::sync([&] { portrait = interfaceIsPortrait(); });
    return portrait;
}

bool TQDevice::uiOrientationIsNotPortrait() {
    // This is the negation of the GUI-thread read, so it also goes through MainQueue.
    return !uiOrientationIsPortrait();
}
