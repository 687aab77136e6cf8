#pragma once
#include "platform/MediaStoreTypes.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

class MediaStore;

// How a saved object becomes an asset. Any other number saves a movie file.
enum class AlbumSaveType : uint64_t { Image = 1, ImageUrl = 2, ImageData = 3, VideoUrl = 4 };

// Whether Vardlo has what it needs to film and keep movies: a camera, a
// microphone and a media library it can write. Asks nothing of the user.
//
// Also saves images and movies into albums of the media library, chosen by
// title (exact match; the first album listed wins; a missing one is made; a
// title that names none, MediaStore::namesAnAlbum, keeps the item out of albums).
// A save runs on the library's queue and always ends in exactly one callback
// there (a caller that touches widgets moves to the GUI thread itself),
// except when the library refuses access outright: then nothing is saved and
// nothing is called. The library's index is the truth for what an album holds.
class CustomPhotoAlbum {
public:
    CustomPhotoAlbum() = delete;

    // An image in memory (saved as JPEG), the file of an image or a movie, or
    // the bytes of an encoded image.
    using SaveObject = std::variant<QImage, QUrl, QByteArray>;
    // What a save made: the new asset and the library's copy of its file.
    struct Saved {
        MediaAsset asset;
        QUrl url;
    };
    using Completion = std::function<void(const Saved&)>;
    using Failure = std::function<void(const MediaError&)>;

    static void saveImage(MediaStore& library, const QImage& image, const QString& album, Completion completion,
                          Failure failure);
    static void saveImageWithImageUrl(MediaStore& library, const QUrl& imageUrl, const QString& album,
                                      Completion completion, Failure failure);
    static void saveImageData(MediaStore& library, const QByteArray& data, const QString& album, Completion completion,
                              Failure failure);
    static void saveVideoWithUrl(MediaStore& library, const QUrl& videoUrl, const QString& album, Completion completion,
                                 Failure failure);
    // The common worker; `type` is an AlbumSaveType number. An object that does
    // not fit its type, an unreadable image or a missing file fails the save.
    static void saveObject(MediaStore& library, SaveObject object, uint64_t type, const QString& album,
                           Completion completion, Failure failure);
    // The album with that title, found or made; none when it cannot be made.
    // Returns once done; call it off the GUI thread.
    static std::optional<MediaAlbum> createNewAlbumCalled(MediaStore& library, const QString& title);
    // The readable images of the album, oldest first, on the library's queue.
    // Images that cannot be read are left out and reported by the error, as is
    // a title that names no album (with no images).
    static void loadImagesFromAlbum(MediaStore& library, const QString& title,
                                    std::function<void(const QList<QImage>&, const std::optional<MediaError>&)> completion);
    // Not refused yet: access not asked for, or granted.
    static bool canAccessPhotoAlbum(const MediaStore& library);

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
