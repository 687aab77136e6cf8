#pragma once
#include <QString>
#include <functional>

class QWidget;

// Asks the user for a picture file; an empty path when they cancel. The standard one is
// the platform's file dialog (the XDG portal where the desktop provides one); tests
// hand in their own.
using ImageFileChooser = std::function<QString(QWidget* parent, const QString& startDir)>;

namespace ImageFileChoosers {
ImageFileChooser standard();
QString picturesDir();
QString documentsDir();
}  // namespace ImageFileChoosers
