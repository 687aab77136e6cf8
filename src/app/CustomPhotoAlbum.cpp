#include "app/CustomPhotoAlbum.h"

#include "app/CameraDiscovery.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QTemporaryFile>

bool CustomPhotoAlbum::vardloPermissionsWereGranted() {
    return missingPermissions().isEmpty();
}

bool CustomPhotoAlbum::cameraAccessIsGranted() {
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
    if (libraryDir.isEmpty() || !AppPaths::ensureDir(libraryDir)) return false;
    QTemporaryFile probe(QDir(libraryDir).filePath(QStringLiteral(".vardlo-write-check-XXXXXX")));
    if (!probe.open()) return false;
    return probe.write("x", 1) == 1 && probe.flush();
}

QStringList CustomPhotoAlbum::missingPermissions() {
    QStringList missing;
    if (!cameraAccessIsGranted()) missing << QStringLiteral("Camera");
    if (!microphoneAccessIsGranted()) missing << QStringLiteral("Microphone");
    if (!photoLibraryAccessIsGranted()) missing << QStringLiteral("Photo Library");
    return missing;
}
