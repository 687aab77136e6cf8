#pragma once
#include <QString>
#include <QStringList>

// Whether Vardlo has what it needs to film and keep movies: a camera, a
// microphone and a media library it can write. Asks nothing of the user.
class CustomPhotoAlbum {
public:
    CustomPhotoAlbum() = delete;

    static bool vardloPermissionsWereGranted();

    // A V4L2 camera or the built-in test pattern (which always exists).
    static bool cameraAccessIsGranted();
    // An audio input or the built-in test tone (which always exists).
    static bool microphoneAccessIsGranted();
    // The media library folder exists or can be made, and files can be
    // made there. A full disk is not a refusal: asking the user for access
    // would not help, and the recording reports the lack of space itself.
    static bool photoLibraryAccessIsGranted();
    static bool photoLibraryAccessIsGranted(const QString& libraryDir);

    // Names of what is missing ("Camera", "Microphone", "Photo Library"), for a message.
    static QStringList missingPermissions();
};
