#include "editors/ImageFileChooser.h"

#include <QFileDialog>
#include <QStandardPaths>

ImageFileChooser ImageFileChoosers::standard() {
    return [](QWidget* parent, const QString& startDir) {
        return QFileDialog::getOpenFileName(parent, QObject::tr("Select Image From:"), startDir,
                                            QObject::tr("Images (*.png *.jpg *.jpeg *.heic *.gif *.bmp *.webp);;"
                                                        "All files (*)"));
    };
}

QString ImageFileChoosers::picturesDir() {
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

QString ImageFileChoosers::documentsDir() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
