/*
 * Renders the numbered pool-ball pictures when they are asked for. `imageNamed` takes only the
 * prefix followed by a ball number in its plain decimal spelling, and hands the number to
 * `drawBall`. `drawBall` paints through `ImageContext` into a square of `kImageSize`. It lays down
 * a coloured disc (for the last ball, a band between light caps), then a radial light, a thin rim,
 * and a white spot carrying the number. `ballColor` maps a number from 1 to `kBallCount` to its
 * entry in the colour table.
 */
#include "scoreboard/PoolBallImages.h"

#include "scoreboard/BoardFonts.h"
#include "scoreboard/ImageContext.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>

namespace {
// The centre is 50 for the 100-unit image.
constexpr double kCentre = PoolBallImages::kImageSize / 2.0;
// A radius of 48 leaves 2 units clear on each side of the disc.
constexpr double kRadius = 48;
// A spot 42 units across holds a one-digit number at size 30.
constexpr double kSpotRadius = 21;
const QString kNamePrefix = QStringLiteral("NBBall");

// 1 yellow, 2 blue, 3 red, 4 purple, 5 orange, 6 green, 7 maroon, 8 black, 9 yellow (stripe).
constexpr std::array<QRgb, PoolBallImages::kBallCount> kColors{0xFFF2C200, 0xFF1446B4, 0xFFD21E1E,
                                                                0xFF5A2382, 0xFFF07814, 0xFF14824B,
                                                                0xFF7D1423, 0xFF141414, 0xFFF2C200};
}  // namespace

QColor PoolBallImages::ballColor(int number) {
    // Numbers outside 1 to `kBallCount` never index the table.
    if (number < 1 || number > kBallCount) return Qt::black;
    return QColor::fromRgba(kColors[static_cast<size_t>(number - 1)]);
}

QImage PoolBallImages::imageNamed(const QString& name) {
    if (!name.startsWith(kNamePrefix)) return {};
    bool ok = false;
    const int number = name.mid(kNamePrefix.size()).toInt(&ok);
    // Rebuilding the name rejects spellings that `toInt` still accepts, such as "NBBall09" or
    // "NBBall+3".
    if (!ok || number < 1 || number > kBallCount || name != kNamePrefix + QString::number(number)) return {};
    return drawBall(number);
}

QImage PoolBallImages::drawBall(int number) {
    const QRectF ball(kCentre - kRadius, kCentre - kRadius, 2 * kRadius, 2 * kRadius);
    return ImageContext::draw(QSizeF(kImageSize, kImageSize), 1.0, [&](QPainter& p) {
        QPainterPath disc;
        disc.addEllipse(ball);
        const QColor color = ballColor(number);
        // Only the highest number, 9, is the stripe ball.
        if (number == kBallCount) {
            // The stripe ball: white caps over and under a band of the ball's colour.
            p.fillPath(disc, QColor(245, 245, 240));
            p.save();
            p.setClipPath(disc);
            // The band runs from y 22 to 78, and the clip keeps it inside the disc.
            p.fillRect(QRectF(0, kCentre - 28, kImageSize, 56), color);
            p.restore();
        } else {
            p.fillPath(disc, color);
        }
        // Lit from the top left: a soft highlight and a darker rim.
        QRadialGradient light(QPointF(kCentre - 16, kCentre - 18), kRadius * 1.5);
        // The gradient centre sits about 24 units up and left of the ball's centre. The near edge,
        // 24 units away at 0.33 of 72, gets highlight; the far edge, about 72 away near 1.0, gets
        // the dark rim.
        light.setColorAt(0, QColor(255, 255, 255, 90));
        light.setColorAt(0.45, QColor(255, 255, 255, 0));
        light.setColorAt(0.85, QColor(0, 0, 0, 0));
        light.setColorAt(1, QColor(0, 0, 0, 110));
        p.fillPath(disc, light);
        // A fine rim keeps a white cap apart from a white tray.
        p.setPen(QPen(QColor(0, 0, 0, 90), 2));
        // Insetting by 1 keeps the 2-unit pen between radius 46 and 48, inside the ball's square.
        p.drawEllipse(ball.adjusted(1, 1, -1, -1));

        QPainterPath spot;
        spot.addEllipse(QPointF(kCentre, kCentre), kSpotRadius, kSpotRadius);
        p.fillPath(spot, Qt::white);
        p.setPen(Qt::black);
        p.setFont(BoardFonts::font(QStringLiteral("HelveticaNeue-Bold"), 30));
        // The number is centred in the spot's bounding square.
        p.drawText(QRectF(kCentre - kSpotRadius, kCentre - kSpotRadius, 2 * kSpotRadius, 2 * kSpotRadius),
                   Qt::AlignCenter, QString::number(number));
    });
}
