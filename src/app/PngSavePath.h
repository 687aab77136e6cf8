#pragma once
#include <QString>
#include <optional>

class QWidget;

// Where a PNG picture the user saves goes. The file is a PNG whatever name
// was typed, so a name that does not end in ".png" gets it, as the user
// would expect to find the file. GUI thread.
class PngSavePath {
public:
    PngSavePath() = delete;

    // The save dialog, which adds ".png" itself and so asks before
    // replacing the file of that name. Empty: cancelled.
    static QString ask(QWidget* parent, const QString& title, const QString& suggested);
    // The chosen path with ".png" added when its name lacks it.
    static QString withSuffix(const QString& path);
    // The path to write for a chosen one, or why not: a ".png" added here
    // was never asked about, so a file already of that name is left alone.
    struct Choice {
        QString path;
        QString refusal;  // for the user; set when path is empty
    };
    static Choice resolve(const QString& chosen);
};
