#pragma once
#include "scoreboard/ImageView.h"
#include "scoreboard/ScoreboardBase.h"
#include "scoreboard/View.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QVariant>

// Small pieces several board tests share.
namespace board_test_helpers {

// The colour of the board's background image at a point in design units.
inline QColor backgroundAt(const ScoreboardBase& board, QPointF design) {
    const QImage image = board.scoreboardImageView()->image();
    const double s = image.devicePixelRatio();
    return image.pixelColor(QPoint(int(design.x() * s), int(design.y() * s)));
}

// The colour of a background image at a point in design units.
inline QColor backgroundAt(const QImage& background, QPointF design) {
    return background.pixelColor((design * background.devicePixelRatio()).toPoint());
}

// Where a view sits in the board's own design units.
inline QRectF designFrame(const ScoreboardBase& board, const View& view) {
    return view.frame().translated(-board.currentDrawPoint());
}

// A small logo: a yellow disc on dark green.
inline QImage sampleLogo() {
    QImage logo(105, 72, QImage::Format_ARGB32);
    logo.fill(QColor(0, 90, 40));
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 210, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(25, 8, 56, 56));
    return logo;
}

// A whole number in a QVariant, held as a qint64.
inline QVariant n(qint64 v) { return QVariant::fromValue<qint64>(v); }

}  // namespace board_test_helpers
