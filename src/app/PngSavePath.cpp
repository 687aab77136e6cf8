/*
 * Asks for, completes and checks the path where a PNG is saved. ask shows a Qt save dialog with a
 * PNG filter and default suffix, then returns its first selected file passed through withSuffix,
 * or empty when cancelled. resolve adds the suffix to a typed name and refuses when that changed
 * the name and a file of the new name exists.
 */
#include "app/PngSavePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {
// Translation context "PngSavePath", since this code has no QObject to supply one.
QString tr(const char* text) {
    return QCoreApplication::translate("PngSavePath", text);
}
}  // namespace

QString PngSavePath::ask(QWidget* parent, const QString& title, const QString& suggested) {
    QFileDialog dialog(parent, title, suggested, tr("PNG image (*.png)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return withSuffix(dialog.selectedFiles().constFirst());
}

QString PngSavePath::withSuffix(const QString& path) {
    // The check ignores case: "a.PNG" is kept, "a" becomes "a.png", "a.jpg" becomes "a.jpg.png",
    // and empty stays empty.
    if (path.isEmpty() || path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) return path;
    return path + QStringLiteral(".png");
}

PngSavePath::Choice PngSavePath::resolve(const QString& chosen) {
    const QString path = withSuffix(chosen);
    // Only a suffix added here can refuse: "shot" with shot.png present is refused, while a typed
    // "shot.png" is returned and replaced.
    if (path != chosen && QFileInfo::exists(path))
        return {QString(), tr("A file named \"%1\" is already there. Choose another name, or type the name with "
                              "\".png\" to replace it.")
                               .arg(QDir::toNativeSeparators(path))};
    return {path, QString()};
}
