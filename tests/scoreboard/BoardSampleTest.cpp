/*
 * Renders a fixed sample board at device scale 2 and compares the result pixel by pixel with a
 * stored reference picture. SampleBoard builds the whole view tree in its constructor: a plate
 * drawn offscreen, three labels, a logo, and a countdown clock placed over a label of unlit
 * segments. The clock reads a manual clock and scheduler, so its text stays put during the test.
 * The test registers the fonts first and then renders. If the size differs or too many pixels
 * differ, it saves the render to the temp directory and names that path in the failure.
 */
#include "scoreboard/BoardRenderer.h"
#include "scoreboard/ClockLabelView.h"
#include "scoreboard/ImageContext.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/TQTimerLabel.h"

#include "BoardViewTestSupport.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// A small board: a plate drawn into an image, a name with a shadow, a name too long for
// its place, a logo, and a digital clock over unlit segments.
struct SampleBoard {
    // Members initialise in declaration order, so the clock and scheduler must come before
    // gameClock, which is built from them.
    ManualClock clock{100.0};
    ManualScheduler scheduler{clock};
    TQTimerLabel gameClock{scheduler, TQTimerType::Countdown};
    // A 400 by 140 root at scale 2.0 gives the 800 by 280 image the test asserts.
    std::shared_ptr<View> root = std::make_shared<View>(QRectF(0, 0, 400, 140));

    SampleBoard() {
        const QSizeF plateSize(380, 120);
        auto plate = std::make_shared<ImageView>(QRectF(10, 10, 380, 120));
        // The plate is drawn at scale 2.0, the same ratio the board is rendered at. Its drawing
        // coordinates are in the plate's own space, which the frame offsets by (10, 10).
        plate->setImage(ImageContext::draw(plateSize, 2.0, [&](QPainter& p) {
            QPainterPath path;
            path.addRoundedRect(QRectF(QPointF(0, 0), plateSize), 16, 16);
            p.fillPath(path, QColor::fromRgbF(0.376f, 0.376f, 0.376f, 0.8f));
            // Dark boxes behind the two names: (10, 10) plus (15, 10) puts this one at (25, 20),
            // the home label's frame, and the next one lands at (215, 20), the away label's frame.
            p.fillRect(QRectF(15, 10, 160, 28), Qt::black);
            p.fillRect(QRectF(205, 10, 160, 28), Qt::black);
            QLinearGradient g(0, 50, 0, 110);
            g.setColorAt(0, QColor(30, 30, 30));
            g.setColorAt(1, Qt::black);
            // The gradient panel spans plate y 48 to 110, board y 58 to 120, behind the clock
            // digits at x 215.
            p.fillRect(QRectF(205, 48, 160, 62), g);
        }));
        root->addSubview(plate);

        auto home = std::make_shared<Label>(QRectF(25, 20, 160, 28));
        home->setText("Eagles");
        home->setFont("HelveticaNeue-Bold", 24);
        home->setTextColor(Qt::white);
        home->setTextAlignment(Qt::AlignHCenter);
        home->setShadowColor(Qt::black);
        home->setShadowOffset(QPointF(1, 1));
        home->setShadowBlur(2);
        root->addSubview(home);

        auto away = std::make_shared<Label>(QRectF(215, 20, 160, 28));
        away->setText("Saint Bartholomew's Academy Wanderers");
        away->setFont("HelveticaNeue-Bold", 24);
        away->setTextColor(Qt::white);
        away->setTextAlignment(Qt::AlignHCenter);
        // The away name cannot fit 160 units at 24 points, so the label may shrink its font. 0.25
        // limits how far it can go.
        away->setAdjustsFontSizeToFitWidth(true);
        away->setMinimumScaleFactor(0.25);
        away->setBaselineAdjustment(BaselineAdjustment::AlignCenters);
        away->setShadowColor(Qt::black);
        away->setShadowOffset(QPointF(1, 1));
        root->addSubview(away);

        auto score = std::make_shared<Label>(QRectF(25, 52, 160, 72));
        score->setText("07");
        score->setFont("Arial-BoldMT", 60);
        score->setTextColor(QColor(255, 210, 0));
        score->setTextAlignment(Qt::AlignRight);
        score->setKerning(8);
        score->setShadowColor(Qt::black);
        score->setShadowOffset(QPointF(1, 1));
        root->addSubview(score);

        auto logo = std::make_shared<ImageView>(QRectF(30, 60, 50, 50));
        // Aspect fit scales the 80 by 40 drawing by min(50/80, 50/40) = 0.625, giving 50 by 25
        // inside the 50 by 50 frame.
        logo->setContentMode(ContentMode::ScaleAspectFit);
        logo->setImage(ImageContext::draw(QSizeF(80, 40), 1.0, [](QPainter& p) {
            p.setBrush(QColor(0, 120, 220));
            p.setPen(QPen(Qt::white, 3));
            p.drawEllipse(QRectF(22, 2, 36, 36));
        }));
        root->addSubview(logo);

        // This label has the same frame, font and right alignment that the clock gets below, so
        // the lit digits line up over these unlit segments.
        auto unlit = std::make_shared<Label>(QRectF(215, 52, 145, 56));
        unlit->setText("88:88");
        unlit->setFont("TQ-Digital", 40);
        unlit->setTextColor(QColor(60, 60, 60));
        unlit->setTextAlignment(Qt::AlignRight);
        root->addSubview(unlit);

        gameClock.setTimeFormat("mm:ss");
        gameClock.label().setFrame(QRectF(215, 52, 145, 56));
        gameClock.label().setFontName("TQ-Digital");
        gameClock.label().setFontSize(40);
        gameClock.label().setTextColor(QColor(255, 40, 40));
        gameClock.label().setTextAlignment(Qt::AlignRight);
        // 12 * 60 + 34 = 754 seconds, which mm:ss shows as 12:34. The clock is never started, so
        // the picture stays fixed.
        gameClock.resetToTime(12 * 60 + 34);
        root->addSubview(std::make_shared<ClockLabelView>(gameClock));
    }
};

// Largest channel difference between two pictures at one pixel.
int pixelDifference(QRgb a, QRgb b) {
    // Example: (10, 20, 30, 255) against (12, 20, 5, 255) gives max(2, 0, 25, 0) = 25.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

TEST(BoardSampleTest, MatchesTheReferencePicture) {
    // Fonts must be registered before rendering so the named families resolve. The helper's
    // function statics do this once per process.
    boardFontsForTests();
    SampleBoard board;
    const QImage image = BoardRenderer::render(*board.root, 2.0);
    ASSERT_EQ(image.size(), QSize(800, 280));

    const QString referencePath = QStringLiteral(VARDLO_TESTS_DIR "/scoreboard/data/board-sample.png");
    const QImage reference =
        QImage(referencePath).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QString actualPath = QDir::temp().filePath("board-sample-actual.png");
    // FAIL is fatal and returns from the test, so the loop never reads past a smaller reference.
    if (reference.size() != image.size()) {
        image.save(actualPath);
        FAIL() << "no reference of this size at " << referencePath.toStdString() << "; this render: "
               << actualPath.toStdString();
    }
    // Glyph edges may differ slightly between font rasteriser versions; the layout may not.
    int differing = 0;
    int worst = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int d = pixelDifference(image.pixel(x, y), reference.pixel(x, y));
            worst = std::max(worst, d);
            // Only channel differences above 24 of 255 count, which absorbs small glyph edge
            // shifts.
            if (d > 24) ++differing;
        }
    // The tolerance is one pixel in 500: 800 * 280 / 500 = 448 pixels.
    const bool same = differing <= image.width() * image.height() / 500;
    // The render is saved only on failure, so it can be compared with the reference by eye.
    if (!same) image.save(actualPath);
    EXPECT_TRUE(same) << differing << " pixels differ (worst " << worst << "); this render: "
                      << actualPath.toStdString();
}

}  // namespace
