// Saving images and movies into albums of the media library, and reading an
// album's images back.
#include "app/CustomPhotoAlbum.h"

#include "platform/MediaStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryFile>
#include <algorithm>
#include <memory>

namespace {
// JPEG quality on Qt's 0 to 100 scale, used only when an in-memory image is encoded.
constexpr int kJpegQuality = 92;

// A file the library imports: either the caller's own (kept), or one written
// here for an image in memory or image bytes (removed when the save is over).
struct Source {
    // The path handed to the library's createAsset.
    QString path;
    // Stays Unknown until prepare has checked the object; saveObject imports only after prepare
    // succeeds.
    MediaType type = MediaType::Unknown;
    // Set only when the file was written here; its presence makes saveObject ask the library to
    // move the file instead of copying it. QTemporaryFile removes any file still at its path when
    // this is destroyed, which happens as the save task returns.
    std::unique_ptr<QTemporaryFile> temporary;
};

// The XXXXXX in the template is replaced by unique characters, and the extension is added after
// it. A failed open, a short write or a failed flush all give WriteFailed.
Result<> writeTemporary(Source& source, const QByteArray& bytes, const QString& extension) {
    source.temporary =
        std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("vardlo-photo-XXXXXX.") + extension));
    if (!source.temporary->open() || source.temporary->write(bytes) != bytes.size() || !source.temporary->flush())
        return mediaError(MediaErrorCode::WriteFailed, QStringLiteral("The photo could not be written to a temporary file."));
    // Closing releases the handle so the library can open the file by its path; the object itself
    // is kept in the Source, which keeps the file on disk until the save ends.
    source.temporary->close();
    source.path = source.temporary->fileName();
    source.type = MediaType::Image;
    return {};
}

// The file's path.
Result<QString> localFile(const QUrl& url) {
    // Rejects URLs that are not local files, and paths that do not exist or are not regular files,
    // such as a folder.
    if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile())
        return mediaError(MediaErrorCode::SourceUnreadable,
                          QStringLiteral("The file to save (%1) is missing or not a local file.").arg(url.toString()));
    return url.toLocalFile();
}

// What the library is given for the object, by kind.
Result<> prepare(const CustomPhotoAlbum::SaveObject& object, AlbumSaveType type, Source& source) {
    // Each case first checks that the variant holds the alternative its kind needs; get_if gives
    // null otherwise, so a mismatched object fails with SourceUnreadable.
    switch (type) {
    case AlbumSaveType::Image: {
        const QImage* image = std::get_if<QImage>(&object);
        if (!image || image->isNull()) return mediaError(MediaErrorCode::SourceUnreadable, QStringLiteral("There is no picture to save."));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // Converting to RGB32 makes every pixel opaque before encoding. A failed encode fails the
        // save without writing a file.
        if (!image->convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", kJpegQuality))
            return mediaError(MediaErrorCode::WriteFailed, QStringLiteral("The picture could not be encoded as JPEG."));
        return writeTemporary(source, jpeg, QStringLiteral("jpg"));
    }
    case AlbumSaveType::ImageData: {
        const QByteArray* data = std::get_if<QByteArray>(&object);
        if (!data) return mediaError(MediaErrorCode::SourceUnreadable, QStringLiteral("There are no image bytes to save."));
        QBuffer buffer;
        buffer.setData(*data);
        buffer.open(QIODevice::ReadOnly);
        // Outside bytes: only what decodes as an image goes into the library.
        QImageReader reader(&buffer);
        // The format is guessed from the bytes, and read() then decodes the whole image. Bytes
        // that are recognised but cannot be decoded are refused too.
        const QByteArray format = reader.format();
        if (format.isEmpty() || reader.read().isNull())
            return mediaError(MediaErrorCode::SourceUnreadable, QStringLiteral("The bytes to save are not an image."));
        // The extension comes from the detected format, with "jpeg" shortened to "jpg". For
        // example, PNG bytes give a .png temporary file.
        return writeTemporary(source, *data, QString::fromLatin1(format == "jpeg" ? QByteArray("jpg") : format));
    }
    case AlbumSaveType::ImageUrl: {
        const QUrl* url = std::get_if<QUrl>(&object);
        if (!url) return mediaError(MediaErrorCode::SourceUnreadable, QStringLiteral("There is no image file to save."));
        Result<QString> path = localFile(*url);
        if (!path) return path.error();
        source.path = std::move(path).value();
        // Only the format is detected from the file; it is not decoded, and the caller's file is
        // used in place without a copy.
        if (QImageReader(source.path).format().isEmpty())
            return mediaError(MediaErrorCode::SourceUnreadable,
                         QStringLiteral("%1 is not an image.").arg(QFileInfo(source.path).fileName()));
        source.type = MediaType::Image;
        return {};
    }
    // VideoUrl, and every number saveType maps to it, falls through to the code after the switch.
    case AlbumSaveType::VideoUrl: break;
    }
    // Any existing local file is taken as a movie; its contents are not examined.
    const QUrl* url = std::get_if<QUrl>(&object);
    if (!url) return mediaError(MediaErrorCode::SourceUnreadable, QStringLiteral("There is no movie file to save."));
    Result<QString> path = localFile(*url);
    if (!path) return path.error();
    source.path = std::move(path).value();
    source.type = MediaType::Video;
    return {};
}

AlbumSaveType saveType(uint64_t type) {
    // Only 1, 2 and 3 keep their own kind. For example, 0, 4 or 7 all become VideoUrl, so they
    // save the URL's file as a movie.
    return type >= 1 && type <= 3 ? AlbumSaveType(type) : AlbumSaveType::VideoUrl;
}
}  // namespace

bool CustomPhotoAlbum::canAccessPhotoAlbum(const MediaStore& library) {
    const MediaAuthorizationStatus status = library.authorizationStatus();
    // Denied, and any other status besides these two, counts as refused.
    return status == MediaAuthorizationStatus::NotDetermined || status == MediaAuthorizationStatus::Authorized;
}

// This works only through synchronous library calls, so it blocks until the album has been found
// or made.
std::optional<MediaAlbum> CustomPhotoAlbum::createNewAlbumCalled(MediaStore& library, const QString& title) {
    const std::vector<MediaAlbum> existing = library.fetchAlbumsWithTitle(title);
    // With several albums of the same title, the first one listed is used.
    if (!existing.empty()) return existing.front();
    QString identifier;
    if (!library.createAlbum(title, &identifier).success) return std::nullopt;
    // None also when the album was created but cannot be fetched back by its new identifier.
    return library.fetchAlbum(identifier);
}

// The four typed entry points only tag the object with its AlbumSaveType number and hand it to
// saveObject.
void CustomPhotoAlbum::saveImage(MediaStore& library, const QImage& image, const QString& album, Completion completion,
                                 Failure failure) {
    saveObject(library, image, uint64_t(AlbumSaveType::Image), album, std::move(completion), std::move(failure));
}

void CustomPhotoAlbum::saveImageWithImageUrl(MediaStore& library, const QUrl& imageUrl, const QString& album,
                                             Completion completion, Failure failure) {
    saveObject(library, imageUrl, uint64_t(AlbumSaveType::ImageUrl), album, std::move(completion), std::move(failure));
}

void CustomPhotoAlbum::saveImageData(MediaStore& library, const QByteArray& data, const QString& album,
                                     Completion completion, Failure failure) {
    saveObject(library, data, uint64_t(AlbumSaveType::ImageData), album, std::move(completion), std::move(failure));
}

void CustomPhotoAlbum::saveVideoWithUrl(MediaStore& library, const QUrl& videoUrl, const QString& album,
                                        Completion completion, Failure failure) {
    saveObject(library, videoUrl, uint64_t(AlbumSaveType::VideoUrl), album, std::move(completion), std::move(failure));
}

void CustomPhotoAlbum::saveObject(MediaStore& library, SaveObject object, uint64_t type, const QString& album,
                                  Completion completion, Failure failure) {
    // When access is refused, nothing is queued and neither callback ever runs.
    if (!canAccessPhotoAlbum(library)) return;
    // The library is captured by reference, so the MediaStore must outlive every save still on its
    // queue. The object, the title and the callbacks are moved or copied into the task, and the
    // kind is worked out before queuing.
    library.async([&library, object = std::move(object), kind = saveType(type), album, completion = std::move(completion),
                   failure = std::move(failure)] {
        // An empty failure callback is skipped, so a failed save with no failure handler ends
        // silently.
        const auto fail = [&failure](const MediaError& e) {
            if (failure) failure(e);
        };
        // Declared inside the task so that any temporary file lives exactly as long as this save.
        Source source;
        if (const Result<> prepared = prepare(object, kind, source); !prepared)
            return fail(MediaError::from(prepared.error()));
        // The asset first, then the album: an asset whose album cannot be had stays in the library.
        QString assetIdentifier;
        // Files written here are moved into the library, and the caller's own files are copied so
        // that the caller keeps them.
        const MediaChangeResult created = library.createAsset(
            source.path, source.type, source.temporary ? MediaTransferMode::Move : MediaTransferMode::Copy, {},
            &assetIdentifier);
        // When the library reports failure without an error, a default MediaError is passed on.
        if (!created.success) return fail(created.error.value_or(MediaError{}));
        // A title that names no album (an emptied setting): the item stays in the library only.
        if (MediaStore::namesAnAlbum(album)) {
            const std::optional<MediaAlbum> target = createNewAlbumCalled(library, album);
            if (!target)
                return fail(MediaError{MediaErrorCode::WriteFailed,
                                       QStringLiteral("The album \"%1\" could not be made; the item was kept in the library.").arg(album)});
            // This is reached only after the asset exists, so a failure here or in making the
            // album leaves the asset in the library outside any album.
            const MediaChangeResult added = library.addAssets(target->identifier, {assetIdentifier});
            if (!added.success) return fail(added.error.value_or(MediaError{}));
        }
        // The asset is fetched again so that the completion gets the library's current record and
        // the path of its stored copy.
        const std::optional<MediaAsset> asset = library.fetchAsset(assetIdentifier);
        if (!asset) return fail(MediaError{MediaErrorCode::NotFound, QStringLiteral("The saved item is no longer in the library.")});
        if (completion) completion(Saved{*asset, QUrl::fromLocalFile(library.filePath(*asset))});
    });
}

void CustomPhotoAlbum::loadImagesFromAlbum(
    MediaStore& library, const QString& title,
    std::function<void(const QList<QImage>&, const std::optional<MediaError>&)> completion) {
    // Nothing is queued when access is refused or no completion is given, since the result would
    // have nowhere to go.
    if (!canAccessPhotoAlbum(library) || !completion) return;
    library.async([&library, title, completion = std::move(completion)] {
        // As with saving, the first album with the title is read.
        const std::vector<MediaAlbum> albums = library.fetchAlbumsWithTitle(title);
        if (albums.empty())
            return completion({}, MediaError{MediaErrorCode::NotFound, QStringLiteral("There is no album \"%1\".").arg(title)});
        std::vector<MediaAsset> images = library.fetchAssetsInAlbum(albums.front().identifier);
        // Movies and other non-image assets are dropped before counting, so they are never
        // reported as unreadable.
        std::erase_if(images, [](const MediaAsset& a) { return a.mediaType != MediaType::Image; });
        // The sort is stable, so items with the same creation date keep the library's order.
        std::stable_sort(images.begin(), images.end(),
                         [](const MediaAsset& a, const MediaAsset& b) { return a.creationDate < b.creationDate; });
        QList<QImage> loaded;
        for (const MediaAsset& asset : images) {
            QImage image(library.filePath(asset));
            if (!image.isNull()) loaded << image;
        }
        std::optional<MediaError> problem;
        // For example, when 5 images are listed and 3 load, the 3 are still delivered, together
        // with "2 of the album's pictures could not be read."
        if (loaded.size() != qsizetype(images.size()))
            problem = MediaError{MediaErrorCode::SourceUnreadable,
                                 QStringLiteral("%1 of the album's pictures could not be read.").arg(qsizetype(images.size()) - loaded.size())};
        completion(loaded, problem);
    });
}
