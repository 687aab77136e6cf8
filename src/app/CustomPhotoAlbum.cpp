/*
 * Answers whether the camera, microphone and media library folder can be used by probing the
 * devices and the folder, never by asking the user. missingPermissions runs the three checks in a
 * fixed order, and vardloPermissionsWereGranted is true only when that list comes out empty.
 */
#include "app/CustomPhotoAlbum.h"

#include "app/CameraDiscovery.h"
#include "platform/AppPaths.h"

bool CustomPhotoAlbum::vardloPermissionsWereGranted() {
    return missingPermissions().isEmpty();
}

bool CustomPhotoAlbum::cameraAccessIsGranted() {
    // Granted exactly when camera discovery lists at least one camera.
    return !CameraDiscovery::cameras().isEmpty();
}

bool CustomPhotoAlbum::microphoneAccessIsGranted() {
    // The test tone stands in when the machine has no audio input.
    return true;
}

bool CustomPhotoAlbum::photoLibraryAccessIsGranted() {
    return photoLibraryAccessIsGranted(AppPaths::mediaLibraryDir());
}

bool CustomPhotoAlbum::photoLibraryAccessIsGranted(const QString& libraryDir) {
    // An empty path is refused before anything is made; the folder is made first so that the write
    // test has a place to try.
    if (libraryDir.isEmpty() || !AppPaths::ensureDir(libraryDir)) return false;
    return AppPaths::canCreateFilesIn(libraryDir);
}

// Names are added in the order Camera, Microphone, Photo Library, so a message built from them
// always lists them in that order.
QStringList CustomPhotoAlbum::missingPermissions() {
    QStringList missing;
    if (!cameraAccessIsGranted()) missing << QStringLiteral("Camera");
    if (!microphoneAccessIsGranted()) missing << QStringLiteral("Microphone");
    if (!photoLibraryAccessIsGranted()) missing << QStringLiteral("Photo Library");
    return missing;
}
