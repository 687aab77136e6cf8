#pragma once
#include "platform/MediaStoreTypes.h"

#include <QDateTime>
#include <QString>
#include <optional>

// Reads what the index records about a file being added: when it was made
// and, for movies and sound, how long it runs.
class MediaStoreProbe {
public:
    struct Facts {
        QDateTime creationDate;          // UTC; never invalid
        std::optional<double> duration;  // seconds
    };
    // The movie's own creation time when it carries one, else the file's
    // modification time; the duration from the container.
    static Facts probe(const QString& path, MediaType type);
    // The kind a file is by its extension (letter case ignored); Unknown for others.
    static MediaType mediaTypeForExtension(const QString& extension);
};
