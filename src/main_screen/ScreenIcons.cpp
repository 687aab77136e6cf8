/*
 * Draws every camera-screen icon with QPainter vector shapes rather than image files. pixmap makes
 * a transparent, antialiased pixmap and hands draw a rect in logical units; draw picks the shapes
 * by the icon name. Sizes are fractions of the rect's width s, so each icon scales to any button
 * size. The helpers ring, disc, centredText, livePill, signalBars, gear and speaker are shared by
 * several names. An unknown name gets a bare ring.
 */
#include "main_screen/ScreenIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {
const QColor kIconRed(232, 48, 48);
const QColor kBlue(30, 136, 229);
const QColor kIconWhite(245, 245, 245);
const QColor kGrey(140, 146, 156);

// The pen is 6% of the width, and the ellipse is inset 5% per side so the stroke stays inside the
// rect. The fill is translucent black. At 60 px: pen 3.6, inset 3, ellipse 54 px across.
void ring(QPainter& p, const QRectF& r, const QColor& color = kIconWhite) {
    p.setPen(QPen(color, r.width() * 0.06));
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(r.adjusted(r.width() * 0.05, r.height() * 0.05, -r.width() * 0.05, -r.height() * 0.05));
}

// A filled circle with no outline, centred on c.
void disc(QPainter& p, const QPointF& c, qreal radius, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(c, radius, radius);
}

// The pixel size is rounded and clamped to at least 1, so even a tiny icon gets a valid font size.
void centredText(QPainter& p, const QRectF& r, const QString& text, const QColor& color, qreal pixelSize) {
    QFont f("DejaVu Sans");
    f.setBold(true);
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    p.setFont(f);
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, text);
}

// Inset 4% left and right and 28% top and bottom, so the pill is 44% of the height. Its radius of
// half that height makes both ends round, and the text is 55% of the pill's height. For 50×50:
// pill 46×22, radius 11, text 12 px.
void livePill(QPainter& p, const QRectF& r, const QColor& fill, const QColor& text, bool outline) {
    const QRectF pill = r.adjusted(r.width() * 0.04, r.height() * 0.28, -r.width() * 0.04, -r.height() * 0.28);
    p.setPen(outline ? QPen(text, r.width() * 0.04) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    centredText(p, pill, QStringLiteral("LIVE"), text, pill.height() * 0.55);
}

// Three bottom-aligned bars, each r.width/4.6 wide, 1.4 widths apart, at 35%, 65% and 95% of the
// height. The first `lit` bars take the colour and the rest are translucent white, so lit 0 dims
// all three.
void signalBars(QPainter& p, const QRectF& r, int lit, const QColor& color) {
    const qreal w = r.width() / 4.6;
    for (int i = 0; i < 3; ++i) {
        const qreal h = r.height() * (0.35 + 0.3 * i);
        const QRectF bar(r.left() + r.width() * 0.1 + i * w * 1.4, r.bottom() - r.height() * 0.1 - h, w, h);
        p.setPen(Qt::NoPen);
        p.setBrush(i < lit ? color : QColor(255, 255, 255, 70));
        p.drawRoundedRect(bar, w * 0.25, w * 0.25);
    }
}

// Sixteen arc steps alternate between the outer (36%) and inner (27%) radius to form eight teeth.
// The added 12% circle with OddEvenFill leaves a hole in the middle.
void gear(QPainter& p, const QRectF& r, const QColor& color) {
    const QPointF c = r.center();
    const qreal outer = r.width() * 0.36, inner = r.width() * 0.27;
    QPainterPath path;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        // Step i spans (i−0.5)π/8 to (i+0.5)π/8, so step 0 is centred on angle 0 and every even
        // step is a tooth.
        const qreal a0 = (i - 0.5) * M_PI / teeth, a1 = (i + 0.5) * M_PI / teeth;
        const qreal rad = i % 2 == 0 ? outer : inner;
        const QPointF p0 = c + QPointF(std::cos(a0) * rad, std::sin(a0) * rad);
        const QPointF p1 = c + QPointF(std::cos(a1) * rad, std::sin(a1) * rad);
        // After the first point, lineTo to p0 draws the radial flank between the two radii.
        if (i == 0) path.moveTo(p0);
        else path.lineTo(p0);
        path.lineTo(p1);
    }
    path.closeSubpath();
    path.addEllipse(c, r.width() * 0.12, r.width() * 0.12);
    path.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
}

// The cone is a six-point polygon. Muted adds a cross right of it in kIconRed; otherwise two arcs
// are drawn from −50° to +50°, in Qt's sixteenths of a degree, hence the factor of 16.
void speaker(QPainter& p, const QRectF& r, bool muted) {
    const qreal s = r.width();
    QPainterPath body;
    body.moveTo(r.left() + s * 0.2, r.top() + s * 0.38);
    body.lineTo(r.left() + s * 0.35, r.top() + s * 0.38);
    body.lineTo(r.left() + s * 0.55, r.top() + s * 0.2);
    body.lineTo(r.left() + s * 0.55, r.top() + s * 0.8);
    body.lineTo(r.left() + s * 0.35, r.top() + s * 0.62);
    body.lineTo(r.left() + s * 0.2, r.top() + s * 0.62);
    body.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kIconWhite);
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
    if (muted) {
        p.setPen(QPen(kIconRed, s * 0.07, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(r.left() + s * 0.64, r.top() + s * 0.38), QPointF(r.left() + s * 0.82, r.top() + s * 0.62));
        p.drawLine(QPointF(r.left() + s * 0.82, r.top() + s * 0.38), QPointF(r.left() + s * 0.64, r.top() + s * 0.62));
    } else {
        p.setPen(QPen(kIconWhite, s * 0.06, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(r.left() + s * 0.4, r.top() + s * 0.3, s * 0.35, s * 0.4), -50 * 16, 100 * 16);
        p.drawArc(QRectF(r.left() + s * 0.35, r.top() + s * 0.18, s * 0.52, s * 0.64), -50 * 16, 100 * 16);
    }
}

// The names are compared exactly, in order, and the first match wins.
void draw(QPainter& p, const QString& name, const QRectF& r) {
    const qreal s = r.width();
    const QPointF c = r.center();
    // Both record names draw the same icon.
    if (name == "Sidebar-Record" || name == "Sidebar-StartRecord") {
        ring(p, r);
        disc(p, c, s * 0.3, kIconRed);
    } else if (name == "Sidebar-Pause") {
        ring(p, r);
        p.setPen(Qt::NoPen);
        p.setBrush(kIconRed);
        p.drawRoundedRect(QRectF(c.x() - s * 0.17, c.y() - s * 0.2, s * 0.12, s * 0.4), s * 0.03, s * 0.03);
        p.drawRoundedRect(QRectF(c.x() + s * 0.05, c.y() - s * 0.2, s * 0.12, s * 0.4), s * 0.03, s * 0.03);
    } else if (name == "Sidebar-Setup") {
        ring(p, r);
        disc(p, c, s * 0.3, kIconRed);
        gear(p, QRectF(c.x() - s * 0.22, c.y() - s * 0.22, s * 0.44, s * 0.44), kIconWhite);
    } else if (name == "Sidebar-BrandingShow" || name == "Sidebar-BrandingHide") {
        // The show icon gets a kIconWhite ring. The hide icon gets a kBlue ring plus a slash from
        // bottom-left to top-right.
        ring(p, r, name == "Sidebar-BrandingShow" ? kIconWhite : kBlue);
        centredText(p, r, QStringLiteral("AD"), kIconWhite, s * 0.3);
        if (name == "Sidebar-BrandingHide") {
            p.setPen(QPen(kBlue, s * 0.06, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(r.left() + s * 0.28, r.bottom() - s * 0.28), QPointF(r.right() - s * 0.28, r.top() + s * 0.28));
        }
    } else if (name == "Sidebar-Stop") {
        ring(p, r);
        p.setPen(Qt::NoPen);
        p.setBrush(kIconWhite);
        p.drawRoundedRect(QRectF(c.x() - s * 0.16, c.y() - s * 0.16, s * 0.32, s * 0.32), s * 0.04, s * 0.04);
    } else if (name == "Sidebar-Photo" || name == "Sidebar-Shutter") {
        ring(p, r);
        p.setPen(QPen(kIconWhite, s * 0.05));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(c.x() - s * 0.22, c.y() - s * 0.13, s * 0.44, s * 0.3), s * 0.05, s * 0.05);
        p.drawEllipse(QPointF(c.x(), c.y() + s * 0.02), s * 0.08, s * 0.08);
        p.drawLine(QPointF(c.x() - s * 0.08, c.y() - s * 0.17), QPointF(c.x() + s * 0.08, c.y() - s * 0.17));
    } else if (name == "Sidebar-Highlights") {
        ring(p, r);
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            // Ten points alternate between 24% and 10% radius in steps of π/5, starting at −π/2,
            // so the first tip points up (Qt's y grows downward).
            const qreal a = -M_PI / 2 + i * M_PI / 5, rad = i % 2 == 0 ? s * 0.24 : s * 0.1;
            const QPointF pt(c.x() + rad * qCos(a), c.y() + rad * qSin(a));
            if (i == 0) star.moveTo(pt);
            else star.lineTo(pt);
        }
        star.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(kIconWhite);
        p.drawPath(star);
    } else if (name == "Sidebar-Share") {
        ring(p, r);
        p.setPen(QPen(kIconWhite, s * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(c.x() - s * 0.08, c.y() - s * 0.06), QPointF(c.x() - s * 0.16, c.y() - s * 0.06),
                                  QPointF(c.x() - s * 0.16, c.y() + s * 0.2), QPointF(c.x() + s * 0.16, c.y() + s * 0.2),
                                  QPointF(c.x() + s * 0.16, c.y() - s * 0.06), QPointF(c.x() + s * 0.08, c.y() - s * 0.06)}));
        p.drawLine(QPointF(c.x(), c.y() + s * 0.08), QPointF(c.x(), c.y() - s * 0.24));
        p.drawPolyline(QPolygonF({QPointF(c.x() - s * 0.08, c.y() - s * 0.16), QPointF(c.x(), c.y() - s * 0.24),
                                  QPointF(c.x() + s * 0.08, c.y() - s * 0.16)}));
    } else if (name == "Sidebar-BrandingShow" || name == "Sidebar-BrandingHide") {
        ring(p, r);
        p.setPen(QPen(kIconWhite, s * 0.05));
        p.setBrush(name == "Sidebar-BrandingHide" ? kIconWhite : QBrush(Qt::NoBrush));
        p.drawRoundedRect(QRectF(c.x() - s * 0.2, c.y() - s * 0.12, s * 0.4, s * 0.24), s * 0.04, s * 0.04);
    } else if (name == "Topbar-CameraFocusLock") {
        p.setPen(QPen(kIconWhite, s * 0.06));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(r.left() + s * 0.14, r.top() + s * 0.3, s * 0.72, s * 0.48), s * 0.08, s * 0.08);
        // The inner square's colour is a literal, not one of the shared constants.
        p.setPen(QPen(QColor(250, 196, 0), s * 0.06));
        p.drawRect(QRectF(c.x() - s * 0.12, c.y() - s * 0.04, s * 0.24, s * 0.24));
    } else if (name == "Sidebar-AudioOn" || name == "Sidebar-AudioOff") {
        speaker(p, r, name == "Sidebar-AudioOff");
    } else if (name == "Sidebar-LiveBlue") {
        livePill(p, r, kBlue, kIconWhite, false);
    } else if (name == "Sidebar-LiveRed" || name == "Sidebar-LiveStop") {
        livePill(p, r, kIconRed, kIconWhite, false);
    } else if (name == "Sidebar-LiveStart") {
        // The outlined pills have a translucent fill. The setup variant draws its outline and text
        // in kGrey.
        livePill(p, r, QColor(0, 0, 0, 90), kIconWhite, true);
    } else if (name == "Sidebar-LiveSetup") {
        livePill(p, r, QColor(0, 0, 0, 90), kGrey, true);
    } else if (name == "LiveStatus-Good") {
        // The four status names map to 3, 2, 1 and 0 lit bars.
        signalBars(p, r, 3, QColor(76, 200, 90));
    } else if (name == "LiveStatus-Ok") {
        signalBars(p, r, 2, QColor(250, 196, 0));
    } else if (name == "LiveStatus-Bad") {
        signalBars(p, r, 1, kIconRed);
    } else if (name == "LiveStatus-NoData") {
        signalBars(p, r, 0, kGrey);
    } else if (name == "Topbar-Settings") {
        gear(p, r, kIconWhite);
    } else if (name == "Topbar-Library") {
        p.setPen(Qt::NoPen);
        p.setBrush(kIconWhite);
        // A 2×2 grid: cell 26%, gap 8%, start (s − 0.6s)/2 = 0.2s centres it. i%2 picks the column
        // and i/2 the row.
        const qreal cell = s * 0.26, gap = s * 0.08, start = (s - 2 * cell - gap) / 2;
        for (int i = 0; i < 4; ++i)
            p.drawRoundedRect(QRectF(r.left() + start + (i % 2) * (cell + gap), r.top() + start + (i / 2) * (cell + gap),
                                     cell, cell),
                              s * 0.04, s * 0.04);
    } else if (name == "Topbar-Camera") {
        p.setPen(QPen(kIconWhite, s * 0.06));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(r.left() + s * 0.14, r.top() + s * 0.3, s * 0.72, s * 0.48), s * 0.08, s * 0.08);
        p.drawRect(QRectF(c.x() - s * 0.1, r.top() + s * 0.22, s * 0.2, s * 0.08));
        // Two 150° arcs, from 30° and from 210°, leave gaps at 0–30° and 180–210° around the lens.
        p.drawArc(QRectF(c.x() - s * 0.14, c.y() - s * 0.06, s * 0.28, s * 0.28), 30 * 16, 150 * 16);
        p.drawArc(QRectF(c.x() - s * 0.14, c.y() - s * 0.06, s * 0.28, s * 0.28), 210 * 16, 150 * 16);
    } else if (name == "Topbar-Scoreboard") {
        p.setPen(Qt::NoPen);
        p.setBrush(kIconWhite);
        p.drawRoundedRect(QRectF(r.left() + s * 0.1, r.top() + s * 0.28, s * 0.8, s * 0.44), s * 0.06, s * 0.06);
        centredText(p, QRectF(r.left() + s * 0.1, r.top() + s * 0.28, s * 0.8, s * 0.44), QStringLiteral("0:0"),
                    QColor(20, 24, 32), s * 0.26);
    } else if (name == "Topbar-Remote" || name == "Topbar-RemoteOn") {
        // On: the rune on a blue disc, so the switched-on link shows at a glance.
        if (name == "Topbar-RemoteOn") disc(p, c, s * 0.46, kBlue);
        p.setPen(QPen(kIconWhite, s * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // The path is left open (no closeSubpath) and stroked only, with round joins. It spans 32%
        // of the width and 60% of the height around the centre.
        QPainterPath b;
        b.moveTo(c.x() - s * 0.16, c.y() - s * 0.14);
        b.lineTo(c.x() + s * 0.16, c.y() + s * 0.14);
        b.lineTo(c.x(), c.y() + s * 0.3);
        b.lineTo(c.x(), c.y() - s * 0.3);
        b.lineTo(c.x() + s * 0.16, c.y() - s * 0.14);
        b.lineTo(c.x() - s * 0.16, c.y() + s * 0.14);
        p.drawPath(b);
    } else {
        // Any other name, including an empty one, gets the bare ring.
        ring(p, r);
    }
}
}  // namespace

// The backing store is size × ratio; for example, 44×44 at 2.0 is 88×88. setDevicePixelRatio makes
// it paint at 44 logical pixels, and draw works in logical units.
QPixmap ScreenIcons::pixmap(const QString& name, const QSize& size, qreal devicePixelRatio) {
    QPixmap pm(size * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    // A new QPixmap's contents are undefined, so it is cleared to transparent before painting.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p, name, QRectF(QPointF(0, 0), QSizeF(size)));
    return pm;
}
