#pragma once
#include "platform/Result.h"

#include <QImage>
#include <QString>

// The user's pictures (team logos, branding images) as PNG files directly in
// the Documents folder, under the bare name the caller gives ("BrandingImage",
// no extension). Reading falls back to the packaged image of the same name.
// A name is only ever a file name: one with "/", "..", a NUL, or that is empty
// or "." is refused and never becomes a path.
class ImageStore {
public:
    explicit ImageStore(QString documentsDir, QString packagedDir = QStringLiteral(":/images"));
    // The application's store; the Documents folder is asked for on every call.
    static ImageStore standard();

    static bool isSafeName(const QString& name);

    // A failure, saying why, when the name is refused.
    Result<QString> documentsPathForImageName(const QString& name) const;
    // Writes the PNG encoding atomically, replacing an existing file; on any
    // failure the old file (or none) stays and the failure says why.
    Result<> savePNGImageWithName(const QImage& image, const QString& name) const;
    // The Documents file, else the packaged image (name, then name + ".png"),
    // else a null image.
    QImage imageFromDocumentsDirectoryWithName(const QString& name) const;
    // True when the file is gone afterwards.
    bool removeImageWithName(const QString& name) const;

    const QString& documentsDir() const { return m_documentsDir; }

private:
    QImage packagedImage(const QString& name) const;

    QString m_documentsDir;
    QString m_packagedDir;
};
