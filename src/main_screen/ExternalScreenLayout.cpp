/*
 * Holds the board's fixed design tables and the arithmetic that scales them onto a screen and fits
 * text into them. The tables are built once, as function-local statics. scaleFactor, boardRect and
 * placedRect map design points to view pixels through one uniform scale. fittedPixelSize, textFont
 * and fittedText then choose a font size, an upright or italic cut, and an elided string for each
 * label.
 */
#include "main_screen/ExternalScreenLayout.h"

#include "scoreboard/BoardFonts.h"

#include <QFontMetricsF>
#include <QRawFont>
#include <algorithm>
#include <cmath>

namespace {
const QString kScoreFont = QStringLiteral("HelveticaNeue-CondensedBold");
const QString kTextFont = QStringLiteral("HelveticaNeue-BoldItalic");
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kSystemBlue(0, 122, 255);
const QColor kWhite(255, 255, 255);
// The phone's system font size, which the "PERIOD" caption uses.
constexpr double kSystemFontSize = 14.0;
using E = ExternalScreenLayout::Element;

// Whether the font's own file has a glyph for every letter of the text
// (blanks and invisible marks such as direction marks need none).
bool fontHasEveryLetter(const QFont& font, const QString& text) {
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid()) return false;
    // Works on UCS-4 code points, so letters outside the basic plane are checked whole rather than
    // as surrogate halves.
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (QChar::isSpace(c) || category == QChar::Other_Format || category == QChar::Other_Control) continue;
        if (!raw.supportsCharacter(c)) return false;
    }
    return true;
}
}  // namespace

const std::vector<ExternalScreenLayout::Box>& ExternalScreenLayout::boxes() {
    // These repeat the rectangles of the six numeric labels; the team names have no box.
    static const std::vector<Box> table = {
        {{10, 52, 75, 75}},    // away score
        {{235, 52, 75, 75}},   // home score
        {{101, 2, 120, 48}},   // clock
        {{180, 72, 25, 30}},   // period
        {{92, 143, 35, 35}},   // away fouls
        {{192, 143, 35, 35}},  // home fouls
    };
    return table;
}

const std::vector<ExternalScreenLayout::Label>& ExternalScreenLayout::labels() {
    // Rows must stay in Element order, because label() indexes this table by the enum's value.
    static const std::vector<Label> table = {
        {E::AwayScore, {{10, 52, 75, 75}, kScoreFont, 65, kYellow}, QStringLiteral("0")},
        {E::HomeScore, {{235, 52, 75, 75}, kScoreFont, 65, kYellow}, QStringLiteral("0")},
        {E::Clock, {{101, 2, 120, 48}, kScoreFont, 40, kRed}, QStringLiteral("20:00")},
        {E::Period, {{180, 72, 25, 30}, kScoreFont, 25, kSystemBlue}, QStringLiteral("1")},
        {E::AwayFouls, {{92, 143, 35, 35}, kScoreFont, 25, kGreen}, QStringLiteral("0")},
        {E::HomeFouls, {{192, 143, 35, 35}, kScoreFont, 25, kGreen}, QStringLiteral("0")},
        {E::AwayTeam, {{11, 26, 75, 26}, kTextFont, 18, kWhite}, QStringLiteral("AWAY")},
        {E::HomeTeam, {{235, 26, 75, 26}, kTextFont, 18, kWhite}, QStringLiteral("HOME")},
    };
    return table;
}

const std::vector<std::pair<QString, ExternalScreenLayout::Text>>& ExternalScreenLayout::captions() {
    static const std::vector<std::pair<QString, Text>> table = {
        {QStringLiteral("PERIOD"),
         {{105, 74, 65, 26}, kTextFont, kSystemFontSize, kWhite, Qt::AlignRight | Qt::AlignVCenter}},
        {QStringLiteral("FOULS"), {{85, 123, 50, 20}, kTextFont, 11, kWhite}},
        {QStringLiteral("FOULS"), {{185, 123, 50, 20}, kTextFont, 11, kWhite}},
    };
    return table;
}

const ExternalScreenLayout::Label& ExternalScreenLayout::label(Element element) {
    // There is no bounds check; the value must be one of the eight Element members.
    return labels()[static_cast<size_t>(element)];
}

double ExternalScreenLayout::scaleFactor(const QSizeF& view) {
    if (view.width() <= 0 || view.height() <= 0) return 0;
    // Example: a 1920 x 1200 view gives min(1920, 1200 x 320 / 180 = 2133.3) / 320 = 6, so the
    // width limits. Empty or negative sizes give 0, which collapses every placed rectangle.
    return std::min(view.width(), view.height() * kDesignWidth / kDesignHeight) / kDesignWidth;
}

QRectF ExternalScreenLayout::boardRect(const QRectF& view) {
    const double s = scaleFactor(view.size());
    QRectF board(0, 0, kDesignWidth * s, kDesignHeight * s);
    // With that 1920 x 1200 view the board is 1920 x 1080 with its top at 60, leaving 60-pixel
    // bars above and below.
    board.moveCenter(view.center());
    return board;
}

QRectF ExternalScreenLayout::placedRect(const QRectF& design, const QRectF& view) {
    const QRectF board = boardRect(view);
    const double s = scaleFactor(view.size());
    const QRectF grown = design.adjusted(-1, -1, 1, 1);
    // Example: the clock {101, 2, 120, 48} grows to {100, 1, 122, 50}; at scale 6 on that board it
    // lands at x 600, y 66, size 732 x 300.
    return {board.left() + grown.left() * s, board.top() + grown.top() * s, grown.width() * s, grown.height() * s};
}

int ExternalScreenLayout::fittedPixelSize(const QString& fontName, int pixelSize, const QString& text,
                                          const QSizeF& rect) {
    // Example: 65 gives ceil(16.25) = 17. Only sizes of 1 or less have nothing to shrink to, and
    // they come back as at least 1.
    const int smallest = std::max(1, static_cast<int>(std::ceil(pixelSize * kMinimumFontScale)));
    if (text.isEmpty() || pixelSize <= smallest) return std::max(pixelSize, 1);
    // The cut is chosen once at the requested size, so every size tried is measured in the same
    // upright or italic face.
    const bool upright = !textFont(fontName, pixelSize, text).italic();
    const auto fits = [&](int size) {
        QFont font = BoardFonts::font(fontName, size);
        if (upright) font.setItalic(false);
        const QFontMetricsF metrics(font);
        return metrics.horizontalAdvance(text) <= rect.width() && metrics.tightBoundingRect(text).height() <= rect.height();
    };
    if (fits(pixelSize)) return pixelSize;
    // The largest size that fits; text width grows with the size.
    int low = smallest, high = pixelSize;
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        (fits(mid) ? low : high) = mid;
    }
    return low;
}

QFont ExternalScreenLayout::textFont(const QString& fontName, int pixelSize, const QString& text) {
    QFont font = BoardFonts::font(fontName, pixelSize);
    // Italic is dropped only for this text, so other labels keep the italic face.
    if (font.italic() && !fontHasEveryLetter(font, text)) font.setItalic(false);
    return font;
}

QString ExternalScreenLayout::fittedText(const QFont& font, const QString& text, double width) {
    const QFontMetricsF metrics(font);
    // Text that fits is returned as is; otherwise it is cut at the right with an ellipsis to fit
    // within width.
    if (metrics.horizontalAdvance(text) <= width) return text;
    return metrics.elidedText(text, Qt::ElideRight, width);
}
