/*
 * Checks that the logo crop window, opened from the board editor on a camera picture, fits wholly
 * inside a 1024 x 600 screen. The parent test starts a child process on an offscreen screen of
 * that size, and the child runs only the LogoCropOnASmallScreen tests. Each child case opens the
 * editor through an EditorsHost whose camera callback returns a drawn picture, clicks the home
 * logo's camera button and checks the crop window's frame, canvas and buttons. When a directory is
 * set in the environment, pictures are also saved for a person to look at.
 */
#include "EditScoreboardTestSupport.h"
#include "RecordingEditorClient.h"
#include "app/AppLookScope.h"
#include "editors/EditScoreboardWidget.h"
#include "editors/EditorsHost.h"
#include "editors/LogoCropWidget.h"
#include "support/OffscreenScreens.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace {
using recording_editor_client::RecordingClient;

const OffscreenScreens::Screen kSmallScreen{QStringLiteral("small"), QRect(0, 0, 1024, 600)};

// A camera picture with something to crop: a crest on a field.
QImage cameraPicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 110, 60));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(240, 200, 40));
    p.setPen(QPen(QColor(20, 20, 90), size.height() / 40.0));
    // The crest's side is half the shorter side, drawn from 30% of each dimension: on 1920 x 1080
    // it is 540 across, starting at (576, 324).
    const double side = std::min(size.width(), size.height()) * 0.5;
    p.drawEllipse(QRectF(size.width() * 0.3, size.height() * 0.3, side, side));
    return image;
}

// One world per case. The host's camera callback reads `picture` when it is called, so the test
// sets it before the crop is opened; lists is kept in a file in the world's directory.
struct CropOnScreen : EditScoreboardWorld {
    RecordingClient client;
    UserDefaults lists{QDir(dir.path()).filePath("lists.json")};
    QImage picture;
    EditorsHost host{EditorsHost::Dependencies{storage, settings, center, images, scheduler, {}, &lists, {},
                                               [this] { return picture; }}};
    // The host's editor is deleted here when the world ends.
    ~CropOnScreen() { delete host.editor(); }
};
}  // namespace

// Runs in a child started by the test below, on an offscreen 1024 x 600 screen (or on
// any display of that size, such as Xvfb's, to look at it).
TEST(LogoCropOnASmallScreen, OpensWhollyInsideIt) {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Skips on any screen other than 1024 x 600, such as when this test is run directly rather
    // than in the child.
    if (!screen || screen->size() != kSmallScreen.geometry.size()) GTEST_SKIP() << "needs a 1024 x 600 screen";
    const QRect available = screen->availableGeometry();
    AppLookScope look;
    const struct Case {
        const char* name;
        QSize picture;
    } cases[] = {{"landscape-camera", {1920, 1080}}, {"portrait-photo", {1080, 1920}}, {"tiny", {40, 30}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CropOnScreen world;
        world.storage.setStyle(SBStyle::Logoboard);
        world.picture = cameraPicture(c.picture);
        world.host.openEditor(QRectF(10, 400, 300, 80), false, world.client);
        EditScoreboardWidget* editor = world.host.editor();
        ASSERT_NE(editor, nullptr);
        editor->findChild<QPushButton*>("homeLogoCamera")->click();
        // Lets the crop window opened by the click be shown and laid out before its geometry is
        // read.
        QCoreApplication::processEvents();
        auto* crop = editor->findChild<LogoCropWidget*>("logoCrop");
        ASSERT_NE(crop, nullptr);
        // The frame, title bar included, must lie inside the screen's available area, for a wide,
        // a tall and a very small picture.
        EXPECT_TRUE(available.contains(crop->frameGeometry()))
            << "crop window at " << crop->frameGeometry().x() << "," << crop->frameGeometry().y() << " size "
            << crop->frameGeometry().width() << "x" << crop->frameGeometry().height();
        EXPECT_GE(crop->canvas()->width(), LogoCropWidget::kSmallestCanvas.width());
        for (QPushButton* button : crop->findChildren<QPushButton*>())
            EXPECT_TRUE(crop->rect().contains(button->geometry())) << button->text().toStdString();
        // The saved pictures are only for looking at; none of the checks depend on them.
        const QString dir = qEnvironmentVariable("VARDLO_RENDER_DIR");
        if (!dir.isEmpty()) {
            crop->grab().save(QDir(dir).filePath(QStringLiteral("logo-crop-%1.png").arg(c.name)));
            editor->grab().save(QDir(dir).filePath(QStringLiteral("editor-%1.png").arg(c.name)));
            // The whole screen too, where the display can give it (a real one, or Xvfb).
            const QPixmap desktop = screen->grabWindow(0);
            if (!desktop.isNull()) desktop.save(QDir(dir).filePath(QStringLiteral("screen-%1.png").arg(c.name)));
        }
    }
}

TEST(LogoCropPlacement, TheCropWindowFitsASmallScreen) {
    const OffscreenScreens::Run child = OffscreenScreens::runTests({kSmallScreen}, QStringLiteral("LogoCropOnASmallScreen.*"));
    ASSERT_TRUE(child.finished) << "the child did not finish";
    const std::string output = child.output.toStdString();
    EXPECT_EQ(child.exitCode, 0) << output;
    // A skip in the child would mean it found no 1024 x 600 screen and checked nothing, so it
    // counts as a failure; the child must report exactly one passed test.
    EXPECT_FALSE(child.output.contains("SKIPPED")) << output;
    EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << output;
}
