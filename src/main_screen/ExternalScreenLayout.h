#pragma once
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

// The arena board of the external display, drawn in a 320 x 180 design area and
// scaled to the screen: the boxes of the background and the labels over them, one
// row each. Plain data and arithmetic; the view paints it.
class ExternalScreenLayout {
public:
    // The board's changing labels, in the order of the table.
    enum class Element : int {
        AwayScore,
        HomeScore,
        Clock,
        Period,
        AwayFouls,
        HomeFouls,
        AwayTeam,
        HomeTeam,
    };
    static constexpr int kElementCount = 8;

    struct Box {
        QRectF rect;  // design points
    };
    struct Text {
        QRectF rect;  // design points
        QString fontName;
        double fontSize = 0;  // design points
        QColor color;
        Qt::Alignment alignment = Qt::AlignCenter;
    };
    struct Label {
        Element element;
        Text style;
        QString initialText;
    };

    static constexpr double kDesignWidth = 320.0;
    static constexpr double kDesignHeight = 180.0;
    static constexpr double kBorderWidth = 4.0;
    // A label may shrink its font to this part of its size to fit.
    static constexpr double kMinimumFontScale = 0.25;

    static const std::vector<Box>& boxes();
    static const std::vector<Label>& labels();
    // The fixed captions ("PERIOD", "FOULS" twice).
    static const std::vector<std::pair<QString, Text>>& captions();
    static const Label& label(Element element);

    // Width of the largest 320:180 rectangle inside `view`, divided by 320.
    static double scaleFactor(const QSizeF& view);
    // That rectangle, centred in the view: the board; the rest are bars.
    static QRectF boardRect(const QRectF& view);
    // Where a label's design rectangle lands: one design point larger on each side
    // than its box, at its place on the fitted board.
    static QRectF placedRect(const QRectF& design, const QRectF& view);
    // The pixel size that fits `text` into `rect` (width, and the glyphs' height),
    // starting from `pixelSize` and going no lower than a quarter of it.
    static int fittedPixelSize(const QString& fontName, int pixelSize, const QString& text, const QSizeF& rect);
    // The named face for `text`: upright when its italic cut lacks a letter of
    // the text, as the italic cut has no Arabic, say, and the fallbacks for an
    // italic face draw nothing for it.
    static QFont textFont(const QString& fontName, int pixelSize, const QString& text);
    // The text as drawn in `width`: whole when it fits, otherwise (at the
    // smallest size) cut with "…", never clipped at both edges.
    static QString fittedText(const QFont& font, const QString& text, double width);
};
