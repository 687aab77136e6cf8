/*
 * Tests BrandSettings in five areas: canvas size by resolution and orientation, where the branding
 * frame lands for each location, field-wise equality, a round trip through a JSON defaults file,
 * and how decoding treats keys that are missing or of the wrong type. record() builds settings
 * from the string forms of frame and margins. The Store fixture gives each test its own temporary
 * directory to hold the defaults file.
 */
#include "scoreboard/BrandSettings.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The frame string takes the form "{{x, y}, {w, h}}" and the margins string "{top, left, bottom,
// right}". The location int is cast unchecked, so a case can pass an unknown value such as 7.
BrandSettings record(const char* frame, const char* margins, int location, bool fullScreen = false) {
    BrandSettings b;
    b.setFrame(frame);
    b.setMargins(margins);
    b.setLocation(static_cast<ScoreboardLocation>(location));
    b.setImageIsFullScreen(fullScreen);
    return b;
}

struct Store : ::testing::Test {
    // QTemporaryDir deletes its directory when the fixture is destroyed, so no file outlives a
    // test.
    QTemporaryDir dir;
    QString path() const { return QDir(dir.path()).filePath("defaults.json"); }
};
}  // namespace

TEST(BrandSettings, CanvasByResolutionAndOrientation) {
    struct Case { int resolution; bool landscape; QSize canvas; };
    // Resolutions 0, 2 and 3 give 1080 by 1920 in portrait, and 1 and 4 give 720 by 1280. The
    // unknown value 9 also gives 720 by 1280. Landscape swaps the sides.
    const Case cases[] = {
        {0, false, {1080, 1920}}, {1, false, {720, 1280}}, {2, false, {1080, 1920}}, {3, false, {1080, 1920}},
        {4, false, {720, 1280}},  {0, true, {1920, 1080}}, {4, true, {1280, 720}},   {9, false, {720, 1280}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BrandSettings::scoreboardCanvasSize(static_cast<VideoResolutionType>(c.resolution), c.landscape),
                  c.canvas)
            << c.resolution << " " << c.landscape;
    // makeWidthBigger leaves landscape sizes alone and swaps portrait ones.
    EXPECT_EQ(BrandSettings::makeWidthBigger({1920, 1080}), QSize(1920, 1080));
    EXPECT_EQ(BrandSettings::makeWidthBigger({720, 1280}), QSize(1280, 720));
}

TEST(BrandSettings, FrameOnTheCanvas) {
    const QSize portrait1080 = BrandSettings::scoreboardCanvasSize(VideoResolutionType::HD1080, false);
    const QSize portrait720 = BrandSettings::scoreboardCanvasSize(VideoResolutionType::HD720, false);
    const QSize landscape1080 = BrandSettings::scoreboardCanvasSize(VideoResolutionType::HD1080, true);
    struct Case { const char* what; BrandSettings b; QSize canvas; QRectF frame; };
    // Worked example, bottom right: x = 720 - 50 - 200 = 470 and y = 1280 - 50 - 100 = 1130. Full
    // screen fills the canvas and ignores both frame and margins.
    const Case cases[] = {
        {"new record", BrandSettings(), portrait1080, {50, 50, 200, 200}},
        {"bottom right", record("{{0, 0}, {200, 100}}", "{50, 50, 50, 50}", 5), portrait720, {470, 1130, 200, 100}},
        {"full screen", record("{{0, 0}, {200, 100}}", "{50, 50, 50, 50}", 5, true), landscape1080, {0, 0, 1920, 1080}},
        // Margins are top, left, bottom, right; the frame's origin is ignored.
        {"top left", record("{{999, 999}, {100, 60}}", "{10, 20, 30, 40}", 0), {1000, 500}, {20, 10, 100, 60}},
        {"top center", record("{{0, 0}, {100, 60}}", "{10, 20, 30, 40}", 1), {1000, 500}, {450, 10, 100, 60}},
        {"top right", record("{{0, 0}, {100, 60}}", "{10, 20, 30, 40}", 2), {1000, 500}, {860, 10, 100, 60}},
        {"bottom left", record("{{0, 0}, {100, 60}}", "{10, 20, 30, 40}", 3), {1000, 500}, {20, 410, 100, 60}},
        {"bottom center", record("{{0, 0}, {100, 60}}", "{10, 20, 30, 40}", 4), {1000, 500}, {450, 410, 100, 60}},
        {"bottom right 2", record("{{0, 0}, {100, 60}}", "{10, 20, 30, 40}", 5), {1000, 500}, {860, 410, 100, 60}},
        {"unknown location", record("{{0, 0}, {100, 60}}", "{10, 20, 30, 40}", 7), {1000, 500}, {20, 10, 100, 60}},
        {"bad margins", record("{{0, 0}, {100, 60}}", "wide", 5), {1000, 500}, {900, 440, 100, 60}},
    };
    // On the 1000 by 500 canvas, top center gives x = (1000 - 100) / 2 = 450, and right gives 1000
    // - 40 - 100 = 860. Bottom gives 500 - 30 - 60 = 410. An unknown location falls back to top
    // left. Unreadable margins act as zero: 1000 - 100 = 900 and 500 - 60 = 440.
    for (const auto& c : cases) EXPECT_EQ(c.b.frameForBrandingImage(c.canvas), c.frame) << c.what;
}

TEST(BrandSettings, EqualityComparesEveryField) {
    EXPECT_EQ(BrandSettings(), BrandSettings());
    BrandSettings changed;
    changed.setOpacity(0.5);
    EXPECT_NE(changed, BrandSettings());
    BrandSettings copy = changed;
    EXPECT_EQ(copy, changed);
    // Changing the copy must leave the original untouched, so each copy holds its own fields.
    copy.setUpdatedNeeded(true);
    EXPECT_NE(copy, changed);
    EXPECT_FALSE(changed.updatedNeeded());  // copies are independent
}

TEST_F(Store, RoundTripThroughTheDefaultsFile) {
    BrandSettings b;
    b.setFrame("{{0, 0}, {320.5, 180}}");
    b.setMargins("{5, 6, 7, 8}");
    b.setLocation(ScoreboardLocation::BottomRight);
    // Equality must still hold after the file returns 1.0 as an integer.
    b.setOpacity(1.0);  // comes back from the file as an integer
    b.setSquareSize(333.25);
    b.setIsShown(true);
    b.setShowOnPause(true);
    b.setImageIsFullScreen(true);
    b.setUpdatedNeeded(true);
    {
        UserDefaults d(path());
        BrandSettings::setBranding(b, "SettingsBrandingKey", d);
    }
    UserDefaults again(path());
    EXPECT_EQ(BrandSettings::brandingForKey("SettingsBrandingKey", again), b);
    // A key that was never written reads as a default record.
    EXPECT_EQ(BrandSettings::brandingForKey("SettingsBrandingTwoKey", again), BrandSettings());
}

TEST_F(Store, DataOfTheWrongTypeReadsAsANewRecord) {
    UserDefaults d(path());
    // Each value is a string, a number, a list or a bool, none of them a map. Every one must
    // decode to a default record.
    for (const QVariant& v : {QVariant(QString("{frame}")), QVariant(42), QVariant(QVariantList{1, 2}), QVariant(true)}) {
        d.setObject("K", v);
        EXPECT_EQ(BrandSettings::brandingForKey("K", d), BrandSettings()) << v.toString().toStdString();
    }
}

TEST(BrandSettings, MissingOrMistypedKeysReadAsNothing) {
    // The test starts from a valid encoding and then damages single keys, so each expectation
    // below isolates one key.
    QVariantMap archive = BrandSettings().encode();
    archive.remove("squareSize");
    archive["opacity"] = QString("0.5");
    archive["isShown"] = QString("YES");
    archive["location"] = 9;
    archive["frame"] = 12;
    const BrandSettings b = BrandSettings::decode(archive);
    // A removed key reads as 0. A string "0.5" is not parsed as a number, and "YES" is not read as
    // true.
    EXPECT_EQ(b.squareSize(), 0.0);
    EXPECT_EQ(b.opacity(), 0.0);
    EXPECT_FALSE(b.isShown());
    // Location 9 is out of range and reads as TopLeft. A frame of the wrong type reads as an empty
    // string, while the untouched margins keep their encoded default.
    EXPECT_EQ(b.location(), ScoreboardLocation::TopLeft);
    EXPECT_EQ(b.frame(), "");
    EXPECT_EQ(b.margins(), "{50, 50, 50, 50}");

    const BrandSettings empty = BrandSettings::decode({});
    EXPECT_EQ(empty.frame(), "");
    // Decoding an empty map gives an empty frame and so a zero rect, unlike a default-constructed
    // record's 50, 50, 200, 200.
    EXPECT_EQ(empty.frameForBrandingImage({720, 1280}), QRectF(0, 0, 0, 0));
}
