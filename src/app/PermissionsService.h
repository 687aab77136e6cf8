#pragma once
#include <QString>
#include <functional>

// Authorisation of the camera and the media library, by the values the
// screens were designed around.
enum class AuthorizationStatus : int {
    NotDetermined = 0,  // may be asked for
    Restricted = 1,     // refused by policy; treated like a refusal
    Denied = 2,
    Authorized = 3,
    Limited = 4,  // the library only: part of it
};

enum class RecordPermission : int { Undetermined = 0, Denied = 1, Granted = 2 };

// What the permissions screen asks of the system. Completions may run on any
// thread, before or after the request returns.
class PermissionsService {
public:
    virtual ~PermissionsService() = default;

    virtual AuthorizationStatus cameraAuthorizationStatus() = 0;
    virtual RecordPermission recordPermission() = 0;
    virtual AuthorizationStatus photoLibraryAuthorizationStatus() = 0;

    virtual void requestCameraAccess(std::function<void(bool granted)> completion) = 0;
    virtual void requestRecordPermission(std::function<void(bool granted)> completion) = 0;
    virtual void requestPhotoLibraryAuthorization(std::function<void(AuthorizationStatus)> completion) = 0;

    // The folder the library lives in, named in the explanation when it
    // cannot be written.
    virtual QString photoLibraryLocation() const = 0;
};
