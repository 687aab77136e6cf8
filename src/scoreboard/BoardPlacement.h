#pragma once
#include "app/SettingsTypes.h"
#include "scoreboard/EdgeInsets.h"
#include "scoreboard/ScoreboardTypes.h"

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <optional>

class View;

// The arithmetic of putting a board on the video canvas: the canvas of each recording
// resolution, the board's scale and margins, its corner for each location, the scaling of
// its views about the location's anchor, and where it lands on the screen. Pure functions;
// the board keeps the state.
//
// Interface orientations: 1 and 2 portrait, 3 and 4 landscape (0, unknown, lays out as portrait).
class BoardPlacement {
public:
    BoardPlacement() = delete;

    static bool isLandscape(int64_t orientation) { return orientation == 3 || orientation == 4; }

    // The canvas in pixels, turned for landscape; nothing for a resolution outside the table.
    static std::optional<QSize> canvasSize(VideoResolutionType resolution, int64_t orientation);
    // Output pixels per canvas pixel: a 4K recording renders the 1080-wide canvas at twice its size.
    static int outputScale(VideoResolutionType resolution);
    // Frames per second the recording runs at, for pacing redraws.
    static double frameRate(VideoResolutionType resolution);

    // Canvas width / 640 (portrait) or / 1136 (landscape), times the percentage.
    static double scaleFactor(const QSizeF& canvas, int64_t orientation, int64_t scalePercentage);
    // `scale`, or less when the board of `design` size with its `margins` (unscaled) would not
    // fit the canvas at it: a wide board is drawn smaller, never cut off.
    static double fittedScale(double scale, const QSizeF& canvas, const QSizeF& design, const EdgeInsets& margins);
    // Stored margins text, each side times the scale.
    static EdgeInsets scaledMargins(const QString& margins, double scale);

    // Top-left corner of a board of `design` size at a location (top left for any other value).
    static QPointF drawPoint(ScoreboardLocation location, const QSizeF& canvas, const QSizeF& design,
                             const EdgeInsets& margins);

    // Moves a view whose transform already holds the uniform scale `scale` so the scaled board
    // keeps its margins to the edges of its location. Any other location leaves it as it is.
    static void scaleView(View& view, ScoreboardLocation location, const QSizeF& canvas, const EdgeInsets& margins,
                          double scale);

    // The board's rectangle on a screen showing the whole canvas aspect-fit. `scaledArea` is
    // the scaled board on the canvas; `screen` the screen's two sides in either order.
    static QRectF screenRect(const QRectF& scaledArea, const QSizeF& canvas, const QSizeF& screen,
                             int64_t screenOrientation, ScoreboardLocation location, const EdgeInsets& margins);
    // `size` fitted aspect-preserving and centred inside `bounds`.
    static QRectF aspectFit(const QSizeF& size, const QRectF& bounds);
};
