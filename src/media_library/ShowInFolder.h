#pragma once
#include <QString>

// Opens the desktop's file manager on the folder of a file with the file
// picked out (the freedesktop file-manager interface), or just the folder
// when no file manager offers that.
class ShowInFolder {
public:
    ShowInFolder() = delete;
    static void show(const QString& filePath);
};
