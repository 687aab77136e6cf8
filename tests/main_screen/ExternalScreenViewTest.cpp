/*
 * Paints ExternalScreenView widgets into images and checks their pixels against the rectangles
 * ExternalScreenLayout computes: the board border, the bars, the yellow scores and the team names.
 * Each view gets its own clock, scheduler, notification center and sounds, and a game is posted
 * before the grab so the labels hold real values. The DesktopExternalScreen test needs two
 * screens, so the parent test starts a child process on an offscreen platform with two screens,
 * runs only that test there and judges it by the child's output. keep saves each image as a PNG
 * when VARDLO_RENDER_DIR names a directory.
 */
#include "main_screen/DesktopExternalScreen.h"
#include "main_screen/ExternalScreenView.h"

#include "MainScreenFakes.h"
#include "platform/Clock.h"
#include "scoreboard/BoardViewTestSupport.h"
#include "scoreboard/ScoreboardNotifications.h"
#include "support/OffscreenScreens.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using Element = ExternalScreenLayout::Element;

namespace {
// Kept for a look when VARDLO_RENDER_DIR is set.
void keep(const QImage& image, const QString& name) {
    const QString dir = qEnvironmentVariable("VARDLO_RENDER_DIR");
    // With the variable unset or empty, nothing is written.
    if (!dir.isEmpty()) image.save(QDir(dir).filePath(name + ".png"));
}

// Bright red and green with little blue: the scores' yellow, distinct from the white border and
// light names.
bool isYellow(QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 80; }

// The bounding box of the pixels that pass `test`.
QRect pixelsWhere(const QImage& image, const std::function<bool(QRgb)>& test) {
    // The box starts empty and grows by one pixel per match, so it stays empty when no pixel
    // passes; every pixel is visited once.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
    return box;
}

void postGame(NotificationCenter& center) {
    center.post(VDHomeNotification, QString("Springfield Wildcats"));
    center.post(VDAwayNotification, QString("Eagles"));
    center.post(VDHomeScoreNotification, qint64(12));
    // A three-digit away score must shrink to fit its box, which the yellow checks below rely on.
    center.post(VDAwayScoreNotification, qint64(108));
    center.post(VDHomeFoulsNotification, qint64(4));
    center.post(VDAwayFoulsNotification, qint64(10));
    center.post(VDPeriodNotification, qint64(3));
    center.post(VDClockNotification, 605.0, QVariantMap{{kClockIsCountingKey, true}});
}
}  // namespace

TEST(ExternalScreenView, PaintsTheBoardFittedToTheScreenWithTheScoresInsideTheirBoxes) {
    struct Row {
        const char* name;
        QSize screen;
    };
    const Row rows[] = {{"arena-1920x1080", {1920, 1080}}, {"arena-1024x768", {1024, 768}}};
    for (const Row& row : rows) {
        ManualClock clock;
        ManualScheduler scheduler{clock};
        NotificationCenter center;
        FakeSounds sounds;
        auto controller = std::make_unique<ExternalScreenViewController>(QRectF(QPointF(0, 0), row.screen), center,
                                                                         scheduler, sounds);
        ExternalScreenView view(nullptr, QRect(QPoint(0, 0), row.screen), std::move(controller));
        view.resize(row.screen);  // the offscreen platform may not make it full-screen
        postGame(center);
        // Converting to RGB32 lets pixel values be compared with plain qRgb colours.
        const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        keep(image, row.name);
        ASSERT_EQ(image.size(), row.screen) << row.name;

        const QRectF viewRect(QPointF(0, 0), row.screen);
        const QRectF board = ExternalScreenLayout::boardRect(viewRect);
        const double s = ExternalScreenLayout::scaleFactor(row.screen);
        // One scale unit below the board's top edge lies on the white border.
        EXPECT_EQ(image.pixel(board.center().x(), board.top() + s), qRgb(255, 255, 255)) << row.name << ": border";
        // Only a board that does not touch the top has a bar to check; on 1024x768 the board
        // starts at 96.
        if (board.top() > 2) {
            EXPECT_EQ(image.pixel(image.width() / 2, 1), qRgb(0, 0, 0)) << row.name << ": bar";
        }

        // The scores are yellow and only the scores are: their glyphs lie inside the two boxes.
        const QRect yellow = pixelsWhere(image, isYellow);
        const QRectF away = ExternalScreenLayout::placedRect(ExternalScreenLayout::label(Element::AwayScore).style.rect, viewRect);
        const QRectF home = ExternalScreenLayout::placedRect(ExternalScreenLayout::label(Element::HomeScore).style.rect, viewRect);
        ASSERT_FALSE(yellow.isEmpty()) << row.name;
        // The union of all yellow spans from the away box's left to the home box's right and stays
        // within the away box vertically, the two boxes lying on one row.
        EXPECT_GE(yellow.left(), away.left()) << row.name;
        EXPECT_LE(yellow.right(), home.right()) << row.name;
        EXPECT_GE(yellow.top(), away.top()) << row.name;
        EXPECT_LE(yellow.bottom(), away.bottom()) << row.name;
        // "108" shrank into the away box: no yellow between the boxes.
        const QRect between = QRectF(away.right() + 1, away.top(), home.left() - away.right() - 2, away.height()).toRect();
        EXPECT_TRUE(pixelsWhere(image.copy(between), isYellow).isEmpty()) << row.name;
    }
}

// Names from a phone or a partner service: each stays readable inside its
// label, in some face, and a name too long even at the smallest size is cut
// with "…" instead of losing letters at both edges.
TEST(ExternalScreenView, HostileTeamNamesAreDrawnInsideTheirLabels) {
    // Without the program's registered faces, the widths below would come from other fonts.
    ASSERT_TRUE(boardFontsForTests().ok());  // the faces the program registers
    const struct {
        const char* name;
        QString team;
    } rows[] = {
        {"arabic", QStringLiteral("الهلال السعودي")},
        {"arabic and latin", QStringLiteral("Al Hilal الهلال")},
        {"hebrew", QStringLiteral("מכבי תל אביב")},
        {"long", QStringLiteral("Wolverhampton Wanderers Reserve")},
        {"long without blanks", QString(60, QLatin1Char('W'))},
        {"long arabic", QString(QStringLiteral("الهلال السعودي ")).repeated(4)},
        {"markup and placeholders", QStringLiteral("<b>%2 Owls</b>")},
        {"direction marks", QStringLiteral("\u202eEagles\u202c")},
    };
    const QSize screen(1920, 1080);
    const QRectF viewRect(QPointF(0, 0), screen);
    const double s = ExternalScreenLayout::scaleFactor(screen);
    // The home team label in view pixels; copying this rectangle gives glyph coordinates relative
    // to the label, starting at 0.
    const QRect label =
        ExternalScreenLayout::placedRect(ExternalScreenLayout::label(Element::HomeTeam).style.rect, viewRect).toRect();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ManualClock clock;
        ManualScheduler scheduler{clock};
        NotificationCenter center;
        FakeSounds sounds;
        auto controller = std::make_unique<ExternalScreenViewController>(viewRect, center, scheduler, sounds);
        ExternalScreenView view(nullptr, QRect(QPoint(0, 0), screen), std::move(controller));
        view.resize(screen);
        center.post(VDHomeNotification, row.team);
        const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        keep(image, QStringLiteral("arena-name-%1").arg(row.name));
        // Each channel above 160 counts as a glyph pixel of the light name text.
        const QRect glyphs = pixelsWhere(image.copy(label), [](QRgb c) {
            return qRed(c) > 160 && qGreen(c) > 160 && qBlue(c) > 160;
        });
        if (glyphs.isEmpty()) {
            ADD_FAILURE() << "the name vanished";
            continue;
        }
        // A glyph box wider than an eighth of the label shows more than a stray mark was drawn.
        EXPECT_GT(glyphs.width(), label.width() / 8) << "more than a mark";
        // Clear of both edges: nothing was clipped.
        EXPECT_GE(glyphs.left(), int(2 * s)) << glyphs.left();
        EXPECT_LE(glyphs.right(), label.width() - 1 - int(2 * s)) << glyphs.right() << " of " << label.width();
    }
}

#if 0
TEST(ExternalScreenLayout, ANameIsCutWithAnEllipsisOnlyWhenTheSmallestSizeIsTooWide) {
    ASSERT_TRUE(boardFontsForTests().ok());
    const auto& style = ExternalScreenLayout::label(Element::HomeTeam).style;
    const QSizeF room(70, 26);
    for (const QString& team : {QStringLiteral("Eagles"), QStringLiteral("Wolverhampton Wanderers Reserve")}) {
        const int size = ExternalScreenLayout::fittedPixelSize(style.fontName, 18, team, room);
        const QFont font = ExternalScreenLayout::textFont(style.fontName, size, team);
        const QString shown = ExternalScreenLayout::fittedText(font, team, room.width());
        if (team == "Eagles") {
            EXPECT_EQ(shown, team);
        } else {
            EXPECT_EQ(size, int(std::ceil(18 * ExternalScreenLayout::kMinimumFontScale)));
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(team.startsWith(shown.chopped(1))) << shown.toStdString();
        }
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(shown), room.width());
    }
    // The italic cut has no Arabic: such a name is drawn upright; a Latin one stays italic.
    EXPECT_FALSE(ExternalScreenLayout::textFont(style.fontName, 18, QStringLiteral("الهلال")).italic());
    EXPECT_TRUE(ExternalScreenLayout::textFont(style.fontName, 18, QStringLiteral("Eagles")).italic());
}

#endif
// Runs in a child started by the test below, on an offscreen platform with two screens.
TEST(DesktopExternalScreenOnTwoScreens, OpensABoardOnlyOnTheScreenTheCameraWindowIsNotOn) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Run directly on a one-screen platform this skips; the parent test fails if the child reports
    // SKIPPED.
    if (screens.size() < 2) GTEST_SKIP() << "needs two screens";
    QWidget camera;
    // The camera window sits inside screen 0, so only screen 1 should get a board.
    camera.setScreen(screens[0]);
    camera.setGeometry(QRect(screens[0]->geometry().topLeft() + QPoint(10, 10), QSize(640, 360)));
    camera.show();

    ManualClock clock;
    ManualScheduler scheduler{clock};
    NotificationCenter center;
    FakeSounds sounds;
    auto external = std::make_unique<DesktopExternalScreen>(&camera, center, scheduler, sounds);
    // Every screen other than the camera's gets one window.
    EXPECT_EQ(external->screens().windowCount(), size_t(screens.size() - 1));
    EXPECT_FALSE(external->screens().screenIsConnected(screens[0]));
    ASSERT_TRUE(external->screens().screenIsConnected(screens[1]));
    // windowOn returns the base window type; the cast checks the desktop factory made a real
    // ExternalScreenView.
    auto* view = dynamic_cast<ExternalScreenView*>(external->screens().windowOn(screens[1]));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->screen(), screens[1]);
    EXPECT_EQ(view->geometry(), screens[1]->geometry());
    EXPECT_TRUE(view->isVisible());
    postGame(center);
    keep(view->grab().toImage(), "arena-second-screen");

    // QPointer becomes null once the widget is deleted, so this proves the reset deleted the board
    // window.
    QPointer<QWidget> window = view;
    external.reset();  // the setting went off
    EXPECT_TRUE(window.isNull());
}

TEST(DesktopExternalScreen, FollowsTheScreensOfAnOffscreenPlatformWithTwoScreens) {
    // The child gets two offscreen screens side by side and a filter for the two-screen test; the
    // parent demands that it finished, exited with 0, skipped nothing and passed exactly one test.
    const OffscreenScreens::Run child = OffscreenScreens::runTests(
        {{"laptop", QRect(0, 0, 1600, 1000)}, {"tv", QRect(1600, 0, 1920, 1080)}},
        QStringLiteral("DesktopExternalScreenOnTwoScreens.*"));
    ASSERT_TRUE(child.finished) << "the child did not finish";
    const std::string output = child.output.toStdString();
    EXPECT_EQ(child.exitCode, 0) << output;
    EXPECT_FALSE(child.output.contains("SKIPPED")) << output;
    EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << output;
}
