// A message in the board editor (the longest: a picture too large, naming its
// file) is shown inside the editor's width: the window does not widen, and the
// size it opens at next time is the one it had.
#include "EditScoreboardTestSupport.h"
#include "RecordingEditorClient.h"
#include "editors/EditScoreboardWidget.h"
#include "editors/EditorsHost.h"
#include "support/PictureFormats.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>

namespace {
using recording_editor_client::RecordingClient;

// A PNG whose header says 9000 x 9000 pixels: refused before a pixel is decoded.
QByteArray tooLargePng() {
    QByteArray header = PictureFormats::detail::bigEndian(9000, 4) + PictureFormats::detail::bigEndian(9000, 4);
    header += QByteArray("\x08\x02\0\0\0", 5);  // 8-bit RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PictureFormats::detail::chunk("IHDR", header) +
           PictureFormats::detail::chunk("IDAT", qCompress(QByteArray(64, '\0')).mid(4)) +
           PictureFormats::detail::chunk("IEND", {});
}

struct EditorSizeAfterAMessage : ::testing::Test, EditScoreboardWorld {
    RecordingClient client;
    UserDefaults lists{QDir(dir.path()).filePath("lists.json")};
    const QString picture = QDir(dir.path()).filePath("a team logo from the club's photographer, full size.png");
    EditorsHost host{EditorsHost::Dependencies{storage, settings, center, images, scheduler, {}, &lists,
                                               [this](QWidget*, const QString&) { return picture; }}};
    ~EditorSizeAfterAMessage() override { delete host.editor(); }

    EditScoreboardWidget& openEditor() {
        host.openEditor(QRectF(100, 100, 400, 100), false, client);
        EditScoreboardWidget* editor = host.editor();
        EXPECT_NE(editor, nullptr);
        QCoreApplication::processEvents();
        return *editor;
    }
};

}  // namespace

TEST_F(EditorSizeAfterAMessage, TheEditorKeepsItsWidthNowAndAtTheNextOpening) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a real X11 display";
    storage.setStyle(SBStyle::Logoboard);
    ASSERT_TRUE(PictureFormats::detail::write(picture, tooLargePng()));
    EditScoreboardWidget& editor = openEditor();
    // Its height is the window manager's to fit to the screen.
    const int opened = editor.width();
    for (const char* source : {"homeLogoPhotos", "awayLogoDocuments"}) {
        SCOPED_TRACE(source);
        editor.findChild<QAction*>(QString::fromLatin1(source))->trigger();
        QCoreApplication::processEvents();  // the layout takes the message
        QCoreApplication::processEvents();
        const QLabel* error = editor.findChild<QLabel*>(QStringLiteral("error"));
        ASSERT_NE(error, nullptr);
        ASSERT_TRUE(error->text().contains("is too large")) << error->text().toStdString();
        EXPECT_EQ(editor.width(), opened);
        EXPECT_LE(error->geometry().right(), editor.rect().right()) << "the message is inside the editor";
    }
    QPointer<EditScoreboardWidget> closing(&editor);
    host.closeEditor();
    QCoreApplication::processEvents();
    ASSERT_TRUE(closing.isNull() || !closing->isVisible());

    EXPECT_EQ(openEditor().width(), opened) << "the next opening";
}
