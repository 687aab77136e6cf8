/*
 * Turns plain yes/no checks into the permission service's statuses. Every status query and every
 * request runs the matching check again, so nothing is remembered between calls, and a request
 * answers at once on the caller's thread.
 */
#include "app/DesktopPermissionsService.h"

#include "app/CustomPhotoAlbum.h"
#include "platform/AppPaths.h"

#include <QDir>

namespace {
// A check that was never set counts as not granted instead of being called.
bool run(const std::function<bool()>& check) {
    return check && check();
}
AuthorizationStatus statusOf(bool granted) {
    // A failed check reads as NotDetermined, never Denied, so a later request runs the check
    // again.
    return granted ? AuthorizationStatus::Authorized : AuthorizationStatus::NotDetermined;
}
}  // namespace

// The default wiring uses CustomPhotoAlbum's checks, and shows the library path with the
// platform's native separators.
DesktopPermissionsService::DesktopPermissionsService()
    : DesktopPermissionsService(Checks{[] { return CustomPhotoAlbum::cameraAccessIsGranted(); },
                                       [] { return CustomPhotoAlbum::microphoneAccessIsGranted(); },
                                       [] { return CustomPhotoAlbum::photoLibraryAccessIsGranted(); },
                                       [] { return QDir::toNativeSeparators(AppPaths::mediaLibraryDir()); }}) {}

DesktopPermissionsService::DesktopPermissionsService(Checks checks) : m_checks(std::move(checks)) {}

AuthorizationStatus DesktopPermissionsService::cameraAuthorizationStatus() {
    return statusOf(run(m_checks.camera));
}

RecordPermission DesktopPermissionsService::recordPermission() {
    return run(m_checks.microphone) ? RecordPermission::Granted : RecordPermission::Undetermined;
}

AuthorizationStatus DesktopPermissionsService::photoLibraryAuthorizationStatus() {
    return statusOf(run(m_checks.photoLibrary));
}

void DesktopPermissionsService::requestCameraAccess(std::function<void(bool)> completion) {
    if (completion) completion(run(m_checks.camera));
}

void DesktopPermissionsService::requestRecordPermission(std::function<void(bool)> completion) {
    if (completion) completion(run(m_checks.microphone));
}

void DesktopPermissionsService::requestPhotoLibraryAuthorization(std::function<void(AuthorizationStatus)> completion) {
    // A refusal after asking is final for this request: the caller explains.
    if (completion) completion(run(m_checks.photoLibrary) ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied);
}

QString DesktopPermissionsService::photoLibraryLocation() const {
    // Empty when no location function was given.
    return m_checks.photoLibraryLocation ? m_checks.photoLibraryLocation() : QString();
}
