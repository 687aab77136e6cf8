/*
 * Tests the team-logo crop window. A logo taken from a camera still or a photo file opens a
 * LogoCropWidget, and hand edits move and size its rectangle. OK or Enter stores the chosen part
 * at the style's logo size, while Cancel or Escape leaves the stored file's bytes as they were.
 * TeamLogoCropWorld opens the board editor through EditorsHost with a camera lambda that counts
 * stills and a file chooser that answers with chosenFile. positionPicture writes each pixel's
 * coordinates into its colour, so expectCutFrom can tell which part of the source a stored logo
 * came from. The last test drives LogoCropWidget alone and checks its controller rectangle against
 * numbers derived from the canvas scale.
 */
#include "EditScoreboardTestSupport.h"
#include "RecordingEditorClient.h"
#include "editors/EditScoreboardWidget.h"
#include "editors/EditorsHost.h"
#include "editors/LogoCropWidget.h"
#include "scoreboard/VDUtils.h"
#include "support/ImageFixtures.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {
using recording_editor_client::RecordingClient;

// A picture whose every pixel tells where it is: red is x, green is y (below 256).
QImage positionPicture(QSize size = {256, 192}) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) image.setPixelColor(x, y, QColor(x % 256, y % 256, 90));
    return image;
}

// The board editor opened through the host, with a camera whose picture the test sets and
// a file chooser that answers with the file the test sets.
struct TeamLogoCropWorld : ::testing::Test, EditScoreboardWorld {
    RecordingClient client;
    // Declared before host because members initialise in declaration order and host is handed
    // &lists. The lambdas read chosenFile and cameraPicture when they are called, so a test can
    // change them after construction.
    UserDefaults lists{QDir(dir.path()).filePath("lists.json")};
    QString chosenFile;
    QImage cameraPicture = positionPicture();
    // Counted so a test can check that one press of the camera button takes exactly one still.
    int cameraStills = 0;
    EditorsHost host{EditorsHost::Dependencies{storage, settings, center, images, scheduler, {}, &lists,
                                               [this](QWidget*, const QString&) { return chosenFile; },
                                               [this] {
                                                   ++cameraStills;
                                                   return cameraPicture;
                                               }}};

    // Deletes the editor left open by the last case; the case loops delete the previous editor
    // before opening a new one.
    ~TeamLogoCropWorld() override { delete host.editor(); }

    EditScoreboardWidget& openEditor() {
        // EXPECT rather than ASSERT here, because gtest's ASSERT macros only work in functions
        // returning void.
        host.openEditor(QRectF(10, 10, 200, 60), false, client);
        EXPECT_NE(host.editor(), nullptr);
        return *host.editor();
    }
    QString file(const QString& name, const QImage& image) {
        const QString path = QDir(dir.path()).filePath(name);
        // The photo is written as a real PNG in the temporary directory, so the file chooser
        // lambda can answer with its path.
        EXPECT_TRUE(ImageFixtures::write(path, ImageFixtures::encoded(image, "png")));
        return path;
    }
    static LogoCropWidget* cropWindow(EditScoreboardWidget& editor) {
        // Pending events are processed before the lookup so a crop window opened by a queued step
        // can be found. The lookup returns null when no "logoCrop" child exists, which the cancel
        // and no-picture tests rely on.
        QCoreApplication::processEvents();
        return editor.findChild<LogoCropWidget*>("logoCrop");
    }
    // The logo widgets' object names are this prefix, optionally followed by "Camera" or "Photos".
    static QString side(bool home) { return home ? QStringLiteral("homeLogo") : QStringLiteral("awayLogo"); }
    // The user's work in the crop window: smaller with two presses of -, a drag inside,
    // a drag at the bottom-right corner, a notch of the wheel and three arrow presses.
    static void cropByHand(LogoCropWidget& crop) {
        QWidget* canvas = crop.canvas();
        QTest::keyClick(canvas, Qt::Key_Minus);
        QTest::keyClick(canvas, Qt::Key_Minus);
        // The rectangle is read again before each gesture because the one before moved or resized
        // it.
        QPoint at = crop.rectOnCanvas().center().toPoint();
        QTest::mousePress(canvas, Qt::LeftButton, {}, at);
        QTest::mouseMove(canvas, at + QPoint(-40, -15));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, at + QPoint(-40, -15));
        // A press on the bottom-right corner resizes instead of moving, as the corner case of the
        // last test shows.
        at = crop.rectOnCanvas().bottomRight().toPoint();
        QTest::mousePress(canvas, Qt::LeftButton, {}, at);
        QTest::mouseMove(canvas, at + QPoint(-60, -10));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, at + QPoint(-60, -10));
        wheel(canvas, crop.rectOnCanvas().center(), 120);
        for (int i = 0; i < 3; ++i) QTest::keyClick(canvas, Qt::Key_Right);
    }
    static void wheel(QWidget* widget, QPointF at, int delta) {
        // Only the angle delta is set; 120 is one standard notch. sendEvent delivers it
        // synchronously, so the rectangle has changed when this returns.
        QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
    }
};

// Each logo pixel holds the picture's pixel at the same place of the chosen rectangle
// (the position picture's red and green give that place back).
void expectCutFrom(const QImage& logo, const QRect& chosen) {
    ASSERT_FALSE(logo.isNull());
    int wrong = 0;
    for (int j = 0; j < logo.height(); j += 7) {
        for (int i = 0; i < logo.width(); i += 7) {
            // Maps the logo pixel's centre back into the chosen rectangle. For example, chosen x
            // 50 and width 100 with a logo 200 wide gives pixel 0 → 50 + 0.5·100/200 − 0.5 =
            // 49.75. The 2-level tolerance absorbs rounding and smoothing, and only every seventh
            // pixel is sampled.
            const double x = chosen.x() + (i + 0.5) * chosen.width() / logo.width() - 0.5;
            const double y = chosen.y() + (j + 0.5) * chosen.height() / logo.height() - 0.5;
            const QColor c = logo.pixelColor(i, j);
            if (std::abs(c.red() - x) > 2 || std::abs(c.green() - y) > 2) {
                // Every mismatch is counted, but only the first three are reported.
                if (wrong++ < 3)
                    ADD_FAILURE() << "logo " << i << "," << j << " shows " << c.red() << "," << c.green() << " not "
                                  << x << "," << y;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

enum class Source { Camera, PhotoFile };
enum class Finish { OkButton, EnterKey };

// A logo from the camera's picture or a photo file, cropped by hand: the stored logo is
// the chosen rectangle's part of the picture at the style's logo size, and the team's
// logo is switched on.
TEST_F(TeamLogoCropWorld, TheStoredLogoIsThePartOfThePictureTheUserChose) {
    const struct Case {
        const char* name;
        SBStyle style;
        bool home;
        Source source;
        Finish finish;
    } cases[] = {
        {"camera, Logoboard home, OK", SBStyle::Logoboard, true, Source::Camera, Finish::OkButton},
        {"photo file, NineBallBoard away, Enter", SBStyle::NineBallBoard, false, Source::PhotoFile, Finish::EnterKey},
        {"camera, Longboard II away, Enter", SBStyle::LongboardII, false, Source::Camera, Finish::EnterKey},
        {"photo file, Longboard (Clock) home, OK", SBStyle::ClockLongboard, true, Source::PhotoFile,
         Finish::OkButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens a fresh editor so its own style takes effect.
        delete host.editor();
        storage.setStyle(c.style);
        // The logo is switched off first, so the final check proves that finishing the crop
        // switched it on.
        if (c.home)
            storage.setUseHomeLogo(false);
        else
            storage.setUseAwayLogo(false);
        EditScoreboardWidget& editor = openEditor();
        const int stillsBefore = cameraStills;
        if (c.source == Source::Camera) {
            auto* camera = editor.findChild<QPushButton*>(side(c.home) + QStringLiteral("Camera"));
            ASSERT_NE(camera, nullptr) << "a camera button beside the logo";
            ASSERT_TRUE(camera->isVisible());
            camera->click();
            EXPECT_EQ(cameraStills, stillsBefore + 1);
        } else {
            chosenFile = file("photo.png", positionPicture());
            editor.findChild<QAction*>(side(c.home) + QStringLiteral("Photos"))->trigger();
        }
        LogoCropWidget* crop = cropWindow(editor);
        ASSERT_NE(crop, nullptr) << "the crop window opens";
        // The centred starting rectangle is kept to prove that the hand edits changed it.
        const QRect centred = crop->controller().cropRect();
        cropByHand(*crop);
        const QRect chosen = crop->controller().cropRect();
        EXPECT_NE(chosen, centred) << "the user's rectangle, not the centred one";
        // Before the crop is finished, the editor must not have taken any logo for this side.
        EXPECT_TRUE(editor.controller().teamLogo(c.home).isNull()) << "nothing is taken before OK";

        switch (c.finish) {
        case Finish::OkButton: QTest::mouseClick(crop->findChild<QPushButton*>("cropOk"), Qt::LeftButton); break;
        case Finish::EnterKey: QTest::keyClick(crop->canvas(), Qt::Key_Return); break;
        }
        // The side's label must show the new logo right after finishing, before done() is called.
        EXPECT_FALSE(editor.findChild<QLabel*>(side(c.home))->pixmap().isNull()) << "the logo shows at once";
        // The stored image is read only after done().
        editor.done();

        // The stored logo's size depends on the style, so each case checks it against its own
        // style's size.
        const QSize logoSize = VDUtils::sizeForTeamLogos(c.style);
        const QImage stored = images.imageFromDocumentsDirectoryWithName(VDUtils::teamLogo(c.style, c.home));
        EXPECT_EQ(stored.size(), logoSize);
        expectCutFrom(stored, chosen);
        EXPECT_TRUE(c.home ? storage.useHomeLogo() : storage.useAwayLogo());
    }
}

enum class CancelBy { Button, EscapeKey, EnterOnFocusedCancel };

// Cancel in the crop window (its button, Escape, or Enter while Cancel has the focus)
// leaves the stored logo as it was.
TEST_F(TeamLogoCropWorld, CancellingTheCropLeavesTheStoredLogoUnchanged) {
    const struct Case {
        const char* name;
        Source source;
        CancelBy cancel;
    } cases[] = {
        {"camera, Cancel", Source::Camera, CancelBy::Button},
        {"photo file, Escape", Source::PhotoFile, CancelBy::EscapeKey},
        {"camera, Enter on the focused Cancel", Source::Camera, CancelBy::EnterOnFocusedCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delete host.editor();
        storage.setStyle(SBStyle::Logoboard);
        storage.setUseHomeLogo(true);
        // A solid red 150x150 logo is stored first, giving the cancel something to leave
        // untouched.
        QImage old(150, 150, QImage::Format_RGB32);
        old.fill(QColor(200, 30, 30));
        ASSERT_TRUE(images.savePNGImageWithName(old, "LBTeamLogoHome"));
        // The raw file bytes are kept so the check below is byte-exact and would catch even a
        // re-save of the same picture.
        const QString path = images.documentsPathForImageName("LBTeamLogoHome").valueOr(QString());
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();

        EditScoreboardWidget& editor = openEditor();
        const QImage shownBefore = editor.controller().teamLogo(true);
        if (c.source == Source::Camera) {
            editor.findChild<QPushButton*>("homeLogoCamera")->click();
        } else {
            chosenFile = file("photo.png", positionPicture());
            editor.findChild<QAction*>("homeLogoPhotos")->trigger();
        }
        LogoCropWidget* crop = cropWindow(editor);
        ASSERT_NE(crop, nullptr);
        cropByHand(*crop);
        auto* cancel = crop->findChild<QPushButton*>("cropCancel");
        switch (c.cancel) {
        case CancelBy::Button: QTest::mouseClick(cancel, Qt::LeftButton); break;
        case CancelBy::EscapeKey: QTest::keyClick(crop->canvas(), Qt::Key_Escape); break;
        case CancelBy::EnterOnFocusedCancel:
            // With Cancel focused, Enter must activate Cancel rather than the window's
            // Enter-as-OK.
            cancel->setFocus();
            QTest::keyClick(cancel, Qt::Key_Return);
            break;
        }
        // Events are processed so the closed window is destroyed before cropWindow looks for it.
        QCoreApplication::processEvents();
        EXPECT_EQ(cropWindow(editor), nullptr) << "the crop window is gone";
        // The logo shown in the editor must also be the one it had before the crop.
        EXPECT_EQ(editor.controller().teamLogo(true), shownBefore);
        editor.done();

        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes) << "the stored logo is untouched";
        EXPECT_TRUE(storage.useHomeLogo());
    }
}

// A camera that gives no picture says so, and opens no crop window.
TEST_F(TeamLogoCropWorld, NoPictureFromTheCameraIsSaid) {
    storage.setStyle(SBStyle::Hockeyboard);
    // A null image is what the camera lambda returns when it gives no picture.
    cameraPicture = QImage();
    EditScoreboardWidget& editor = openEditor();
    editor.findChild<QPushButton*>("awayLogoCamera")->click();
    EXPECT_EQ(cropWindow(editor), nullptr);
    // The exact text shown in the "error" label is checked.
    EXPECT_EQ(editor.findChild<QLabel*>("error")->text(), "No picture came from the camera, so no logo was taken.");
}

// What each hand movement does to the rectangle, in the window's own pixels.
TEST(LogoCropWidgetTest, MouseWheelAndKeysMoveAndSizeTheRectangle) {
    // The picture is 400x300 and the logo 150x150. The expected numbers show the window starting
    // from a 300x300 square centred at (50,0); scaleBy(0.5) halves it about its centre to
    // (125,75,150,150).
    const QImage picture = positionPicture({400, 300});
    const struct Case {
        const char* name;
        std::function<void(LogoCropWidget&)> act;
        // The expected rectangle from the one before (in picture and canvas pixels) and the canvas's scale.
        std::function<QRectF(const QRectF&, const QRectF&, double)> expected;
    } cases[] = {
        {"a drag inside moves it by the drag",
         [](LogoCropWidget& w) {
             w.controller().scaleBy(0.5);
             const QPoint at = w.rectOnCanvas().center().toPoint();
             QTest::mousePress(w.canvas(), Qt::LeftButton, {}, at);
             QTest::mouseMove(w.canvas(), at + QPoint(30, -20));
             QTest::mouseRelease(w.canvas(), Qt::LeftButton, {}, at + QPoint(30, -20));
         },
         [](const QRectF& r, const QRectF&, double s) {
             // A drag of 30,−20 window pixels moves the rectangle by 30/s,−20/s picture pixels
             // from (125,75), at the halved size.
             return QRectF(125 + 30 / s, 75 - 20 / s, r.width() / 2, r.height() / 2);
         }},
        {"a drag at a corner sizes it from the opposite corner",
         [](LogoCropWidget& w) {
             const QPoint at = w.rectOnCanvas().bottomRight().toPoint();
             QTest::mousePress(w.canvas(), Qt::LeftButton, {}, at);
             QTest::mouseMove(w.canvas(), at - QPoint(60, 10));
             QTest::mouseRelease(w.canvas(), Qt::LeftButton, {}, at - QPoint(60, 10));
         },
         [](const QRectF& r, const QRectF& shown, double s) {
             // Where the pointer let go, in the picture's pixels; the larger reach counts.
             const QPointF offset = shown.topLeft() - r.topLeft() * s;
             // offset is where the picture's origin sits on the canvas. The release point minus
             // offset, divided by s, gives the release point in picture pixels.
             const QPointF end = (QPointF(shown.bottomRight().toPoint() - QPoint(60, 10)) - offset) / s;
             // Taking the larger reach keeps the rectangle square with its top-left fixed. From
             // (50,0,300,300), a −60,−10 drag shrinks the width by about 10/s, since the y reach
             // is the larger one.
             const double width = std::max(end.x() - r.left(), end.y() - r.top());
             return QRectF(r.topLeft(), QSizeF(width, width));
         }},
        {"a wheel notch up over the picture makes it larger",
         [](LogoCropWidget& w) {
             w.controller().scaleBy(0.5);
             TeamLogoCropWorld::wheel(w.canvas(), w.rectOnCanvas().center(), 120);
         },
         [](const QRectF&, const QRectF&, double) { return QRectF(200 - 79.5, 150 - 79.5, 159, 159); }},
        {"a wheel notch down makes it smaller",
         [](LogoCropWidget& w) { TeamLogoCropWorld::wheel(w.canvas(), w.rectOnCanvas().center(), -120); },
         [](const QRectF& r, const QRectF&, double) {
             // One notch down divides the width by 1.06 about the centre: 300/1.06 ≈ 283.02.
             const double width = r.width() / 1.06;
             return QRectF(r.center() - QPointF(width / 2, width / 2), QSizeF(width, width));
         }},
        {"an arrow moves it a pixel, with Shift ten",
         [](LogoCropWidget& w) {
             w.controller().scaleBy(0.5);
             QTest::keyClick(w.canvas(), Qt::Key_Left);
             QTest::keyClick(w.canvas(), Qt::Key_Down, Qt::ShiftModifier);
         },
         [](const QRectF&, const QRectF&, double s) { return QRectF(125 - 1 / s, 75 + 10 / s, 150, 150); }},
        {"- and + size it",
         [](LogoCropWidget& w) {
             QTest::keyClick(w.canvas(), Qt::Key_Minus);
             QTest::keyClick(w.canvas(), Qt::Key_Minus);
             QTest::keyClick(w.canvas(), Qt::Key_Plus);
         },
         [](const QRectF& r, const QRectF&, double) {
             // Two presses of − and one of + leave a net single step down, so the width is divided
             // by 1.06 once.
             const double width = r.width() / 1.06;
             return QRectF(r.center() - QPointF(width / 2, width / 2), QSizeF(width, width));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window is made for each case, then shown and processed so the canvas has its
        // geometry and scale before anything is measured.
        LogoCropWidget window(picture, QSize(150, 150));
        window.show();
        QCoreApplication::processEvents();
        const QRectF before = window.controller().rect();
        const QRectF shown = window.rectOnCanvas();
        const double scale = window.canvasScale();
        ASSERT_GT(scale, 0);
        c.act(window);
        const QRectF expected = c.expected(before, shown, scale);
        const QRectF after = window.controller().rect();
        // A tolerance of 0.01 allows for floating-point error in the scale arithmetic.
        EXPECT_NEAR(after.x(), expected.x(), 0.01);
        EXPECT_NEAR(after.y(), expected.y(), 0.01);
        EXPECT_NEAR(after.width(), expected.width(), 0.01);
        EXPECT_NEAR(after.height(), expected.height(), 0.01);
    }
}

}  // namespace
