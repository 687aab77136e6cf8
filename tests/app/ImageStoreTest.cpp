#include "app/ImageStore.h"

#include "platform/AppPaths.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QImage picture(QRgb color, int w = 6, int h = 4) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

struct StoreFixture : ::testing::Test {
    QTemporaryDir root;
    QString documents = QDir(root.path()).filePath("Documents");
    QString packaged = QDir(root.path()).filePath("Packaged");
    ImageStore store{documents, packaged};

    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        QDir().mkpath(packaged);
    }
    void writeFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList everyFile() const {
        QStringList files;
        for (const QFileInfo& info : QDir(root.path()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
            files << info.fileName();
        for (const QString& dir : {documents, packaged})
            for (const QString& f : QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot)) files << f;
        return files;
    }
};

}  // namespace

TEST_F(StoreFixture, SavesPngUnderTheBareNameAndReplaces) {
    const Result<> saved = store.savePNGImageWithName(picture(qRgb(255, 0, 0)), "BrandingImage");
    ASSERT_TRUE(saved) << saved.errorText().toStdString();
    const QString path = QDir(documents).filePath("BrandingImage");
    EXPECT_EQ(store.documentsPathForImageName("BrandingImage").value(), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(8).startsWith("\x89PNG"));
    file.close();
    EXPECT_EQ(store.imageFromDocumentsDirectoryWithName("BrandingImage").pixel(0, 0), qRgb(255, 0, 0));

    ASSERT_TRUE(store.savePNGImageWithName(picture(qRgb(0, 0, 255), 3, 3), "BrandingImage"));
    const QImage replaced = store.imageFromDocumentsDirectoryWithName("BrandingImage");
    EXPECT_EQ(replaced.size(), QSize(3, 3));
    EXPECT_EQ(replaced.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(QDir(documents).entryList(QDir::Files), QStringList{"BrandingImage"});  // no temporary left over
}

TEST_F(StoreFixture, FailedWriteKeepsTheOldFile) {
    ASSERT_TRUE(store.savePNGImageWithName(picture(qRgb(255, 0, 0)), "LBTeamLogoAway"));
    const Result<> empty = store.savePNGImageWithName(QImage(), "LBTeamLogoAway");
    ASSERT_FALSE(empty);
    EXPECT_FALSE(empty.errorText().isEmpty());
    EXPECT_EQ(store.imageFromDocumentsDirectoryWithName("LBTeamLogoAway").pixel(0, 0), qRgb(255, 0, 0));

    QDir().mkpath(QDir(documents).filePath("Folder"));
    const Result<> overFolder = store.savePNGImageWithName(picture(qRgb(1, 2, 3)), "Folder");
    ASSERT_FALSE(overFolder);
    EXPECT_FALSE(overFolder.errorText().isEmpty());
}

// A full disk must leave the user's logo as it was, not an empty or cut-off file.
TEST_F(StoreFixture, FullDiskKeepsTheOldPicture) {
    ASSERT_TRUE(store.savePNGImageWithName(picture(qRgb(255, 0, 0)), "LBTeamLogoHome"));
    const QString path = QDir(documents).filePath("LBTeamLogoHome");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    old.close();
    struct Case {
        const char* name;
        rlim_t allowedBytes;
    };
    for (const Case& c : {Case{"nothing fits", 0}, Case{"the header fits", 16}}) {
        SCOPED_TRACE(c.name);
        QString error;
        {
            FileSizeLimit full(c.allowedBytes);
            ASSERT_TRUE(full.active());
            const Result<> saved = store.savePNGImageWithName(picture(qRgb(0, 0, 255), 40, 30), "LBTeamLogoHome");
            EXPECT_FALSE(saved);
            if (!saved) error = saved.errorText();
        }
        EXPECT_FALSE(error.isEmpty());
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), before);
        old.close();
        EXPECT_EQ(QDir(documents).entryList(QDir::Files), QStringList{"LBTeamLogoHome"});
    }
}

TEST_F(StoreFixture, FallsBackToThePackagedImageThenNone) {
    ASSERT_TRUE(picture(qRgb(0, 255, 0)).save(QDir(packaged).filePath("DefaultLogo.png"), "png"));
    EXPECT_EQ(store.imageFromDocumentsDirectoryWithName("DefaultLogo").pixel(0, 0), qRgb(0, 255, 0));

    // A damaged Documents file is no picture: the packaged one is shown.
    writeFile(QDir(documents).filePath("DefaultLogo"), "not a picture");
    EXPECT_EQ(store.imageFromDocumentsDirectoryWithName("DefaultLogo").pixel(0, 0), qRgb(0, 255, 0));

    ASSERT_TRUE(store.savePNGImageWithName(picture(qRgb(1, 2, 3)), "DefaultLogo"));
    EXPECT_EQ(store.imageFromDocumentsDirectoryWithName("DefaultLogo").pixel(0, 0), qRgb(1, 2, 3));

    EXPECT_TRUE(store.imageFromDocumentsDirectoryWithName("LBTeamLogoHome").isNull());
    EXPECT_TRUE(ImageStore(documents, QString()).imageFromDocumentsDirectoryWithName("Nothing").isNull());
}

TEST_F(StoreFixture, RemovesFiles) {
    ASSERT_TRUE(store.savePNGImageWithName(picture(qRgb(1, 2, 3)), "NBTeamLogoAway"));
    EXPECT_TRUE(store.removeImageWithName("NBTeamLogoAway"));
    EXPECT_FALSE(QFile::exists(QDir(documents).filePath("NBTeamLogoAway")));
    EXPECT_TRUE(store.removeImageWithName("NBTeamLogoAway"));  // nothing there is fine
}

// Names are file names only: nothing outside the Documents folder is read,
// written or removed through them.
TEST_F(StoreFixture, RefusesUnsafeNames) {
    writeFile(QDir(root.path()).filePath("outside"), "keep me");
    ASSERT_TRUE(picture(qRgb(0, 255, 0)).save(QDir(root.path()).filePath("secret.png"), "png"));
    const QStringList before = everyFile();

    const QString names[] = {"",
                             ".",
                             "..",
                             "../outside",
                             "../secret.png",
                             "a/b",
                             "/tmp/x",
                             "x..y",
                             QString::fromUtf16(u"Logo\0.png", 9),
                             QString::fromUtf16(u"\0", 1)};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const Result<QString> path = store.documentsPathForImageName(name);
        ASSERT_FALSE(path);
        EXPECT_TRUE(path.errorText().startsWith("Refused image name")) << path.errorText().toStdString();
        const Result<> saved = store.savePNGImageWithName(picture(qRgb(9, 9, 9)), name);
        ASSERT_FALSE(saved);
        EXPECT_TRUE(saved.errorText().startsWith("Refused image name"));
        EXPECT_TRUE(store.imageFromDocumentsDirectoryWithName(name).isNull());
        EXPECT_FALSE(store.removeImageWithName(name));
    }
    EXPECT_EQ(everyFile(), before);
    EXPECT_TRUE(QFile::exists(QDir(root.path()).filePath("outside")));
}

TEST(ImageStore, StandardStoreUsesTheDocumentsFolder) {
    const ImageStore store = ImageStore::standard();
    EXPECT_EQ(store.documentsDir(), AppPaths::documentsDir());
    ASSERT_TRUE(store.savePNGImageWithName(picture(qRgb(4, 5, 6)), "BrandingTwoImage"));
    EXPECT_TRUE(QFile::exists(QDir(AppPaths::documentsDir()).filePath("BrandingTwoImage")));
    EXPECT_TRUE(store.imageFromDocumentsDirectoryWithName("NoSuchPackagedImage").isNull());
    EXPECT_TRUE(store.removeImageWithName("BrandingTwoImage"));
}
