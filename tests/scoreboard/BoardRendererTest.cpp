/*
 * Tests the view renderer that turns a tree of views into a premultiplied image at a given scale,
 * along with the helpers boards draw with. These cover image views' content modes, ImageContext
 * drawing in design units, shadows through PaintLayer, the clock view bound to a TextLabelState,
 * and Gaussian blur. Most tests add views under a 200 × 100 root and check single pixels or the
 * inkBounds of what BoardRenderer produces. SetUp registers the board fonts first, so text labels
 * measure and draw with the bundled faces.
 */
#include "scoreboard/BoardRenderer.h"
#include "scoreboard/ClockLabelView.h"
#include "scoreboard/ImageBlur.h"
#include "scoreboard/ImageContext.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/PaintLayer.h"
#include "scoreboard/View.h"

#include "BoardViewTestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A plain view with the given frame, filled with one colour.
std::shared_ptr<View> filled(const QRectF& frame, const QColor& color) {
    auto v = std::make_shared<View>(frame);
    v->setBackgroundColor(color);
    return v;
}

// A white label in the bold HelveticaNeue face at the given size.
std::shared_ptr<Label> textLabel(const QRectF& frame, const QString& text, double size = 24) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont("HelveticaNeue-Bold", size);
    label->setTextColor(Qt::white);
    return label;
}

// Share of the drawn pixels that are only partly covered: soft, blurred edges have more.
double softEdgeShare(const QImage& image) {
    // Fully transparent pixels are skipped, so the result is soft pixels over all touched pixels;
    // an image with no ink gives 0 instead of dividing by zero.
    int ink = 0;
    int soft = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(image.pixel(x, y));
            if (a == 0) continue;
            ++ink;
            if (a < 255) ++soft;
        }
    return ink ? static_cast<double>(soft) / ink : 0.0;
}

class BoardRendererTest : public ::testing::Test {
protected:
    void SetUp() override { boardFontsForTests(); }
    // Built fresh for each test, since gtest creates a new fixture object per test.
    std::shared_ptr<View> root = std::make_shared<View>(QRectF(0, 0, 200, 100));
};

TEST_F(BoardRendererTest, RendersPremultipliedAtTheOutputSizeTransparentWhereEmpty) {
    root->addSubview(filled(QRectF(10, 20, 30, 40), Qt::red));
    // Scale 1.5 gives 300 × 150 pixels. Pixel (30, 50) is design point (20, 33.3), inside the red
    // view spanning x 10–40 and y 20–60.
    const QImage image = BoardRenderer::render(*root, 1.5);
    EXPECT_EQ(image.size(), QSize(300, 150));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(alphaAt(image, 0, 0), 0);
    EXPECT_EQ(image.pixel(30, 50), qRgba(255, 0, 0, 255));
    // A zero scale yields a null image.
    EXPECT_TRUE(BoardRenderer::render(*root, 0).isNull());

    // Rendering again into the same picture reuses it and clears what was there.
    QImage target = image;
    // detach gives target its own buffer, so the pointer compared after renderInto belongs to
    // target alone.
    target.detach();
    const uchar* bits = target.constBits();
    root->subviews().front()->setHidden(true);
    BoardRenderer::renderInto(target, *root, 1.5);
    EXPECT_EQ(target.constBits(), bits);
    // With the only view hidden, none of the red drawn earlier may remain.
    EXPECT_TRUE(inkBounds(target).isNull());
}

TEST_F(BoardRendererTest, HiddenAndTransparentViewsPaintNothing) {
    auto hidden = filled(QRectF(0, 0, 50, 50), Qt::red);
    hidden->setHidden(true);
    auto invisible = filled(QRectF(50, 0, 50, 50), Qt::red);
    invisible->setAlpha(0);
    auto hiddenParent = std::make_shared<View>(QRectF(100, 0, 100, 100));
    hiddenParent->setHidden(true);
    hiddenParent->addSubview(filled(QRectF(0, 0, 50, 50), Qt::red));
    hiddenParent->addSubview(textLabel(QRectF(0, 50, 100, 50), "Hidden"));
    auto hiddenText = textLabel(QRectF(0, 50, 100, 50), "Gone");
    hiddenText->setHidden(true);
    // The hidden view, the alpha-zero view, the hidden parent and the hidden text all sit under
    // the root together, and none may leave ink.
    for (const auto& v : {hidden, invisible, hiddenParent}) root->addSubview(v);
    root->addSubview(hiddenText);
    EXPECT_TRUE(inkBounds(BoardRenderer::render(*root, 2)).isNull());

    hiddenParent->setHidden(false);
    // Unhiding the parent draws its children from the parent's origin at x = 100.
    EXPECT_EQ(inkBounds(BoardRenderer::render(*root, 1)).left(), 100);
}

TEST_F(BoardRendererTest, ScaleTwoDoublesTheGeometry) {
    root->addSubview(filled(QRectF(10, 20, 30, 40), Qt::red));
    auto label = textLabel(QRectF(60, 10, 130, 40), "Home 07");
    root->addSubview(label);
    const QImage one = BoardRenderer::render(*root, 1);
    const QImage two = BoardRenderer::render(*root, 2);
    EXPECT_EQ(inkBounds(one.copy(0, 0, 50, 100)), QRect(10, 20, 30, 40));
    // Scale 2 maps (10, 20, 30, 40) to (20, 40, 60, 80). The crops keep the box and the label
    // apart.
    EXPECT_EQ(inkBounds(two.copy(0, 0, 100, 200)), QRect(20, 40, 60, 80));

    // Text bounds use an alpha threshold of 127 to ignore faint edge pixels, and the checks allow
    // a few pixels of slack because glyph edges don't double exactly.
    const QRect textOne = inkBounds(one.copy(55, 0, 145, 100), 127).translated(55, 0);
    const QRect textTwo = inkBounds(two.copy(110, 0, 290, 200), 127).translated(110, 0);
    EXPECT_NEAR(textTwo.left(), 2 * textOne.left(), 2);
    EXPECT_NEAR(textTwo.right(), 2 * textOne.right(), 3);
    EXPECT_NEAR(textTwo.top(), 2 * textOne.top(), 2);
    EXPECT_NEAR(textTwo.bottom(), 2 * textOne.bottom(), 3);
}

TEST_F(BoardRendererTest, TextIsDrawnAtTheOutputResolutionNotStretched) {
    root->addSubview(textLabel(QRectF(0, 0, 200, 100), "Rag 88", 60));
    // The same text rendered natively at 4× is compared with the text rendered at 1× and then
    // smoothly upscaled.
    const QImage native = BoardRenderer::render(*root, 4);
    const QImage stretched =
        BoardRenderer::render(*root, 1).scaled(native.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Native glyph edges are one pixel wide; stretched ones smear over four.
    EXPECT_LT(softEdgeShare(native), 0.5 * softEdgeShare(stretched));

    // A label scaled by its transform, the way boards scale their labels, draws like the
    // same label rendered at that scale.
    auto scaledRoot = std::make_shared<View>(QRectF(0, 0, 400, 200));
    auto scaledLabel = textLabel(QRectF(0, 0, 200, 100), "Rag 88", 60);
    scaledLabel->setTransform(QTransform::fromScale(2, 2));
    scaledLabel->setFrame(QRectF(0, 0, 400, 200));
    scaledRoot->addSubview(scaledLabel);
    // Render scale 2 with a scale-2 transform on the 200 × 100 label must give the same ink as the
    // plain label rendered at scale 4.
    const QImage viaTransform = BoardRenderer::render(*scaledRoot, 2);
    EXPECT_EQ(inkBounds(viaTransform, 127), inkBounds(native, 127));
}

TEST_F(BoardRendererTest, ShadowFollowsTheTextByItsOffsetAndSpreadsWithBlur) {
    auto label = textLabel(QRectF(20, 20, 160, 60), "07", 40);
    label->setTextColor(Qt::blue);
    label->setShadowColor(Qt::red);
    label->setShadowOffset(QPointF(5, 3));
    root->addSubview(label);
    auto reference = std::make_shared<View>(QRectF(0, 0, 200, 100));
    reference->addSubview(textLabel(QRectF(20, 20, 160, 60), "07", 40));

    // The reference is the same text with no shadow, which locates the glyphs alone.
    const QRect text = inkBounds(BoardRenderer::render(*reference, 2), 127);
    const QImage image = BoardRenderer::render(*root, 2);
    const QRect all = inkBounds(image, 127);
    EXPECT_NEAR(all.left(), text.left(), 1);
    EXPECT_NEAR(all.top(), text.top(), 1);
    // At render scale 2 the 5 × 3 offset becomes 10 × 6 pixels, so only the right and bottom edges
    // grow.
    EXPECT_NEAR(all.right(), text.right() + 10, 1);
    EXPECT_NEAR(all.bottom(), text.bottom() + 6, 1);
    QRect shadow;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qRed(image.pixel(x, y)) > 200 && qBlue(image.pixel(x, y)) < 30) shadow |= QRect(x, y, 1, 1);
    ASSERT_FALSE(shadow.isNull());
    EXPECT_TRUE(text.translated(10, 6).adjusted(-1, -1, 1, 1).contains(shadow));

    label->setShadowBlur(4);
    const QRect blurred = inkBounds(BoardRenderer::render(*root, 2), 0);
    // A blur of 4 must spread the ink more than 4 pixels past the unblurred shadow; threshold 0
    // counts any faint ink.
    EXPECT_GT(blurred.right(), all.right() + 4);
    EXPECT_GT(blurred.bottom(), all.bottom() + 4);

    // Text without coverage casts no shadow.
    label->setTextColor(Qt::transparent);
    EXPECT_TRUE(inkBounds(BoardRenderer::render(*root, 2)).isNull());
}

TEST_F(BoardRendererTest, AlphaFadesAViewAndItsSubviewsAsOnePicture) {
    auto group = std::make_shared<View>(QRectF(0, 0, 200, 100));
    group->setAlpha(0.5);
    group->addSubview(filled(QRectF(0, 0, 120, 100), Qt::red));
    group->addSubview(filled(QRectF(80, 0, 120, 100), Qt::red));
    root->addSubview(group);
    const QImage image = BoardRenderer::render(*root, 1);
    // The group is faded once as a whole: both x = 40, covered by one child, and x = 100, covered
    // by both, read about 128, half of 255.
    EXPECT_NEAR(alphaAt(image, 40, 50), 128, 1);
    EXPECT_NEAR(alphaAt(image, 100, 50), 128, 1);  // the overlap is no darker

    auto single = filled(QRectF(0, 0, 50, 50), Qt::blue);
    single->setAlpha(0.25);
    group->setAlpha(1);
    group->addSubview(single);
    // At group alpha 1, only the child's own 0.25 applies, so blue reads about 64, a quarter of
    // 255.
    EXPECT_NEAR(qBlue(BoardRenderer::render(*root, 1).pixel(10, 10)), 64, 1);
}

TEST_F(BoardRendererTest, RoundedCornersClipTheSubviewsOnlyWhenAsked) {
    auto card = std::make_shared<View>(QRectF(20, 20, 100, 60));
    card->setCornerRadius(20);
    card->addSubview(filled(QRectF(0, 0, 100, 60), Qt::green));
    root->addSubview(card);
    // (21, 21) lies in the rounded corner, and the green child still fills it until clipsToBounds
    // is on.
    EXPECT_EQ(alphaAt(BoardRenderer::render(*root, 1), 21, 21), 255);
    card->setClipsToBounds(true);
    const QImage clipped = BoardRenderer::render(*root, 1);
    EXPECT_EQ(alphaAt(clipped, 21, 21), 0);
    // (70, 50) is well inside the card, so clipping leaves it opaque.
    EXPECT_EQ(alphaAt(clipped, 70, 50), 255);

    // A background alone follows the corners too.
    auto plate = filled(QRectF(130, 20, 60, 60), Qt::white);
    plate->setCornerRadius(15);
    root->addSubview(plate);
    // Even without clipping, a view's own background is cut to its corner radius.
    EXPECT_EQ(alphaAt(BoardRenderer::render(*root, 1), 131, 21), 0);
}

TEST_F(BoardRendererTest, ImageViewsFitTheirImagesAsTheContentModeSays) {
    QImage wide(200, 100, QImage::Format_ARGB32_Premultiplied);
    wide.fill(Qt::blue);
    QImage sharpWide(400, 200, QImage::Format_ARGB32_Premultiplied);
    sharpWide.fill(Qt::blue);
    sharpWide.setDevicePixelRatio(2);
    // Expected image rectangles for a 200 × 100 image in a 100 × 100 view. Fill stretches to the
    // whole view. Fit scales by 0.5 to 100 × 50, centred at y 25. Aspect fill scales by 1 and
    // centres the overflow at x −50. Centre keeps the natural size.
    const struct {
        ContentMode mode;
        QRectF rect;
    } cases[] = {
        {ContentMode::ScaleToFill, QRectF(0, 0, 100, 100)},
        {ContentMode::ScaleAspectFit, QRectF(0, 25, 100, 50)},
        {ContentMode::ScaleAspectFill, QRectF(-50, 0, 200, 100)},
        {ContentMode::Center, QRectF(-50, 0, 200, 100)},
    };
    for (const auto& c : cases) {
        // The 400 × 200 image at ratio 2 measures 200 × 100 in design units, so it must give the
        // same rectangles.
        for (const QImage& image : {wide, sharpWide}) {
            ImageView view(QRectF(0, 0, 100, 100));
            view.setImage(image);
            view.setContentMode(c.mode);
            EXPECT_EQ(view.imageRect(), c.rect) << static_cast<int>(c.mode);
        }
    }

    auto fit = std::make_shared<ImageView>(QRectF(50, 0, 100, 100));
    fit->setImage(wide);
    fit->setContentMode(ContentMode::ScaleAspectFit);
    root->addSubview(fit);
    // The fitted rectangle is shifted by the view's x of 50.
    EXPECT_EQ(inkBounds(BoardRenderer::render(*root, 1)), QRect(50, 25, 100, 50));
    fit->setContentMode(ContentMode::ScaleAspectFill);
    fit->setClipsToBounds(true);
    EXPECT_EQ(inkBounds(BoardRenderer::render(*root, 1)), QRect(50, 0, 100, 100));
    // A null image draws nothing.
    fit->setImage(QImage());
    EXPECT_TRUE(inkBounds(BoardRenderer::render(*root, 1)).isNull());
}

TEST_F(BoardRendererTest, ImageContextDrawsInDesignUnitsAtTheGivenScale) {
    // Size 10 × 5 at scale 3 gives a 30 × 15 image with ratio 3. The 5-unit square covers pixels
    // 0–14, so (14, 14) is red and (15, 0) is not.
    const QImage image = ImageContext::draw(QSizeF(10, 5), 3, [](QPainter& p) {
        p.fillRect(QRectF(0, 0, 5, 5), Qt::red);
    });
    EXPECT_EQ(image.size(), QSize(30, 15));
    EXPECT_EQ(image.devicePixelRatio(), 3);
    EXPECT_EQ(image.pixel(14, 14), qRgba(255, 0, 0, 255));
    EXPECT_EQ(alphaAt(image, 15, 0), 0);
    // A zero-width size gives a null image, even with no drawing function.
    EXPECT_TRUE(ImageContext::draw(QSizeF(0, 5), 1, {}).isNull());

    // A shape casting a blurred shadow, as board backgrounds draw their discs.
    const QImage disc = ImageContext::draw(QSizeF(60, 80), 2, [](QPainter& p) {
        // The disc spans pixels 20–100 at scale 2. Its black shadow at alpha 153 drops 8 units (16
        // pixels) with a blur of 10.
        PaintLayer::drawWithShadow(p, QRectF(10, 10, 40, 40), QColor(0, 0, 0, 153), QPointF(0, 8), 10,
                                   [](QPainter& q) {
                                       q.setPen(Qt::NoPen);
                                       q.setBrush(Qt::white);
                                       q.drawEllipse(QRectF(10, 10, 40, 40));
                                   });
    });
    EXPECT_EQ(disc.pixel(60, 60), qRgba(255, 255, 255, 255));  // the disc itself
    const int below = alphaAt(disc, 60, 106);                   // under the disc: shadow only
    // The sample is blurred shadow, so it is partly covered and below the colour's full 153.
    EXPECT_GT(below, 20);
    EXPECT_LT(below, 153);
    EXPECT_EQ(qRed(disc.pixel(60, 106)), 0);
    EXPECT_EQ(alphaAt(disc, 60, 4), 0);  // nothing above: the shadow falls downwards
}

TEST_F(BoardRendererTest, RenderIfNeededRendersOnceUntilSomethingChanges) {
    auto label = textLabel(QRectF(0, 0, 200, 100), "1");
    root->addSubview(label);
    // The first call renders; the second finds nothing changed and returns no image.
    EXPECT_TRUE(BoardRenderer::renderIfNeeded(*root, 1).has_value());
    EXPECT_FALSE(BoardRenderer::renderIfNeeded(*root, 1).has_value());
    label->setText("2");
    EXPECT_TRUE(BoardRenderer::renderIfNeeded(*root, 1).has_value());
    // Rendering clears the root's needs-render flag.
    EXPECT_FALSE(root->needsRender());
}

TEST_F(BoardRendererTest, ClockViewShowsItsStateAndKeepsTheBoardsOwnChanges) {
    auto state = std::make_shared<TextLabelState>();
    state->setFrame(QRectF(10, 10, 100, 40));
    state->setFontName("HelveticaNeue-Bold");
    state->setFontSize(18);
    state->setTextColor(Qt::white);
    state->setTextAlignment(Qt::AlignHCenter);
    state->setText("12:00");
    auto clockView = std::make_shared<ClockLabelView>(state);
    root->addSubview(clockView);
    // The view takes its frame, font and alignment from the state when it is created.
    EXPECT_EQ(clockView->frame(), QRectF(10, 10, 100, 40));
    EXPECT_EQ(clockView->fontName(), "HelveticaNeue-Bold");
    EXPECT_EQ(clockView->textAlignment(), Qt::AlignHCenter);
    const QRect ink = inkBounds(BoardRenderer::render(*root, 1));
    // The drawn time lies within the state's frame.
    EXPECT_TRUE(QRect(10, 10, 100, 40).contains(ink));

    // The board scales the view and hides it; a new time keeps both.
    clockView->setTransform(QTransform::fromScale(2, 2));
    clockView->setShadowColor(Qt::black);
    clockView->setHidden(true);
    state->setText("11:59");
    EXPECT_EQ(clockView->text(), "11:59");
    // The text follows the state, while the board's hiding, transform and shadow all stay.
    EXPECT_TRUE(clockView->isHidden());
    EXPECT_EQ(clockView->transform(), QTransform::fromScale(2, 2));
    EXPECT_EQ(clockView->shadowColor(), QColor(Qt::black));

    // The clock's own hiding and frame still reach the view.
    state->setHidden(true);
    state->setHidden(false);
    // Hiding and then showing the state shows the view again, overriding the board's earlier hide.
    EXPECT_FALSE(clockView->isHidden());
    state->setFrame(QRectF(0, 0, 200, 80));
    EXPECT_EQ(clockView->frame(), QRectF(0, 0, 200, 80));
    // The frame is set in outer coordinates under the board's 2× transform, so the bounds are half
    // its size: 200 × 80 gives 100 × 40.
    EXPECT_EQ(clockView->bounds().size(), QSizeF(100, 40));
}

TEST(ImageBlurTest, SpreadsAPointAndKeepsItsWeight) {
    QImage image(41, 41, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // A single opaque white pixel at the centre.
    image.setPixel(20, 20, qRgba(255, 255, 255, 255));
    QImage blurred = image;
    ImageBlur::gaussian(blurred, 3);
    long sum = 0;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x) sum += qAlpha(blurred.pixel(x, y));
    // The blur keeps roughly the total alpha of one pixel, within 40, while spreading it out.
    EXPECT_NEAR(sum, 255, 40);
    // Radius 3 still reaches a pixel 4 away from the centre.
    EXPECT_GT(alphaAt(blurred, 24, 20), 0);
    // The corner, 20 pixels away, stays untouched.
    EXPECT_EQ(alphaAt(blurred, 0, 0), 0);
    EXPECT_EQ(alphaAt(blurred, 20, 20), alphaAt(blurred, 20, 20));
    QImage same = image;
    // Radius 0 leaves the image unchanged.
    ImageBlur::gaussian(same, 0);
    EXPECT_EQ(same, image);
}

}  // namespace
