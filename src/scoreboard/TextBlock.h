#pragma once
#include "scoreboard/TextStyle.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

class QPainter;
class QTextLayout;

// A label's text laid out in the label's size: shrunk to fit when the style allows, wrapped,
// cut with an ellipsis where it still doesn't fit, aligned, and centred vertically.
//
// The layout is done once at a large reference pixel size and drawn through a scale, so
// the result doesn't depend on the output resolution: the same text breaks and truncates
// the same way on a 720p and a 4K canvas, and glyphs are drawn at the final pixel size.
class TextBlock {
public:
    TextBlock(const TextStyle& style, const QSizeF& size);
    ~TextBlock();
    TextBlock(TextBlock&&) noexcept;
    TextBlock& operator=(TextBlock&&) noexcept;

    // 1 unless shrink-to-fit made the text smaller; never below the style's minimum.
    double fontScale() const { return m_scale; }
    double fontSize() const { return m_style.fontSize * m_scale; }
    // Width of the whole text on one line at full size, kerning included.
    double naturalWidth() const { return m_naturalWidth; }
    bool isTruncated() const { return m_truncated; }
    // The drawn lines, joined by '\n', with the ellipsis where text was cut.
    QString displayedText() const;
    // The drawn lines' boxes in the label's coordinates.
    QRectF textRect() const;
    bool isEmpty() const { return m_lines.empty(); }

    // Draws in the label's coordinates with the style's colours.
    void draw(QPainter& painter) const;

    // Width of `text` on one line in a board font at `fontSize` design units.
    static double measure(const QString& text, const QString& fontName, double fontSize, double kerning = 0.0);

private:
    struct Piece {
        QString text;
        std::vector<int> source;  // index in the style's text of each character
    };
    struct Line {
        std::shared_ptr<QTextLayout> layout;
        QString text;
        double width = 0.0;  // design units at full size
    };

    Piece slice(int from, int to) const;
    std::shared_ptr<QTextLayout> layoutPiece(const Piece& piece) const;
    double widthOf(const Piece& piece) const;
    Line makeLine(const Piece& piece) const;
    Piece elide(int from, int to, double available) const;
    std::vector<std::pair<int, int>> wrap(double available, LineBreakMode mode) const;
    void layoutSingleLine();
    void layoutLines();
    void place();

    TextStyle m_style;
    QSizeF m_size;
    QString m_text;         // the style's text with line breaks made explicit
    double m_units = 1.0;   // reference pixels per design unit
    double m_ascent = 0.0;  // design units at full size
    double m_descent = 0.0;
    double m_scale = 1.0;
    double m_naturalWidth = 0.0;
    bool m_truncated = false;
    bool m_clip = false;
    double m_top = 0.0;  // design units in the label
    std::vector<Line> m_lines;
    std::vector<double> m_lineX;  // design units at full size, before the shrink
};
