#pragma once
// A library of its own in a temporary folder, and the library window's
// services as the camera screen's library button fills them in.
#include "LibraryTestSupport.h"
#include "media_library/MediaLibraryWindow.h"
#include "platform/MainQueue.h"
#include "platform/MediaStore.h"
#include "platform/UserDefaults.h"
#include "support/EventLoopWait.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace library_test {

inline MediaLibraryWindow::Services windowServices(MediaStore& library, const QString& documents,
                                                   UserDefaults& defaults, const QString& albumName) {
    MediaLibraryWindow::Services s;
    s.library = &library;
    s.documentsDir = documents;
    s.defaults = &defaults;
    s.albumName = albumName;
    s.freeSpaceGB = [] { return QString("42.5"); };
    return s;
}

struct LibraryFolder {
    QTemporaryDir dir;
    QString documents = QDir(dir.path()).filePath("Documents");
    MediaStore library{QDir(dir.path()).filePath("Library")};
    UserDefaults defaults{QDir(dir.path()).filePath("defaults.json")};

    MediaLibraryWindow::Services services(const QString& albumName = "Vardlo") {
        return windowServices(library, documents, defaults, albumName);
    }

    // The documents folder, and one photo in the library.
    void addTeamPhoto(QString& id) {
        ASSERT_TRUE(QDir().mkpath(documents));
        const QString photo = QDir(dir.path()).filePath("team.jpg");
        ASSERT_TRUE(writePhoto(photo, QColor(90, 150, 220), QDateTime::currentDateTime(), {320, 240}));
        ASSERT_TRUE(library.createAsset(photo, MediaType::Image, MediaTransferMode::Copy, {}, &id).success);
    }

    // Every change asked of the library so far has been answered on the GUI thread.
    void settle() {
        bool answered = false;
        library.async([&] { MainQueue::async([&] { answered = true; }); });
        ASSERT_TRUE(event_loop::runUntil([&] { return answered; }));
        QApplication::processEvents();
    }
};

}  // namespace library_test
