/*
 * Draws the six help-page illustrations with QPainter alone, with no images, and scales nearly
 * every length from the rectangle it is given, so the pictures stay sharp at any size.
 * HelpPageArt::paint fits a kAspect-shaped rectangle into the requested area and dispatches on the
 * page index to page1 through page6. Those build each scene from shared pieces: field, scoreboard,
 * screen bezel, glowing light, pill, pointer, bubble and arrow. Each piece sets the pen and brush
 * it draws with, so the order of the calls decides what ends up on top.
 */
#include "app/HelpPageArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>

namespace {
const QColor kAway(24, 86, 214);
const QColor kHome(206, 30, 38);
const QColor kOrange(255, 149, 0);
const QColor kPanel(30, 38, 58);
const QColor kInk(236, 240, 248);

// Builds a pixel-sized font. The size is rounded and held at 1 px or more, so very small previews
// still get a usable size: 0.4 becomes 1.
QFont font(double pixelSize, QFont::Weight weight = QFont::Bold, const char* family = "Liberation Sans") {
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    f.setWeight(weight);
    return f;
}

// A playing field seen from the stands: grass stripes and white lines.
void drawField(QPainter& p, const QRectF& r) {
    // Saved and restored, so the clip to r does not leak into the caller's later drawing.
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    const int stripes = 8;
    for (int i = 0; i < stripes; ++i) {
        // Each stripe is one pixel wider than its share, so rounding leaves no gap between
        // neighbouring stripes.
        const QRectF s(r.x() + r.width() * i / stripes, r.y(), r.width() / stripes + 1, r.height());
        p.fillRect(s, i % 2 ? QColor(46, 125, 58) : QColor(54, 138, 66));
    }
    // Darkens the top 30% of the picture, fading to transparent.
    QLinearGradient sky(r.topLeft(), QPointF(r.x(), r.y() + r.height() * 0.3));
    sky.setColorAt(0, QColor(10, 14, 24, 200));
    sky.setColorAt(1, QColor(10, 14, 24, 0));
    p.fillRect(r, sky);
    p.setPen(QPen(QColor(255, 255, 255, 190), std::max(1.0, r.height() / 140)));
    p.setBrush(Qt::NoBrush);
    // The pitch outline is inset 8% at the sides, 30% from the top and 8% from the bottom. The
    // centre ellipse is 0.8 as tall as it is wide, so a pitch 100 px high gets radii of 36 × 28.8.
    const QRectF pitch = r.adjusted(r.width() * 0.08, r.height() * 0.3, -r.width() * 0.08, -r.height() * 0.08);
    p.drawRect(pitch);
    p.drawLine(QPointF(pitch.center().x(), pitch.top()), QPointF(pitch.center().x(), pitch.bottom()));
    const double c = pitch.height() * 0.36;
    p.drawEllipse(pitch.center(), c, c * 0.8);
    p.restore();
}

// A two-row scoreboard: team colour chips, names, scores and a period box.
void drawBoard(QPainter& p, const QRectF& r, int away, int home, const QString& clock = QStringLiteral("12:47")) {
    // Layout is measured in row heights. Each of the two rows is half the height; the right 26% of
    // the width is a clock box spanning both rows, and the 20% before it holds the scores.
    // Example: r of 400×80 gives rowH 40, a clock box 104 wide, score boxes 80 wide, an 18 px name
    // font and a 23 px score font.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double rowH = r.height() / 2;
    QPainterPath body;
    body.addRoundedRect(r, rowH * 0.18, rowH * 0.18);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(16, 20, 32, 235));
    p.drawPath(body);
    // Index 0 is the upper, away row, matching scores[0] = away.
    const std::array<std::pair<QString, QColor>, 2> teams{{{"AWAY", kAway}, {"HOME", kHome}}};
    const int scores[2] = {away, home};
    const double chipW = r.width() * 0.06;
    const double scoreW = r.width() * 0.2;
    const double clockW = r.width() * 0.26;
    for (int i = 0; i < 2; ++i) {
        const QRectF row(r.x(), r.y() + i * rowH, r.width() - clockW, rowH);
        p.fillRect(QRectF(row.x() + rowH * 0.14, row.y() + rowH * 0.14, chipW, rowH * 0.72), teams[i].second);
        p.setPen(kInk);
        p.setFont(font(rowH * 0.46));
        p.drawText(row.adjusted(chipW + rowH * 0.4, 0, -scoreW, 0), Qt::AlignVCenter | Qt::AlignLeft, teams[i].first);
        // The score box ends at the row's right edge, which is the clock box's left edge, less
        // 0.12 of a row height as a gap.
        const QRectF score(row.right() - scoreW, row.y() + rowH * 0.1, scoreW - rowH * 0.12, rowH * 0.8);
        p.fillRect(score, QColor(255, 255, 255, 28));
        p.setPen(Qt::white);
        p.setFont(font(rowH * 0.58, QFont::Black));
        p.drawText(score, Qt::AlignCenter, QString::number(scores[i]));
    }
    const QRectF clockBox(r.right() - clockW, r.y(), clockW, r.height());
    p.fillRect(clockBox.adjusted(0, rowH * 0.1, -rowH * 0.1, -rowH * 0.1), QColor(255, 255, 255, 18));
    p.setPen(kOrange);
    p.setFont(font(rowH * 0.5, QFont::Bold, "DejaVu Sans Mono"));
    // The clock goes in the upper half of the box and the period label in the lower half.
    p.drawText(QRectF(clockBox.x(), clockBox.y(), clockBox.width(), rowH), Qt::AlignCenter, clock);
    p.setPen(QColor(190, 198, 214));
    p.setFont(font(rowH * 0.36));
    p.drawText(QRectF(clockBox.x(), clockBox.y() + rowH, clockBox.width(), rowH), Qt::AlignCenter,
               QStringLiteral("2ND"));
    p.restore();
}

// A screen bezel with the camera picture inside; returns the picture's rectangle.
QRectF drawScreen(QPainter& p, const QRectF& r) {
    // Corner radius and border width scale with the height. The picture is inset 3.5% of the
    // height on every side, so a screen 200 px tall keeps a 7 px bezel around its picture.
    QPainterPath bezel;
    bezel.addRoundedRect(r, r.height() * 0.05, r.height() * 0.05);
    p.setPen(QPen(QColor(80, 92, 120), std::max(1.0, r.height() / 160)));
    p.setBrush(QColor(12, 14, 20));
    p.drawPath(bezel);
    const double m = r.height() * 0.035;
    const QRectF picture = r.adjusted(m, m, -m, -m);
    QPainterPath clip;
    clip.addRoundedRect(picture, m * 0.6, m * 0.6);
    // Only the field is drawn under the rounded clip; the caller draws its overlays on the
    // returned rectangle without it.
    p.save();
    p.setClipPath(clip, Qt::IntersectClip);
    drawField(p, picture);
    p.restore();
    return picture;
}

void drawLight(QPainter& p, const QPointF& centre, double radius, const QColor& color) {
    // A translucent halo reaches out to 2.2 radii and fades to transparent; it uses the light's
    // own colour at alpha 110, so it always matches the light.
    QRadialGradient glow(centre, radius * 2.2);
    QColor halo = color;
    halo.setAlpha(110);
    glow.setColorAt(0, halo);
    glow.setColorAt(1, QColor(color.red(), color.green(), color.blue(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, radius * 2.2, radius * 2.2);
    // The body's gradient centre is shifted up and to the left, which gives the disc a highlight
    // there.
    QRadialGradient body(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.3);
    body.setColorAt(0, color.lighter(160));
    body.setColorAt(1, color.darker(110));
    p.setBrush(body);
    p.drawEllipse(centre, radius, radius);
}

void drawPill(QPainter& p, const QRectF& r, const QColor& fill, const QString& text, const QColor& ink = Qt::white) {
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // A corner radius of half the height gives fully round ends, and the text is half the height
    // tall.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(ink);
    p.setFont(font(r.height() * 0.5));
    p.drawText(r, Qt::AlignCenter, text);
}

// A pointer arrow with its tip at `tip`.
void drawPointer(QPainter& p, const QPointF& tip, double size) {
    // The outline is measured in units of size: a straight left edge runs down from the tip, then
    // a notch and a tail go down and to the right. The outline width is size/14, but never below
    // 1.
    QPainterPath arrow;
    arrow.moveTo(tip);
    arrow.lineTo(tip + QPointF(0, size));
    arrow.lineTo(tip + QPointF(size * 0.28, size * 0.74));
    arrow.lineTo(tip + QPointF(size * 0.48, size * 1.1));
    arrow.lineTo(tip + QPointF(size * 0.62, size * 1.03));
    arrow.lineTo(tip + QPointF(size * 0.43, size * 0.68));
    arrow.lineTo(tip + QPointF(size * 0.78, size * 0.68));
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, std::max(1.0, size / 14)));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
}

void drawBubble(QPainter& p, const QPointF& centre, double radius, const QColor& color, const QString& text) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(centre, radius, radius);
    p.setPen(Qt::white);
    // The label is 0.9 of the radius tall and centred in the disc's bounding square.
    p.setFont(font(radius * 0.9, QFont::Black));
    p.drawText(QRectF(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2), Qt::AlignCenter, text);
}

void drawVerticalArrow(QPainter& p, const QPointF& from, const QPointF& to, double width, const QColor& color) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(from, to);
    // dir is +1 when the arrow points up (to lies above from), so the head's two arms run back
    // down from the tip; an arrow pointing down flips them. The arms reach two pen widths out and
    // two back. Only the y order is compared.
    const double dir = to.y() < from.y() ? 1 : -1;
    QPainterPath head;
    head.moveTo(to + QPointF(-width * 2, dir * width * 2));
    head.lineTo(to);
    head.lineTo(to + QPointF(width * 2, dir * width * 2));
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(head);
}

void page1(QPainter& p, const QRectF& r) {
    // The screen takes the middle 76% of the width and 88% of the height. The board sits in the
    // picture's top-left corner and a recording badge in its top-right corner.
    const QRectF screen(r.x() + r.width() * 0.12, r.y() + r.height() * 0.06, r.width() * 0.76, r.height() * 0.88);
    const QRectF pic = drawScreen(p, screen);
    drawBoard(p, QRectF(pic.x() + pic.width() * 0.04, pic.y() + pic.height() * 0.06, pic.width() * 0.42,
                        pic.height() * 0.2),
              2, 3);
    // u is one twentieth of the picture height. The badge is 9u wide and 2.2u tall, with its right
    // edge 1u in from the picture's right.
    const double u = pic.height() / 20;
    const QRectF rec(pic.right() - u * 10, pic.y() + u * 1.2, u * 9, u * 2.2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawRoundedRect(rec, u * 1.1, u * 1.1);
    drawLight(p, QPointF(rec.x() + u * 1.2, rec.center().y()), u * 0.55, QColor(235, 40, 40));
    p.setPen(Qt::white);
    p.setFont(font(u * 1.1, QFont::Bold, "DejaVu Sans Mono"));
    p.drawText(rec.adjusted(u * 2.2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("00:42:17"));
}

void page2(QPainter& p, const QRectF& r) {
    // The board is centred, 72% wide. The tinted halves split its full width in two, clock box
    // included.
    const QRectF board(r.x() + r.width() * 0.14, r.y() + r.height() * 0.3, r.width() * 0.72, r.height() * 0.36);
    drawBoard(p, board, 2, 4);
    const double u = r.height() / 20;
    // The two halves a click scores for.
    const QRectF left(board.x(), board.y(), board.width() / 2, board.height());
    const QRectF right(board.center().x(), board.y(), board.width() / 2, board.height());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kAway.red(), kAway.green(), kAway.blue(), 60));
    p.drawRoundedRect(left, u * 0.3, u * 0.3);
    p.setBrush(QColor(kHome.red(), kHome.green(), kHome.blue(), 60));
    p.drawRoundedRect(right, u * 0.3, u * 0.3);
    p.setPen(QPen(QColor(255, 255, 255, 160), u * 0.1, Qt::DashLine));
    p.drawLine(QPointF(board.center().x(), board.y() - u * 0.6), QPointF(board.center().x(), board.bottom() + u * 0.6));
    drawBubble(p, QPointF(left.center().x(), board.y() - u * 2.3), u * 1.8, kAway, QStringLiteral("+1"));
    drawBubble(p, QPointF(right.center().x(), board.y() - u * 2.3), u * 1.8, kHome, QStringLiteral("+1"));
    // The left arrow points up; the right arrow points down and is fainter.
    drawVerticalArrow(p, QPointF(r.x() + r.width() * 0.06, r.y() + r.height() * 0.62),
                      QPointF(r.x() + r.width() * 0.06, r.y() + r.height() * 0.3), u * 0.45, QColor(255, 255, 255, 210));
    drawVerticalArrow(p, QPointF(r.right() - r.width() * 0.06, r.y() + r.height() * 0.36),
                      QPointF(r.right() - r.width() * 0.06, r.y() + r.height() * 0.68), u * 0.45, QColor(255, 255, 255, 150));
    p.setPen(QColor(190, 198, 214));
    p.setFont(font(u * 1.0, QFont::DemiBold));
    p.drawText(QRectF(left.x(), board.bottom() + u * 1.2, left.width(), u * 2), Qt::AlignCenter,
               QStringLiteral("Away side"));
    p.drawText(QRectF(right.x(), board.bottom() + u * 1.2, right.width(), u * 2), Qt::AlignCenter,
               QStringLiteral("Home side"));
}

void page3(QPainter& p, const QRectF& r) {
    const double u = r.height() / 20;
    // The editor panel, with the board above it.
    const QRectF panel(r.x() + r.width() * 0.2, r.y() + r.height() * 0.08, r.width() * 0.6, r.height() * 0.86);
    p.setPen(QPen(QColor(80, 92, 120), 1));
    p.setBrush(kPanel);
    p.drawRoundedRect(panel, u, u);
    drawBoard(p, QRectF(panel.x() + u, panel.y() + u, panel.width() - 2 * u, u * 4), 1, 0, QStringLiteral("20:00"));
    const QStringList fields = {QStringLiteral("Away Team"), QStringLiteral("Home Team"), QStringLiteral("Style")};
    const QStringList values = {QStringLiteral("Lions"), QStringLiteral("Hawks"), QStringLiteral("Flipboard")};
    for (int i = 0; i < fields.size(); ++i) {
        const QRectF row(panel.x() + u, panel.y() + u * (6.2 + i * 2.6), panel.width() - 2 * u, u * 2.1);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 16));
        p.drawRoundedRect(row, u * 0.4, u * 0.4);
        p.setPen(QColor(170, 178, 196));
        p.setFont(font(u * 0.85, QFont::Normal));
        p.drawText(row.adjusted(u * 0.7, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, fields[i]);
        p.setPen(kInk);
        p.setFont(font(u * 0.85, QFont::DemiBold));
        p.drawText(row.adjusted(0, 0, -u * 0.7, 0), Qt::AlignVCenter | Qt::AlignRight, values[i]);
    }
    const QColor swatches[] = {kAway, kHome, QColor(0, 150, 120), kOrange, QColor(120, 60, 200), QColor(240, 200, 0)};
    const double d = u * 1.3;
    const double y = panel.y() + u * 15.1;
    for (int i = 0; i < 6; ++i) {
        // Swatch centres step one diameter plus 0.6u. The first centre at 1.7u puts its left edge
        // at 1.05u, in line with the rows' 1u inset.
        const QPointF c(panel.x() + u * 1.7 + i * (d + u * 0.6), y);
        // Only the second swatch is ringed in white.
        p.setPen(i == 1 ? QPen(Qt::white, u * 0.18) : QPen(Qt::NoPen));
        p.setBrush(swatches[i]);
        p.drawEllipse(c, d / 2, d / 2);
    }
    // The pointer's tip rests 36% across the board and 3.3u below the panel top, which is inside
    // the board's lower, home row (3u to 5u).
    drawPointer(p, QPointF(panel.x() + u + (panel.width() - 2 * u) * 0.36, panel.y() + u * 3.3), u * 2.4);
}

void page4(QPainter& p, const QRectF& r) {
    const double u = r.height() / 20;
    // The record and pause controls sit 5.5u either side of the centre and 1.5u above it, each
    // ringed at a radius of 3.6u. Their lights and labels form a row at 80% of the height.
    const QPointF rec(r.center().x() - u * 5.5, r.center().y() - u * 1.5);
    // Record button: a white ring round a red disc.
    p.setPen(QPen(Qt::white, u * 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(rec, u * 3.6, u * 3.6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 36, 36));
    p.drawEllipse(rec, u * 2.9, u * 2.9);
    // Pause button.
    const QPointF pause(r.center().x() + u * 5.5, rec.y());
    p.setPen(QPen(Qt::white, u * 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(pause, u * 3.6, u * 3.6);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(pause.x() - u * 1.3, pause.y() - u * 1.6, u * 0.9, u * 3.2), u * 0.2, u * 0.2);
    p.drawRoundedRect(QRectF(pause.x() + u * 0.4, pause.y() - u * 1.6, u * 0.9, u * 3.2), u * 0.2, u * 0.2);
    // The two looks of the light under them, with the timer.
    const double ly = r.y() + r.height() * 0.8;
    // Each light sits 2.2u left of its button's centre, so with radius 0.7u its right edge is at
    // 1.5u left of centre. The text starts 1.1u left of centre, just after the light.
    drawLight(p, QPointF(rec.x() - u * 2.2, ly), u * 0.7, QColor(235, 40, 40));
    drawLight(p, QPointF(pause.x() - u * 2.2, ly), u * 0.7, QColor(255, 150, 20));
    p.setPen(kInk);
    p.setFont(font(u * 1.2, QFont::Bold, "DejaVu Sans Mono"));
    p.drawText(QRectF(rec.x() - u * 1.1, ly - u, u * 8, u * 2), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("00:42:17"));
    p.setPen(QColor(190, 198, 214));
    p.setFont(font(u * 1.0, QFont::DemiBold));
    p.drawText(QRectF(pause.x() - u * 1.1, ly - u, u * 8, u * 2), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Paused"));
}

void page5(QPainter& p, const QRectF& r) {
    // The screen fills the left 52% of the width. Waves arc out from just right of it, and the
    // service pills stand in a column at 71% of the width.
    const QRectF screen(r.x() + r.width() * 0.06, r.y() + r.height() * 0.12, r.width() * 0.52, r.height() * 0.76);
    const QRectF pic = drawScreen(p, screen);
    const double u = r.height() / 20;
    drawBoard(p, QRectF(pic.x() + u * 0.6, pic.y() + u * 0.6, pic.width() * 0.5, pic.height() * 0.2), 1, 1);
    drawPill(p, QRectF(pic.right() - u * 4.6, pic.y() + u * 0.7, u * 4, u * 1.6), QColor(226, 30, 44),
             QStringLiteral("LIVE"));
    // Waves going out from the screen.
    const QPointF origin(screen.right() + u * 0.6, screen.center().y());
    for (int i = 0; i < 3; ++i) {
        // Three arcs of radius 1.2u, 2.3u and 3.4u, with alpha 220, 160 and 100. drawArc takes
        // sixteenths of a degree: a start of -45° and a span of 90° give a quarter circle opening
        // to the right.
        const double rad = u * (1.2 + i * 1.1);
        QPen pen(QColor(255, 255, 255, 220 - i * 60), u * 0.45);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(origin.x() - rad, origin.y() - rad, rad * 2, rad * 2), -45 * 16, 90 * 16);
    }
    const QStringList services = {QStringLiteral("YouTube"), QStringLiteral("Facebook"), QStringLiteral("RTMP Server")};
    const QColor fills[] = {QColor(200, 30, 30), QColor(24, 119, 242), QColor(70, 80, 104)};
    // The pills start at 22%, 44% and 66% of the height, each 2.4u tall and a quarter of the width
    // wide.
    for (int i = 0; i < services.size(); ++i) {
        drawPill(p, QRectF(r.x() + r.width() * 0.71, r.y() + r.height() * (0.22 + i * 0.22), r.width() * 0.25, u * 2.4),
                 fills[i], services[i]);
    }
}

void page6(QPainter& p, const QRectF& r) {
    const double u = r.height() / 20;
    const int cols = 3, rows = 2;
    const double gap = u * 0.9;
    // Tile width is the smaller of two fits: three across 86% of the width, or two 16:9 rows in
    // 86% of the height. Example: r of 840×400 gives u 20 and gap 18. The width fit is (722.4 −
    // 36)/3 = 228.8 and the height fit is (344 − 18)/2 × 16/9 ≈ 289.8, so w = 228.8, h ≈ 128.7,
    // and the grid is centred.
    const double w = std::min((r.width() * 0.86 - gap * (cols - 1)) / cols, (r.height() * 0.86 - gap) / rows * 16 / 9);
    const double h = w * 9 / 16;
    const double left = r.center().x() - (w * cols + gap * (cols - 1)) / 2;
    const double top = r.center().y() - (h * rows + gap) / 2;
    const QStringList durations = {"1:32:05", "0:15", "0:20", "1:28:40", "0:10", "0:15"};
    for (int i = 0; i < cols * rows; ++i) {
        const QRectF t(left + (i % cols) * (w + gap), top + (i / cols) * (h + gap), w, h);
        QPainterPath clip;
        clip.addRoundedRect(t, u * 0.5, u * 0.5);
        // The field and the dark caption band are clipped to the tile's rounded corners; the
        // labels and the play mark are drawn after the restore.
        p.save();
        p.setClipPath(clip, Qt::IntersectClip);
        drawField(p, t);
        p.fillRect(QRectF(t.x(), t.bottom() - u * 1.6, t.width(), u * 1.6), QColor(0, 0, 0, 140));
        p.restore();
        p.setPen(Qt::white);
        p.setFont(font(u * 0.8, QFont::DemiBold));
        p.drawText(QRectF(t.x(), t.bottom() - u * 1.6, t.width() - u * 0.5, u * 1.6), Qt::AlignVCenter | Qt::AlignRight,
                   durations[i]);
        // A tile counts as a highlight when its duration text has at most four characters: "0:15"
        // does, "1:32:05" does not.
        const bool highlight = durations[i].size() <= 4;
        if (highlight) {
            drawPill(p, QRectF(t.x() + u * 0.4, t.y() + u * 0.4, u * 3.4, u * 1.1), kOrange,
                     QStringLiteral("Highlight"), QColor(20, 20, 20));
        }
        QPainterPath play;
        // The play mark and its dark disc sit 0.4u above the tile's centre.
        const QPointF c = t.center() - QPointF(0, u * 0.4);
        play.moveTo(c + QPointF(-u * 0.6, -u * 0.8));
        play.lineTo(c + QPointF(u * 0.9, 0));
        play.lineTo(c + QPointF(-u * 0.6, u * 0.8));
        play.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 110));
        p.drawEllipse(c, u * 1.3, u * 1.3);
        p.setBrush(Qt::white);
        p.drawPath(play);
    }
}
}  // namespace

void HelpPageArt::paint(QPainter& p, const QRectF& area, int page) {
    // Fits by width first, then by height if that is too tall. Example: an area of 630×200 gives
    // 300 tall by width, which is too tall, so the picture is 420×200, centred with 105 px on each
    // side.
    QSizeF size(area.width(), area.width() / kAspect);
    if (size.height() > area.height()) size = QSizeF(area.height() * kAspect, area.height());
    const QRectF r(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(),
                   size.height());
    // The render hints are set inside save and restore, so the caller's painter state comes back
    // unchanged.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    switch (page) {
    case 0: page1(p, r); break;
    case 1: page2(p, r); break;
    case 2: page3(p, r); break;
    case 3: page4(p, r); break;
    case 4: page5(p, r); break;
    case 5: page6(p, r); break;
    // Page numbers outside 0..5 draw nothing.
    default: break;
    }
    p.restore();
}
