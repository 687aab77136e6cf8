/*
 * Lays out a label's text once at a fixed reference pixel size and draws it through a scale so it
 * lands at the label's design size. The constructor normalises line breaks, takes vertical metrics
 * from the style font and any run fonts, then runs either the single-line or the multi-line
 * layout, and finally place(), which reads the lines those produced. Both layouts shrink through
 * m_scale, break through wrap() and cut through elide(), and build each drawn line with
 * makeLine(). makeLine() uses layoutPiece(), which carries the style's runs onto a piece through
 * its source indices.
 */
#include "scoreboard/TextBlock.h"

#include "scoreboard/BoardFonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace {

// Text is laid out at this pixel size and scaled to the design size when drawn.
constexpr int kReferencePixels = 256;
// Shrinking never goes below this, whatever the style allows.
constexpr double kSmallestScale = 0.01;
// Wide enough for any single line a board shows (in reference pixels).
constexpr double kUnboundedWidth = 1e7;
// Tolerance for width and height comparisons, so text that measures exactly at the limit still
// counts as fitting despite rounding.
constexpr double kEpsilon = 1e-6;

const QChar kEllipsis(0x2026);

// Line separators count as spaces because the constructor turns newlines into them, and trimming
// at line ends must drop them too.
bool isSpace(QChar c) { return c.isSpace() || c == QChar::LineSeparator; }

// A value that doesn't convert, or converts to NaN or infinity, comes back empty, so the attribute
// is treated as absent.
std::optional<double> finiteNumber(const QVariant& value) {
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

// Anything neither a QColor nor convertible to a string gives an invalid colour, which callers
// skip.
QColor colorValue(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QColor) return value.value<QColor>();
    if (value.canConvert<QString>()) return QColor::fromString(value.toString());
    return {};
}

}  // namespace

TextBlock::TextBlock(const TextStyle& style, const QSizeF& size) : m_style(style), m_size(size) {
    // A bad font size or empty text leaves the block with no lines: isEmpty() is true, draw() does
    // nothing and naturalWidth() is 0.
    if (!std::isfinite(style.fontSize) || style.fontSize <= 0 || style.text.text.isEmpty()) return;
    if (!std::isfinite(m_style.kerning)) m_style.kerning = 0;
    // For example, font size 25 gives 256 / 25 = 10.24 reference pixels per design unit.
    m_units = kReferencePixels / style.fontSize;
    m_text = style.text.text;
    const bool singleLine = style.numberOfLines == 1;
    for (QChar& c : m_text) {
        // On one line, newlines become spaces. Otherwise they become line separators, which
        // QTextLayout breaks at. Tabs and carriage returns always become spaces.
        if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator) c = singleLine ? QChar(' ') : QChar::LineSeparator;
        else if (c == QLatin1Char('\r') || c == QLatin1Char('\t')) c = QChar(' ');
    }

    // Vertical metrics come from the label's fonts only, so a fallback glyph (a letter the
    // digital font lacks) doesn't make the text jump.
    QFontMetricsF base(BoardFonts::font(style.fontName, kReferencePixels));
    double ascent = base.ascent();
    double descent = base.descent();
    for (const AttributedTextRun& run : style.text.runs) {
        const auto size = finiteNumber(run.attributes.value(kTextAttributeFontSize));
        const QVariant name = run.attributes.value(kTextAttributeFontName);
        // A run counts only if it names a font or has a positive size; a name alone falls back to
        // the style's size.
        if (!name.isValid() && !(size && *size > 0)) continue;
        // For example, a run of size 30 with 10.24 units per design unit asks for 307 pixels.
        const int pixels = static_cast<int>(std::lround((size && *size > 0 ? *size : style.fontSize) * m_units));
        QFontMetricsF fm(BoardFonts::font(name.isValid() ? name.toString() : style.fontName, pixels));
        ascent = std::max(ascent, fm.ascent());
        descent = std::max(descent, fm.descent());
    }
    // Back in design units, ascent plus descent is the line height that layout and placement use.
    m_ascent = ascent / m_units;
    m_descent = descent / m_units;

    if (singleLine)
        layoutSingleLine();
    else
        layoutLines();
    // place() reads m_lines, so it has to follow the layout.
    place();
}

TextBlock::~TextBlock() = default;
TextBlock::TextBlock(TextBlock&&) noexcept = default;
TextBlock& TextBlock::operator=(TextBlock&&) noexcept = default;

// Both ends are clamped to the text, and an end before the start gives an empty piece. The source
// index of each character lets formats follow it.
TextBlock::Piece TextBlock::slice(int from, int to) const {
    Piece piece;
    from = std::clamp(from, 0, static_cast<int>(m_text.size()));
    to = std::clamp(to, from, static_cast<int>(m_text.size()));
    piece.text = m_text.mid(from, to - from);
    piece.source.resize(static_cast<size_t>(to - from));
    for (int i = from; i < to; ++i) piece.source[static_cast<size_t>(i - from)] = i;
    return piece;
}

// With no wrapping and one line of kUnboundedWidth, the piece is measured as a single line; design
// metrics keep widths free of hinting.
std::shared_ptr<QTextLayout> TextBlock::layoutPiece(const Piece& piece) const {
    auto layout = std::make_shared<QTextLayout>(piece.text, BoardFonts::font(m_style.fontName, kReferencePixels));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout->setTextOption(option);

    // The style's ranges, carried over to wherever their characters ended up in the piece.
    QList<QTextLayout::FormatRange> ranges;
    // Scans the piece for each unbroken stretch of characters whose source index lies in
    // [location, location + length) and adds one range per stretch. The loop runs to count
    // inclusive so that a stretch reaching the end is closed.
    auto addRanges = [&](int64_t location, int64_t length, const QTextCharFormat& format) {
        const int64_t end = location + length;
        int start = -1;
        const int count = static_cast<int>(piece.source.size());
        for (int i = 0; i <= count; ++i) {
            const bool inside = i < count && piece.source[static_cast<size_t>(i)] >= location &&
                                piece.source[static_cast<size_t>(i)] < end;
            if (inside && start < 0) start = i;
            if (!inside && start >= 0) {
                ranges.append(QTextLayout::FormatRange{start, i - start, format});
                start = -1;
            }
        }
    };
    if (m_style.kerning != 0) {
        QTextCharFormat kern;
        kern.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        kern.setFontLetterSpacing(m_style.kerning * m_units);
        // INT_MAX as the length covers every character of any piece.
        addRanges(0, INT_MAX, kern);
    }
    for (const AttributedTextRun& run : m_style.text.runs) {
        if (run.length <= 0) continue;
        QTextCharFormat format;
        const auto size = finiteNumber(run.attributes.value(kTextAttributeFontSize));
        const QVariant name = run.attributes.value(kTextAttributeFontName);
        // Only the specified font properties are set, so the run changes just its family and size.
        if (name.isValid() || (size && *size > 0)) {
            const int pixels = static_cast<int>(std::lround((size && *size > 0 ? *size : m_style.fontSize) * m_units));
            format.setFont(BoardFonts::font(name.isValid() ? name.toString() : m_style.fontName, pixels),
                           QTextCharFormat::FontPropertiesSpecifiedOnly);
        }
        if (const auto kern = finiteNumber(run.attributes.value(kTextAttributeKern))) {
            format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            format.setFontLetterSpacing(*kern * m_units);
        }
        const QColor color = colorValue(run.attributes.value(kTextAttributeColor));
        if (color.isValid()) format.setForeground(color);
        // A run with nothing usable adds no range.
        if (!format.isEmpty()) addRanges(run.location, run.length, format);
    }
    layout->setFormats(ranges);

    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) line.setLineWidth(kUnboundedWidth);
    layout->endLayout();
    return layout;
}

double TextBlock::widthOf(const Piece& piece) const {
    if (piece.text.isEmpty()) return 0.0;
    const auto layout = layoutPiece(piece);
    // The natural width is divided by m_units to give design units at full size.
    return layout->lineCount() > 0 ? layout->lineAt(0).naturalTextWidth() / m_units : 0.0;
}

TextBlock::Line TextBlock::makeLine(const Piece& piece) const {
    Line line;
    line.text = piece.text;
    line.layout = layoutPiece(piece);
    line.width = line.layout->lineCount() > 0 ? line.layout->lineAt(0).naturalTextWidth() / m_units : 0.0;
    return line;
}

// Returns [from, to) cut with an ellipsis to fit `available` design units, or an empty piece when
// even the ellipsis alone doesn't fit.
TextBlock::Piece TextBlock::elide(int from, int to, double available) const {
    // Cut only between whole characters as the reader sees them.
    std::vector<int> bounds{from};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_text);
    finder.setPosition(from);
    while (finder.toNextBoundary() != -1 && finder.position() < to) bounds.push_back(static_cast<int>(finder.position()));
    bounds.push_back(to);
    // bounds runs from `from` to `to` through every grapheme boundary between them, so graphemes
    // is their count.
    const int graphemes = static_cast<int>(bounds.size()) - 1;
    const LineBreakMode mode = m_style.lineBreakMode;

    // The text keeping `kept` characters around the ellipsis.
    auto compose = [&](int kept) {
        int leftEnd = from;
        int rightStart = to;
        if (mode == LineBreakMode::TruncatingHead) {
            rightStart = bounds[static_cast<size_t>(graphemes - kept)];
        } else if (mode == LineBreakMode::TruncatingMiddle) {
            leftEnd = bounds[static_cast<size_t>((kept + 1) / 2)];
            rightStart = bounds[static_cast<size_t>(graphemes - kept / 2)];
        } else {
            leftEnd = bounds[static_cast<size_t>(kept)];
        }
        while (leftEnd > from && isSpace(m_text[leftEnd - 1])) --leftEnd;
        while (rightStart < to && isSpace(m_text[rightStart])) ++rightStart;
        Piece left = slice(from, leftEnd);
        const Piece right = slice(rightStart, to);
        // The ellipsis takes the source index of the last kept character on its left, else the
        // first on its right, so it gets their formatting.
        int anchor = from;
        if (!left.source.empty())
            anchor = left.source.back();
        else if (!right.source.empty())
            anchor = right.source.front();
        left.text += kEllipsis;
        left.source.push_back(anchor);
        left.text += right.text;
        left.source.insert(left.source.end(), right.source.begin(), right.source.end());
        // The result is drawn as one line, so separators inside the kept text become spaces.
        left.text.replace(QChar::LineSeparator, QChar(' '));
        return left;
    };
    auto fits = [&](const Piece& p) { return widthOf(p) <= available + kEpsilon; };

    // The binary search keeps `low` fitting and `high` not. compose(graphemes) is never tried, so
    // with 10 graphemes it settles in about four layouts on the most graphemes that fit.
    if (!fits(compose(0))) return {};
    int low = 0;  // fits
    int high = graphemes;  // the whole text didn't fit
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        if (fits(compose(mid)))
            low = mid;
        else
            high = mid;
    }
    return compose(low);
}

// Returns [start, end) ranges in m_text for each line QTextLayout breaks at `available` design
// units. CharWrapping breaks anywhere; other modes break at words and fall back to anywhere for an
// overlong word. Trailing spaces stay in the ranges for callers to trim.
std::vector<std::pair<int, int>> TextBlock::wrap(double available, LineBreakMode mode) const {
    Piece whole = slice(0, static_cast<int>(m_text.size()));
    auto layout = layoutPiece(whole);
    QTextOption option = layout->textOption();
    option.setWrapMode(mode == LineBreakMode::CharWrapping ? QTextOption::WrapAnywhere
                                                           : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    std::vector<std::pair<int, int>> lines;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(std::max(available * m_units, 0.0));
        lines.emplace_back(line.textStart(), line.textStart() + line.textLength());
    }
    layout->endLayout();
    return lines;
}

void TextBlock::layoutSingleLine() {
    const int length = static_cast<int>(m_text.size());
    Line full = makeLine(slice(0, length));
    m_naturalWidth = full.width;
    const double available = std::max(m_size.width(), 0.0);
    // The style's factor if it is finite and positive, else kSmallestScale, clamped to [0.01, 1].
    const double minimum = std::clamp(std::isfinite(m_style.minimumScaleFactor) && m_style.minimumScaleFactor > 0
                                          ? m_style.minimumScaleFactor
                                          : kSmallestScale,
                                      kSmallestScale, 1.0);
    if (m_style.adjustsFontSizeToFitWidth && full.width > available && full.width > 0)
        m_scale = std::max(minimum, available / full.width);
    // The room in full-size units: 150 / 0.8 = 187.5.
    const double room = available / m_scale;
    if (full.width <= room + kEpsilon) {
        m_lines.push_back(std::move(full));
        return;
    }
    m_truncated = true;
    switch (m_style.lineBreakMode) {
    case LineBreakMode::Clipping:
        // Clipping keeps the whole line and cuts it at the label's edge when drawn.
        m_clip = true;
        m_lines.push_back(std::move(full));
        return;
    case LineBreakMode::WordWrapping:
    case LineBreakMode::CharWrapping: {
        // One line: the words that fit, the rest cut off.
        const auto ranges = wrap(room, m_style.lineBreakMode);
        int end = ranges.empty() ? 0 : ranges.front().second;
        while (end > 0 && isSpace(m_text[end - 1])) --end;
        m_clip = true;
        m_lines.push_back(makeLine(slice(0, end)));
        return;
    }
    case LineBreakMode::TruncatingHead:
    case LineBreakMode::TruncatingTail:
    case LineBreakMode::TruncatingMiddle:
        break;
    }
    // elide() may return nothing, and then no line is drawn.
    Piece cut = elide(0, length, room);
    if (!cut.text.isEmpty()) m_lines.push_back(makeLine(cut));
}

void TextBlock::layoutLines() {
    const int length = static_cast<int>(m_text.size());
    const int maxLines = std::max(m_style.numberOfLines, 0);
    const double lineHeight = m_ascent + m_descent;
    const double available = std::max(m_size.width(), 0.0);
    const double height = std::max(m_size.height(), 0.0);
    const LineBreakMode mode = m_style.lineBreakMode;

    // Only forced breaks split text at this width, so the natural width is the widest forced line.
    for (const auto& [start, end] : wrap(kUnboundedWidth / m_units, LineBreakMode::WordWrapping))
        m_naturalWidth = std::max(m_naturalWidth, widthOf(slice(start, end)));

    // A scale fits when the text, wrapped at available / scale, stays within maxLines and its
    // lines times lineHeight times scale fit the height.
    auto fits = [&](double scale) {
        const auto lines = wrap(available / scale, mode);
        if (maxLines > 0 && static_cast<int>(lines.size()) > maxLines) return false;
        return static_cast<double>(lines.size()) * lineHeight * scale <= height + kEpsilon;
    };
    if (m_style.adjustsFontSizeToFitWidth && !fits(1.0)) {
        const double minimum = std::clamp(std::isfinite(m_style.minimumScaleFactor) && m_style.minimumScaleFactor > 0
                                              ? m_style.minimumScaleFactor
                                              : kSmallestScale,
                                          kSmallestScale, 1.0);
        // If even the minimum doesn't fit, the scale stays at the minimum. Otherwise 16 halvings
        // between it and 1 narrow the scale to within (1 − minimum) / 65536.
        double low = minimum;
        if (fits(low)) {
            double high = 1.0;
            for (int i = 0; i < 16; ++i) {
                const double mid = (low + high) / 2;
                if (fits(mid))
                    low = mid;
                else
                    high = mid;
            }
        }
        m_scale = low;
    }

    const double room = available / m_scale;
    const auto ranges = wrap(room, mode);
    size_t visible = ranges.size();
    if (maxLines > 0) visible = std::min(visible, static_cast<size_t>(maxLines));
    while (visible > 1 && static_cast<double>(visible) * lineHeight * m_scale > height + kEpsilon) --visible;
    const bool truncating = mode == LineBreakMode::TruncatingHead || mode == LineBreakMode::TruncatingTail ||
                            mode == LineBreakMode::TruncatingMiddle;
    for (size_t i = 0; i < visible; ++i) {
        auto [start, end] = ranges[i];
        // The final visible line is "last" only when some wrapped lines are hidden.
        const bool last = i + 1 == visible && visible < ranges.size();
        if (last) m_truncated = true;
        if (last && truncating) {
            // The last line elides all the remaining text from its start, so the ellipsis stands
            // for the hidden lines too.
            int restStart = start;
            int restEnd = length;
            while (restEnd > restStart && isSpace(m_text[restEnd - 1])) --restEnd;
            m_lines.push_back(makeLine(elide(restStart, restEnd, room)));
            continue;
        }
        while (end > start && isSpace(m_text[end - 1])) --end;
        m_lines.push_back(makeLine(slice(start, end)));
    }
    // Clipping applies only when text was cut without an ellipsis.
    m_clip = !truncating && m_truncated;
}

void TextBlock::place() {
    const double lineHeight = m_ascent + m_descent;
    const double height = m_size.height();
    if (m_style.numberOfLines == 1) {
        switch (m_style.baselineAdjustment) {
        case BaselineAdjustment::AlignBaselines:
            // Keeps the baseline where the full-size text would have it. For example, height 70,
            // line height 40, ascent 30 and scale 0.5 give 15 + 15 = 30.
            m_top = (height - lineHeight) / 2 + m_ascent * (1.0 - m_scale);
            break;
        case BaselineAdjustment::AlignCenters:
            // Centres the shrunk line: (70 − 40 × 0.5) / 2 = 25.
            m_top = (height - lineHeight * m_scale) / 2;
            break;
        case BaselineAdjustment::None:
            m_top = (height - lineHeight) / 2;
            break;
        }
    } else {
        // The whole block of lines is centred vertically.
        m_top = (height - static_cast<double>(m_lines.size()) * lineHeight * m_scale) / 2;
    }

    // Offsets are worked out in full-size units; draw() applies the shrink.
    const double room = std::max(m_size.width(), 0.0) / m_scale;
    const Qt::Alignment horizontal = m_style.alignment & Qt::AlignHorizontal_Mask;
    m_lineX.clear();
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        double x = 0.0;
        if (horizontal & Qt::AlignHCenter)
            x = (room - line.width) / 2;
        else if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
            x = room - line.width;
        // Text wider than the label starts at its left edge.
        x = std::max(x, 0.0);
        m_lineX.push_back(x);
        // A line with no text line still gets an x, so m_lineX stays parallel to m_lines.
        if (line.layout->lineCount() == 0) continue;
        QTextLine textLine = line.layout->lineAt(0);
        const double top = static_cast<double>(i) * lineHeight + m_ascent;
        // In reference pixels, line i's top plus ascent is its baseline; subtracting the text
        // line's own ascent gives the position QTextLayout expects.
        textLine.setPosition(QPointF(x * m_units, top * m_units - textLine.ascent()));
    }
}

QString TextBlock::displayedText() const {
    QStringList lines;
    for (const Line& line : m_lines) lines << line.text;
    return lines.join(QLatin1Char('\n'));
}

// Unites the shrunk box of every line; with no lines the rect stays null.
QRectF TextBlock::textRect() const {
    QRectF rect;
    const double lineHeight = (m_ascent + m_descent) * m_scale;
    for (size_t i = 0; i < m_lines.size(); ++i)
        rect |= QRectF(m_lineX[i] * m_scale, m_top + static_cast<double>(i) * lineHeight,
                       m_lines[i].width * m_scale, lineHeight);
    return rect;
}

void TextBlock::draw(QPainter& painter) const {
    if (m_lines.empty()) return;
    painter.save();
    // Clips to the label's box, intersected with any clip the painter already has.
    if (m_clip) painter.setClipRect(QRectF(QPointF(0, 0), m_size), Qt::IntersectClip);
    painter.setPen(m_style.textColor);
    painter.translate(0, m_top);
    // One factor maps reference pixels to design units and applies the shrink at once.
    const double k = m_scale / m_units;
    painter.scale(k, k);
    // Each layout is drawn at the origin because place() already set its line's position.
    for (const Line& line : m_lines) line.layout->draw(&painter, QPointF(0, 0));
    painter.restore();
}

double TextBlock::measure(const QString& text, const QString& fontName, double fontSize, double kerning) {
    TextStyle style;
    style.text.text = text;
    style.fontName = fontName;
    style.fontSize = fontSize;
    style.kerning = kerning;
    // With a single line and unbounded size nothing is cut or shrunk, so the natural width is the
    // full width. A bad size or empty text gives 0.
    return TextBlock(style, QSizeF(kUnboundedWidth, kUnboundedWidth)).naturalWidth();
}
