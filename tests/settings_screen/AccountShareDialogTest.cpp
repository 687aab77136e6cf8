// "Save QR Code" writes the code where the user chose, and when it cannot,
// says so and where, leaving any file already there as it was.
#include "settings_screen/AccountShareDialog.h"
#include "live/LiveStreamAccountLink.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {
LiveStreamAccount clubAccount() {
    LiveStreamAccount account("Club TV");
    account.type = 3;
    account.setStreamLink("rtmp://127.0.0.1:1935/live/");
    return account;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Clicks "Save QR Code" with the user choosing path; the message box it opened, if any.
QMessageBox* saveQrCodeAs(AccountShareDialog& dialog) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == "Save QR Code") button->click();
    return dialog.findChild<QMessageBox*>();
}
}  // namespace

TEST(AccountShareDialogTest, TheQrCodeIsSavedOrTheFailureIsShownWithItsPlace) {
    QTemporaryDir dir;
    QString chosen;
    AccountShareDialog dialog(clubAccount(), {{}, [&] { return chosen; }, {}});

    chosen = QDir(dir.path()).filePath("account.png");
    EXPECT_EQ(saveQrCodeAs(dialog), nullptr);
    EXPECT_EQ(QImage(chosen).size(), dialog.qrImage().size());

    const QString notAFolder = QDir(dir.path()).filePath("notes.txt");
    ASSERT_TRUE(QFile(notAFolder).open(QIODevice::WriteOnly));
    struct Case {
        const char* name;
        QString path;
        rlim_t fileSizeLimit;  // 0: none
    } const cases[] = {
        {"a folder nobody may write in, not even root", "/proc/account.png", 0},
        {"a folder that is a file", QDir(notAFolder).filePath("account.png"), 0},
        {"a full disk, over an earlier code", chosen, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chosen = c.path;
        const QByteArray before = contents(c.path);
        QMessageBox* box = nullptr;
        {
            std::optional<FileSizeLimit> full;
            if (c.fileSizeLimit) {
                ASSERT_TRUE(full.emplace(c.fileSizeLimit).active());
            }
            box = saveQrCodeAs(dialog);
        }
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "QR Code Not Saved");
        EXPECT_TRUE(box->text().contains("could not be saved")) << box->text().toStdString();
        EXPECT_TRUE(box->text().contains(QDir::toNativeSeparators(c.path))) << box->text().toStdString();
        if (before.isEmpty()) EXPECT_FALSE(QFile::exists(c.path));
        else EXPECT_EQ(contents(c.path), before);
        delete box;
    }

    // A bare name gets ".png".
    chosen = QDir(dir.path()).filePath("club");
    EXPECT_EQ(saveQrCodeAs(dialog), nullptr);
    EXPECT_EQ(QImage(chosen + ".png").size(), dialog.qrImage().size());
    EXPECT_FALSE(QFile::exists(chosen));
}

// "Copy Link" copies the sentence that offers the account with its link,
// and the link carries the stream key only once the box is ticked.
TEST(AccountShareDialogTest, CopyLinkCopiesTheShareTextWithTheLinkAsShown) {
    LiveStreamAccount account = clubAccount();
    account.key = "secret-key";
    QStringList copied;
    AccountShareDialog dialog(account, {[&](const QString& text) { copied << text; }, {}, {}});
    const auto copy = [&] {
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "Copy Link") button->click();
    };
    copy();
    dialog.setIncludeKey(true);
    copy();
    ASSERT_EQ(copied.size(), 2);
    EXPECT_EQ(copied[0], "Tap link to add live stream account to Vardlo: " + LiveStreamAccountLink::linkForAccount(account, false));
    EXPECT_FALSE(copied[0].contains("secret-key"));
    EXPECT_EQ(copied[1], "Tap link to add live stream account to Vardlo: " + dialog.link());
    EXPECT_TRUE(copied[1].contains("secret-key"));
}

// "Copy Link" says that the link is on the clipboard, as the share sheet's
// buttons do: without a word the user cannot tell that anything happened.
TEST(AccountShareDialogTest, CopyLinkSaysTheLinkIsOnTheClipboard) {
    QStringList copied;
    QStringList toasts;
    AccountShareDialog dialog(clubAccount(), {[&](const QString& text) { copied << text; }, {},
                                              [&](const QString& message, const QString& title) {
                                                  toasts << title + ": " + message;
                                              }});
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == "Copy Link") button->click();
    ASSERT_EQ(copied.size(), 1);
    EXPECT_EQ(toasts, QStringList{"Copied: The account's link is on the clipboard: paste it where you want to share it."});
}
