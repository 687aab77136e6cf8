// The share sheet copies the text or the snapshot, and saves the snapshot
// where the user chose; a failed save says what failed and where and leaves
// a file already there as it was.
#include "KeepScreenshot.h"
#include "media_library/ShareSheetDialog.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Fills a 480×270 image with one colour, so each copied or saved snapshot below can be checked by
// that exact size.
QImage snapshot() {
    QImage image(480, 270, QImage::Format_RGB32);
    image.fill(QColor(30, 110, 60));
    return image;
}

// Returns the first button whose visible text matches the title exactly, or nullptr when none
// does.
QPushButton* button(QWidget& dialog, const QString& title) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == title) return b;
    return nullptr;
}

using keep_screenshot::keep;
}  // namespace

TEST(ShareSheetTest, TheButtonsCopyTheTextAndTheSnapshot) {
    QStringList texts;
    QList<QImage> images;
    QStringList toasts;  // "title: message"
    const QString text = "Final: Hawks 3 - Owls 2\nhttps://vardlo.example/live";
    // The controller gets the text, the snapshot and the callbacks in order: copy text, copy
    // image, an unset save-path chooser, and a toast that receives the message before the title.
    ShareSheetDialog dialog(ShareSheetController(
        text, snapshot(),
        {[&](const QString& t) { texts << t; }, [&](const QImage& i) { images << i; }, {},
         [&](const QString& message, const QString& title) { toasts << title + ": " + message; }}));
    dialog.show();
    keep(dialog, "share-sheet");
    // The text box, found by its object name, shows the share text unchanged, including its line
    // break.
    EXPECT_EQ(dialog.findChild<QPlainTextEdit*>("text")->toPlainText(), text);
    // Each copy says what it did, as the text-message share does.
    button(dialog, "Copy Text")->click();
    EXPECT_EQ(texts, QStringList({text}));
    // The whole toast list is compared, so an extra toast, or one with the wrong title, fails the
    // check.
    EXPECT_EQ(toasts, QStringList({QString("Copied: ") + ShareSheetController::kTextCopiedMessage}));
    button(dialog, "Copy Snapshot")->click();
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].size(), QSize(480, 270));
    EXPECT_EQ(toasts, QStringList({QString("Copied: ") + ShareSheetController::kTextCopiedMessage,
                                   QString("Copied: ") + ShareSheetController::kSnapshotCopiedMessage}));

    // Without a snapshot only the text can be taken.
    ShareSheetDialog textOnly(ShareSheetController(" Hawks 3 - Owls 2", QImage(), {}));
    keep(textOnly, "share-sheet-text-only");
    EXPECT_FALSE(button(textOnly, "Copy Snapshot")->isEnabled());
    EXPECT_FALSE(button(textOnly, "Save Snapshot…")->isEnabled());
    EXPECT_TRUE(button(textOnly, "Copy Text")->isEnabled());
}

TEST(ShareSheetTest, SaveSnapshotWritesWhereChosenOrSaysWhatFailedAndWhere) {
    QTemporaryDir dir;
    QString chosen;
    // Only the save-path chooser is set, and it reads chosen when a button is clicked, so each
    // assignment to chosen below steers the next save.
    ShareSheetDialog dialog(ShareSheetController("text", snapshot(), {{}, {}, [&] { return chosen; }, {}}));

    chosen = QDir(dir.path()).filePath("score.png");
    button(dialog, "Save Snapshot…")->click();
    // A save that succeeds leaves no message box among the dialog's children.
    EXPECT_EQ(dialog.findChild<QMessageBox*>(), nullptr);
    EXPECT_EQ(QImage(chosen).size(), QSize(480, 270));

    // An empty path from the chooser means the user cancelled, and saveSnapshot then returns no
    // value.
    chosen = "";  // cancelled
    EXPECT_EQ(dialog.controller().saveSnapshot(), std::nullopt);

    // A bare name gets ".png"; a file of that name, never asked about, is left alone.
    chosen = QDir(dir.path()).filePath("final");
    button(dialog, "Save Snapshot…")->click();
    EXPECT_EQ(dialog.findChild<QMessageBox*>(), nullptr);
    EXPECT_EQ(QImage(chosen + ".png").size(), QSize(480, 270));
    EXPECT_FALSE(QFile::exists(chosen));
    // The first save already wrote "score.png", so "score" with ".png" added collides with it; the
    // box has to name that full path, extension included, in native separators.
    chosen = QDir(dir.path()).filePath("score");
    {
        QMessageBox* box = nullptr;
        button(dialog, "Save Snapshot…")->click();
        box = dialog.findChild<QMessageBox*>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->text().contains(QDir::toNativeSeparators(chosen + ".png"))) << box->text().toStdString();
        // Deleting the box takes it out of the dialog's children, so the next findChild cannot
        // find it again.
        delete box;
    }

    const QString notAFolder = QDir(dir.path()).filePath("notes.txt");
    {
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("notes");
    }
    // Two places that cannot be written: one under /proc, and one that treats a plain file as a
    // folder. Each needs a box with this title that names the path, and no file may appear there.
    for (const QString& path : {QString("/proc/score.png"), QDir(notAFolder).filePath("score.png")}) {
        SCOPED_TRACE(path.toStdString());
        chosen = path;
        button(dialog, "Save Snapshot…")->click();
        QMessageBox* box = dialog.findChild<QMessageBox*>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Snapshot Not Saved");
        EXPECT_TRUE(box->text().contains(QDir::toNativeSeparators(path))) << box->text().toStdString();
        delete box;
        EXPECT_FALSE(QFile::exists(path));
    }
    // The plain file that was used as a folder still holds exactly the bytes it had before the
    // failed save.
    QFile notes(notAFolder);
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), "notes");
}
