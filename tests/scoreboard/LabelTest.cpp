/*
 * Checks how a Label lays out text through the TextBlock it returns: shrink-to-fit, cutting by
 * line-break mode, alignment, kerning, where shrunk text sits vertically, several lines, and empty
 * or sizeless input. Each test sets a Label up through its setters and only then reads
 * textBlock(), so every expectation concerns the layout of the final settings. The last test
 * renders labels and checks that their painted pixels stay inside the label's box. SetUp calls
 * boardFontsForTests() before every test, so the named faces measure the same way in each run.
 */
#include "scoreboard/BoardRenderer.h"
#include "scoreboard/Label.h"
#include "scoreboard/TextBlock.h"

#include "BoardViewTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Absolute slack in frame units, so exact layout relations can be compared despite floating-point
// rounding.
constexpr double kLayoutTolerance = 1e-6;

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override { boardFontsForTests(); }

    // Builds the single-line name label the shrink tests share: 24 high, centred, a 24-point bold
    // face, allowed to shrink to a quarter of its size. Tests may override any of these
    // afterwards.
    static std::shared_ptr<Label> nameLabel(const QString& text, double width) {
        auto label = std::make_shared<Label>(QRectF(0, 0, width, 24));
        label->setText(text);
        label->setFont("HelveticaNeue-Bold", 24);
        label->setTextAlignment(Qt::AlignHCenter);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(0.25);
        return label;
    }
};

TEST_F(LabelTest, ShrinkToFitStaysInsideTheFrameAndAboveTheMinimumScale) {
    const struct {
        const char* text;
        double width;
        double minimum;
    } cases[] = {
        {"Home", 106, 0.25},
        {"Eagles United", 106, 0.25},
        {"Saint Bartholomew's Academy", 106, 0.25},
        {"Saint Bartholomew's Academy Wanderers Football Club", 106, 0.25},
        {"Saint Bartholomew's Academy Wanderers Football Club", 106, 0.5},
        {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 60, 0.25},
        {"Long name without any minimum at all in this label", 40, 0.0},
    };
    // Each case falls into one of three outcomes, chosen from the natural width against the frame
    // width. For example, a natural width of 212 in a 106 frame with minimum 0.25 gives 212 × 0.25
    // = 53 ≤ 106, so the scale must be 106 / 212 = 0.5 with the whole text shown. A natural width
    // of 600 gives 150 > 106, so the scale stops at 0.25 and the text ends in an ellipsis.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto label = nameLabel(c.text, c.width);
        // Replaces the 0.25 that nameLabel set, so the last case, with minimum 0.0, may shrink
        // without a lower limit.
        label->setMinimumScaleFactor(c.minimum);
        const TextBlock& block = label->textBlock();
        EXPECT_LE(block.fontScale(), 1.0);
        EXPECT_GE(block.fontScale(), c.minimum - kLayoutTolerance);
        // Whatever is drawn fits the frame: shrunk, or cut at the minimum scale.
        EXPECT_LE(block.textRect().width(), c.width + kLayoutTolerance);
        EXPECT_GE(block.textRect().left(), -kLayoutTolerance);
        // The unscaled width of the whole text, which decides the branch below.
        const double full = block.naturalWidth();
        if (full <= c.width) {
            EXPECT_EQ(block.fontScale(), 1.0);
            EXPECT_FALSE(block.isTruncated());
        } else if (full * c.minimum <= c.width) {
            EXPECT_NEAR(block.fontScale(), c.width / full, kLayoutTolerance);
            EXPECT_FALSE(block.isTruncated());
            EXPECT_EQ(block.displayedText(), c.text);
        } else {
            EXPECT_NEAR(block.fontScale(), c.minimum, kLayoutTolerance);
            EXPECT_TRUE(block.isTruncated());
            EXPECT_TRUE(block.displayedText().endsWith(QChar(0x2026)));
        }
    }
}

// With no shrinking, text wider than 150 is cut according to the mode. The table states which ends
// survive: tail keeps the start, head keeps the end, middle keeps both around an ellipsis,
// clipping keeps both ends without an ellipsis, and word wrapping keeps the start without an
// ellipsis.
TEST_F(LabelTest, WithoutShrinkingLongTextIsCutAsTheModeSays) {
    const QString text = "Alpha Beta Gamma Delta Epsilon";
    const struct {
        LineBreakMode mode;
        bool startsWithText;
        bool endsWithText;
        bool hasEllipsis;
    } cases[] = {
        {LineBreakMode::TruncatingTail, true, false, true},
        {LineBreakMode::TruncatingHead, false, true, true},
        {LineBreakMode::TruncatingMiddle, true, true, true},
        {LineBreakMode::Clipping, true, true, false},
        {LineBreakMode::WordWrapping, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto label = std::make_shared<Label>(QRectF(0, 0, 150, 30));
        label->setText(text);
        label->setFont("Arial-BoldMT", 24);
        label->setLineBreakMode(c.mode);
        const TextBlock& block = label->textBlock();
        const QString shown = block.displayedText();
        EXPECT_TRUE(block.isTruncated());
        EXPECT_EQ(block.fontScale(), 1.0);
        EXPECT_EQ(shown.startsWith("Al"), c.startsWithText) << shown.toStdString();
        EXPECT_EQ(shown.endsWith("on"), c.endsWithText) << shown.toStdString();
        EXPECT_EQ(shown.contains(QChar(0x2026)), c.hasEllipsis) << shown.toStdString();
        // Clipping keeps the whole text, so its rect may be wider than the frame; only the other
        // modes are held to 150.
        if (c.mode != LineBreakMode::Clipping) {
            EXPECT_LE(block.textRect().width(), 150 + kLayoutTolerance);
        }
    }
    // The tail cut keeps as much as fits: one more character would not.
    auto label = std::make_shared<Label>(QRectF(0, 0, 150, 30));
    label->setText(text);
    label->setFont("Arial-BoldMT", 24);
    const QString shown = label->textBlock().displayedText();
    // The last shown character is treated as the ellipsis, so dropping it leaves the kept prefix.
    // If the label showed 'Alpha Be…', kept would be 'Alpha Be' and longer 'Alpha Bet…', which
    // must measure wider than 150.
    const QString kept = shown.left(shown.size() - 1);
    const QString longer = text.left(kept.size() + 1) + QChar(0x2026);
    EXPECT_GT(TextBlock::measure(longer, "Arial-BoldMT", 24), 150);
}

// The text's left edge is checked as a share of the free room. If '07' were 30 wide, room would be
// 170 and a centred line would start at 85. Justify, with a single line, is expected to start at
// the left like AlignLeft.
TEST_F(LabelTest, AlignmentPlacesTheLineInTheFrame) {
    const struct {
        Qt::Alignment alignment;
        double expectedLeft;  // as a share of the free room
    } cases[] = {
        {Qt::AlignLeft, 0.0},
        {Qt::AlignHCenter, 0.5},
        {Qt::AlignRight, 1.0},
        {Qt::AlignJustify, 0.0},
    };
    for (const auto& c : cases) {
        auto label = std::make_shared<Label>(QRectF(0, 0, 200, 40));
        label->setText("07");
        label->setFont("Arial-BoldMT", 24);
        label->setTextAlignment(c.alignment);
        const QRectF rect = label->textBlock().textRect();
        const double room = 200 - rect.width();
        EXPECT_NEAR(rect.left(), room * c.expectedLeft, kLayoutTolerance);
        // One line is centred vertically.
        EXPECT_NEAR(rect.center().y(), 20, kLayoutTolerance);
    }
}

TEST_F(LabelTest, KerningFollowsEveryCharacterTheLastOneIncluded) {
    // Kerning 19 is added after each of the two characters, so the kerned width is plain + 38;
    // 0.02 absorbs rounding in the measurement.
    const double plain = TextBlock::measure("07", "Arial-BoldMT", 68);
    EXPECT_NEAR(TextBlock::measure("07", "Arial-BoldMT", 68, 19), plain + 2 * 19, 0.02);

    // Right-aligned kerned digits keep the kerning's gap at the right edge.
    auto label = std::make_shared<Label>(QRectF(25, 47, 120, 72));
    label->setText("07");
    label->setFont("Arial-BoldMT", 68);
    label->setTextAlignment(Qt::AlignRight);
    label->setKerning(19);
    // textRect is in the label's own coordinates: the frame origin (25, 47) does not appear, and
    // the right edge lands on the bounds width 120.
    EXPECT_NEAR(label->textBlock().textRect().right(), 120, kLayoutTolerance);
    EXPECT_NEAR(label->textBlock().naturalWidth(), plain + 38, 0.02);

    // Kerning given as a text attribute works the same.
    auto attributed = std::make_shared<Label>(QRectF(0, 0, 300, 72));
    attributed->setFont("Arial-BoldMT", 68);
    // One run covering characters 0 to 2, both digits, carries the kern attribute, so the natural
    // width must match the setKerning case.
    attributed->setAttributedText(AttributedText{"07", {AttributedTextRun{0, 2, {{kTextAttributeKern, 19.0}}}}});
    EXPECT_NEAR(attributed->textBlock().naturalWidth(), plain + 38, 0.02);
}

// Two shrunk copies of one long name are compared with an unshrunk 'Home' label in the same frame.
// AlignCenters keeps the box centre at the full-size centre, with its height scaled by the font
// scale; AlignBaselines moves the box so that its top plus the ascent share of its height matches
// the full-size baseline.
TEST_F(LabelTest, ShrunkTextSitsOnTheBaselineOrCentreAsAsked) {
    auto full = nameLabel("Home", 106);
    auto centred = nameLabel("Saint Bartholomew's Academy", 106);
    centred->setBaselineAdjustment(BaselineAdjustment::AlignCenters);
    auto baseline = nameLabel("Saint Bartholomew's Academy", 106);
    baseline->setBaselineAdjustment(BaselineAdjustment::AlignBaselines);
    // Without a real shrink the comparisons below would hold trivially, so the test stops here if
    // the name fits at full size.
    ASSERT_LT(centred->textBlock().fontScale(), 1.0);
    const double scale = centred->textBlock().fontScale();

    const QRectF fullRect = full->textBlock().textRect();
    const QRectF centredRect = centred->textBlock().textRect();
    const QRectF baselineRect = baseline->textBlock().textRect();
    EXPECT_NEAR(centredRect.center().y(), fullRect.center().y(), kLayoutTolerance);
    EXPECT_NEAR(centredRect.height(), fullRect.height() * scale, kLayoutTolerance);
    // The baselines (box top plus the scaled ascent) line up with the full-size text's.
    const double ascentShare = 27.0 / 34.375;  // this face's ascent over its line height
    EXPECT_NEAR(baselineRect.top() + baselineRect.height() * ascentShare,
                fullRect.top() + fullRect.height() * ascentShare, 0.01);
}

// One label goes through three settings in turn, and textBlock() is read again after each change.
TEST_F(LabelTest, SeveralLinesWrapAndTheLastShownLineIsCut) {
    auto label = std::make_shared<Label>(QRectF(0, 0, 120, 200));
    label->setText("one two three four five six seven eight nine ten eleven twelve");
    label->setFont("Arial", 20);
    label->setNumberOfLines(2);
    const TextBlock& block = label->textBlock();
    const QStringList lines = block.displayedText().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("one"));
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    EXPECT_TRUE(block.isTruncated());
    EXPECT_LE(block.textRect().width(), 120 + kLayoutTolerance);

    // Unlimited lines stop where the height ends.
    label->setNumberOfLines(0);
    label->setBoundsSize(QSizeF(120, 50));
    const TextBlock& limited = label->textBlock();
    EXPECT_LE(limited.textRect().height(), 50 + kLayoutTolerance);
    EXPECT_TRUE(limited.isTruncated());

    // Shrinking fits the whole text into the lines allowed.
    label->setNumberOfLines(2);
    label->setAdjustsFontSizeToFitWidth(true);
    // This step keeps the 120 × 50 frame from the previous one, so the scaled lines must fit both
    // its width and its 50 height.
    label->setMinimumScaleFactor(0.25);
    const TextBlock& shrunk = label->textBlock();
    EXPECT_FALSE(shrunk.isTruncated());
    EXPECT_LT(shrunk.fontScale(), 1.0);
    EXPECT_LE(shrunk.displayedText().split('\n').size(), 2);
    EXPECT_LE(shrunk.textRect().height(), 50 + kLayoutTolerance);
}

// Width is expected to scale linearly with font size: 12 points give half the width of 24. At 24,
// the label's own size, it also equals the TextBlock's natural width.
TEST_F(LabelTest, MeasuringIsLinearInTheFontSizeForTheBoardsStepDown) {
    auto label = nameLabel("Wanderers", 106);
    const double at24 = label->textWidthForFontSize(24);
    EXPECT_NEAR(label->textWidthForFontSize(12), at24 / 2, 1e-3);
    EXPECT_NEAR(at24, label->textBlock().naturalWidth(), 1e-6);
}

// No text, a font size of zero and a NaN font size each give an empty TextBlock.
TEST_F(LabelTest, EmptyOrSizelessTextDrawsNothing) {
    auto label = std::make_shared<Label>(QRectF(0, 0, 100, 30));
    EXPECT_TRUE(label->textBlock().isEmpty());
    label->setText("x");
    label->setFontSize(0);
    EXPECT_TRUE(label->textBlock().isEmpty());
    label->setFontSize(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(label->textBlock().isEmpty());
}

// Renders a very long name under five layouts, each with a shadow offset by (4, 4) and blurred by
// 3, at scales 1 and 2. Some ink must be drawn, and its bounding box must lie inside the label's
// box mapped to device pixels, so neither glyphs nor shadow leave the box.
TEST_F(LabelTest, NoTextPaintsOutsideTheLabelsBox) {
    // 500 repeats make the text far wider than any box here, so each case must shrink, cut, clip
    // or wrap.
    const QString longName = QString("Wanderers Ag ").repeated(500);
    const struct {
        const char* name;
        QSizeF size;
        int lines;
        LineBreakMode mode;
        bool shrink;
    } cases[] = {
        {"name shrunk then cut", {106, 24}, 1, LineBreakMode::TruncatingTail, true},
        {"box lower than the font", {106, 10}, 1, LineBreakMode::TruncatingTail, false},
        {"clipped line", {106, 24}, 1, LineBreakMode::Clipping, false},
        {"wrapped lines", {106, 30}, 0, LineBreakMode::WordWrapping, false},
        {"cut lines", {106, 30}, 0, LineBreakMode::TruncatingMiddle, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = std::make_shared<View>(QRectF(0, 0, 400, 200));
        // The box sits well inside the 400 × 200 root, so ink that escapes it still lands on the
        // image and is caught.
        const QRectF box(QPointF(147, 85), c.size);
        auto label = std::make_shared<Label>(box);
        label->setFont("HelveticaNeue-Bold", 24);
        label->setText(longName);
        label->setNumberOfLines(c.lines);
        label->setLineBreakMode(c.mode);
        label->setAdjustsFontSizeToFitWidth(c.shrink);
        label->setMinimumScaleFactor(0.25);
        label->setShadowColor(Qt::black);
        label->setShadowOffset(QPointF(4, 4));
        label->setShadowBlur(3);
        root->addSubview(label);
        for (double scale : {1.0, 2.0}) {
            const QRect ink = inkBounds(BoardRenderer::render(*root, scale));
            // The box is scaled and widened to whole pixels; at scale 2 the allowed area starts at
            // (294, 170) and is 212 wide.
            const QRect allowed = QTransform::fromScale(scale, scale).mapRect(box).toAlignedRect();
            EXPECT_FALSE(ink.isEmpty()) << scale;
            EXPECT_TRUE(allowed.contains(ink)) << scale << " ink " << ink.x() << "," << ink.y() << " "
                                               << ink.width() << "x" << ink.height();
        }
    }
}

}  // namespace
