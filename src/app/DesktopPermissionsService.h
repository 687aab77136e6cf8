#pragma once
#include "app/PermissionsService.h"

#include <functional>

// The desktop has no permission prompts: access is a matter of a camera (or
// the test pattern), an audio input (or the test tone) and a library folder
// that can be written. What is missing counts as "not determined", because
// asking again (checking again, and for the library trying to make the
// folder) succeeds once the user has fixed it.
class DesktopPermissionsService final : public PermissionsService {
public:
    struct Checks {
        std::function<bool()> camera;
        std::function<bool()> microphone;
        std::function<bool()> photoLibrary;  // makes the folder when it can
        std::function<QString()> photoLibraryLocation;
    };
    // The checks of CustomPhotoAlbum on the media library folder.
    DesktopPermissionsService();
    explicit DesktopPermissionsService(Checks checks);

    AuthorizationStatus cameraAuthorizationStatus() override;
    RecordPermission recordPermission() override;
    AuthorizationStatus photoLibraryAuthorizationStatus() override;
    void requestCameraAccess(std::function<void(bool)> completion) override;
    void requestRecordPermission(std::function<void(bool)> completion) override;
    void requestPhotoLibraryAuthorization(std::function<void(AuthorizationStatus)> completion) override;
    QString photoLibraryLocation() const override;

private:
    Checks m_checks;
};
