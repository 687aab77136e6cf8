#pragma once
#include <QImage>
#include <QString>
#include <QStringList>

// The looks the viewer can give a photo, by the names stored with an edit.
// Our own image operations; a name read back from storage is outside input
// and only these are accepted.
class PhotoFilters {
public:
    PhotoFilters() = delete;

    static constexpr const char* kSepia = "CISepiaTone";
    static constexpr const char* kChrome = "CIPhotoEffectChrome";

    static bool isKnown(const QString& name);
    // The image with the look applied; a null image for an unknown name.
    // Works in place when handed the only copy: photos are large.
    static QImage apply(const QString& name, QImage image);
};
