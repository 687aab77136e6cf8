// The library opened from the camera screen is a window of its own: while it
// is the active window, none of the camera screen's keys reaches the hidden
// camera screen (R once started a recording nobody saw).
#include "LibraryWindowFixture.h"
#include "main_screen/CameraKeysFixture.h"

#include "media_library/MediaLibraryWindow.h"
#include "media_library/PhotosBrowserWidget.h"
#include "platform/MediaStore.h"

#include <QPointer>

namespace {
struct LibraryOverCamera : CameraWindowFixture {
    MediaStore library{QDir(dir.path()).filePath("Library")};
    QString documents = QDir(dir.path()).filePath("Documents");

    // Opened as the camera screen's library button opens it.
    MediaLibraryWindow* openLibrary() {
        EXPECT_TRUE(QDir().mkpath(documents));
        MediaLibraryWindow::Services s = library_test::windowServices(library, documents, defaults, "Vardlo");
        s.showInFolder = [](const QString&) { return Result<>::success(); };
        return MediaLibraryWindow::open(view, std::move(s));
    }
};
}  // namespace

TEST_P(LibraryOverCamera, CameraKeysDoNotActWhileTheLibraryIsActive) {
    prepare(GetParam());
    QPointer<MediaLibraryWindow> shown = openLibrary();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isWindow());
    // The list of collections, where the library opens, has the keyboard.
    shown->browserWidget().list().setFocus();
    expectKeyStaysIn(shown, "the library");
    EXPECT_TRUE(shown && shown->isVisible());
    delete shown.data();
}

INSTANTIATE_TEST_SUITE_P(Keys, LibraryOverCamera, ::testing::ValuesIn(cameraKeys()), cameraKeyName);

// Closing the library goes back to the camera screen, which has the keys again.
TEST_F(LibraryOverCamera, ClosingTheLibraryGivesTheKeysBackToTheCameraScreen) {
    ASSERT_TRUE(activate(window.get()));
    QPointer<MediaLibraryWindow> shown = openLibrary();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == shown; }, kWaitMs));
    shown->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(shown.isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }, kWaitMs));
    const int before = reach();
    typeInActiveWindow(CameraKey{"R", Qt::Key_R, Qt::NoModifier, false}, false);
    scheduler.advance(0.5);
    EXPECT_TRUE(controller->videoRecordingIsActive());
    EXPECT_GT(reach(), before);
}
