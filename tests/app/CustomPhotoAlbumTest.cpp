/*
 * Tests CustomPhotoAlbum's access checks. Camera and microphone are expected to be granted, and
 * the photo library counts as granted when its folder can be made, even on a full disk. A path
 * that cannot be a folder is refused. ScopedHome points VARDLO_HOME at a temporary path so the
 * overall checks, missingPermissions and AppPaths::mediaLibraryDir use it.
 */
#include "app/CustomPhotoAlbum.h"
#include "platform/AppPaths.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Points VARDLO_HOME elsewhere for one test.
class ScopedHome {
public:
    // The earlier value is kept and written back by the destructor.
    explicit ScopedHome(const QString& home) : m_old(qgetenv("VARDLO_HOME")) { qputenv("VARDLO_HOME", home.toUtf8()); }
    ~ScopedHome() { qputenv("VARDLO_HOME", m_old); }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    QByteArray m_old;
};

TEST(CustomPhotoAlbum, CameraAndMicrophoneHaveBuiltInSources) {
    EXPECT_TRUE(CustomPhotoAlbum::cameraAccessIsGranted());
    EXPECT_TRUE(CustomPhotoAlbum::microphoneAccessIsGranted());
}

TEST(CustomPhotoAlbum, LibraryIsMadeAndWrittenWithoutLeavingFiles) {
    QTemporaryDir root;
    const QString library = root.filePath("Videos/Vardlo");
    EXPECT_TRUE(CustomPhotoAlbum::photoLibraryAccessIsGranted(library));
    EXPECT_TRUE(QFileInfo(library).isDir());
    // Granting access must leave the new folder with no probe files, hidden ones included.
    EXPECT_TRUE(QDir(library).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// A full disk is no reason to ask for access: the folder is ours, only the
// room is missing, and the recording says so itself.
TEST(CustomPhotoAlbum, FullDiskIsNotARefusal) {
    QTemporaryDir root;
    const QString library = root.filePath("Videos/Vardlo");
    ASSERT_TRUE(QDir().mkpath(library));
    FileSizeLimit full(0);
    // This confirms the zero limit is in force before the check, so a pass shows the check held up
    // under it.
    ASSERT_TRUE(full.active());
    EXPECT_TRUE(CustomPhotoAlbum::photoLibraryAccessIsGranted(library));
    EXPECT_TRUE(QDir(library).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST(CustomPhotoAlbum, LibraryThatCannotBeMadeIsRefused) {
    QTemporaryDir root;
    QFile blocker(root.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A path under a regular file can never be a folder, and an empty path is refused too.
    EXPECT_FALSE(CustomPhotoAlbum::photoLibraryAccessIsGranted(root.filePath("file/Library")));
    EXPECT_FALSE(CustomPhotoAlbum::photoLibraryAccessIsGranted(QString()));

    // Placing the home under the blocked file makes the default library unusable, so "Photo
    // Library" is the only missing permission.
    ScopedHome home(root.filePath("file/home"));
    EXPECT_FALSE(CustomPhotoAlbum::photoLibraryAccessIsGranted());
    EXPECT_FALSE(CustomPhotoAlbum::vardloPermissionsWereGranted());
    EXPECT_EQ(CustomPhotoAlbum::missingPermissions(), QStringList{"Photo Library"});
}

TEST(CustomPhotoAlbum, AllGrantedWithAWritableHome) {
    QTemporaryDir root;
    ScopedHome home(root.path());
    EXPECT_TRUE(CustomPhotoAlbum::vardloPermissionsWereGranted());
    EXPECT_TRUE(CustomPhotoAlbum::missingPermissions().isEmpty());
    // With a writable home, the media library folder exists after the checks.
    EXPECT_TRUE(QFileInfo(AppPaths::mediaLibraryDir()).isDir());
}

}  // namespace
