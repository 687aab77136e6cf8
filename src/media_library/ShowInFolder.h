#pragma once
#include "platform/Result.h"

#include <QString>

// Opens the desktop's file manager on the folder of a file with the file
// picked out (the freedesktop file-manager interface), or just the folder
// when no file manager offers that. Fails when the desktop has nothing that
// opens a folder; the error names the folder, so the user can go there.
class ShowInFolder {
public:
    ShowInFolder() = delete;
    static Result<> show(const QString& filePath);
    // The failure's text for a file in `folder`.
    static QString notShownText(const QString& folder);
};
