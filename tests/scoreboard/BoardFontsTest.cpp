/*
 * Tests the font registry that maps the font names boards ask for onto bundled font files.
 * kBoardFontNames pairs each name with the file it must resolve to. The tests check that
 * registration succeeds, that both the registry and Qt's own font matching land on that file, and
 * that weights and widths behave as the names say. They also check how unknown names and missing
 * folders are handled. boardFontsForTests() is called first so the bundled fonts are registered
 * before any lookup.
 */
#include "scoreboard/BoardFonts.h"
#include "scoreboard/TextBlock.h"

#include "BoardViewTestSupport.h"

#include <QFileInfo>
#include <QFontInfo>
#include <QRawFont>
#include <gtest/gtest.h>

namespace {

// Every font name the boards and their panels use, and the file it must come from.
struct Expected {
    const char* name;
    const char* file;
};
// Several names share one file, such as the two condensed HelveticaNeue weights, so repeats in the
// file column are expected.
const Expected kBoardFontNames[] = {
    {"Arial", "LiberationSans-Regular.ttf"},
    {"Arial-BoldMT", "LiberationSans-Bold.ttf"},
    {"HelveticaNeue", "texgyreheros-regular.otf"},
    {"HelveticaNeue-Bold", "texgyreheros-bold.otf"},
    {"HelveticaNeue-BoldItalic", "texgyreheros-bolditalic.otf"},
    {"HelveticaNeue-CondensedBold", "texgyreheroscn-bold.otf"},
    {"HelveticaNeue-CondensedBlack", "texgyreheroscn-bold.otf"},
    {"Avenir", "Lato-Regular.ttf"},
    {"Avenir-Heavy", "Lato-Heavy.ttf"},
    {"Avenir-Black", "Lato-Black.ttf"},
    {"AvenirNext", "Lato-Regular.ttf"},
    {"AvenirNext-Bold", "Lato-Bold.ttf"},
    {"AvenirNextCondensed-Bold", "RobotoCondensed-Bold.ttf"},
    {"AvenirNextCondensed-DemiBold", "RobotoCondensed-Medium.ttf"},
    {"TQ-Digital", "DSEG7Classic-Bold.ttf"},
    {"DS-Digital", "DSEG7Classic-Italic.ttf"},
};

TEST(BoardFontsTest, RegistrationFindsAndResolvesEveryFace) {
    const BoardFonts::Report& report = boardFontsForTests();
    // On failure, the message lists the names that did not resolve.
    EXPECT_TRUE(report.ok()) << report.unresolvedNames.join(", ").toStdString();
    EXPECT_FALSE(report.registeredFiles.isEmpty());
}

TEST(BoardFontsTest, EveryBoardFontNameResolvesToItsIntendedFile) {
    boardFontsForTests();
    BoardFonts fonts;
    // registerFonts is called before the loop so that fileForName has paths to return.
    fonts.registerFonts();
    for (const Expected& e : kBoardFontNames) {
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(BoardFonts::isKnown(e.name));
        const QString path = fonts.fileForName(e.name);
        EXPECT_EQ(QFileInfo(path).fileName().toStdString(), e.file);

        // Ask Qt what it really picks: fontconfig falls back quietly to anything.
        const QFont font = BoardFonts::font(e.name, 48);
        // The family Qt reports for the built font must be one of the families recorded for that
        // face.
        EXPECT_TRUE(BoardFonts::face(e.name).families.contains(QFontInfo(font).family()))
            << QFontInfo(font).family().toStdString();
        const QRawFont picked = QRawFont::fromFont(font);
        // Loaded straight from the expected file at the same 48-pixel size, this is the reference
        // the picked font is compared against.
        const QRawFont intended(path, 48, QFont::PreferNoHinting);
        ASSERT_TRUE(intended.isValid());
        EXPECT_EQ(picked.familyName(), intended.familyName());
        EXPECT_EQ(picked.styleName(), intended.styleName());
        const auto glyphs = intended.glyphIndexesForString("Team 0123");
        // Matching glyph indexes, and advances within 1e-3, show that Qt picked the same outlines
        // and metrics rather than a look-alike family.
        EXPECT_EQ(picked.glyphIndexesForString("Team 0123"), glyphs);
        const auto a = picked.advancesForGlyphIndexes(glyphs);
        const auto b = intended.advancesForGlyphIndexes(glyphs);
        ASSERT_EQ(a.size(), b.size());
        for (qsizetype i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i].x(), b[i].x(), 1e-3);
    }
}

TEST(BoardFontsTest, FacesFollowTheWeightsAndWidthsTheNamesSay) {
    boardFontsForTests();
    const QString sample = "Home Team";
    const double regular = TextBlock::measure(sample, "HelveticaNeue", 24);
    const double bold = TextBlock::measure(sample, "HelveticaNeue-Bold", 24);
    const double condensed = TextBlock::measure(sample, "HelveticaNeue-CondensedBold", 24);
    EXPECT_GT(bold, regular);
    // The condensed face must be at least 10% narrower than bold, not merely narrower.
    EXPECT_LT(condensed, bold * 0.9);
    EXPECT_EQ(BoardFonts::face("HelveticaNeue-CondensedBold").stretch, QFont::Condensed);
    EXPECT_LT(TextBlock::measure(sample, "AvenirNextCondensed-Bold", 24),
              TextBlock::measure(sample, "AvenirNext-Bold", 24));
    EXPECT_TRUE(QFontInfo(BoardFonts::font("HelveticaNeue-BoldItalic", 24)).italic());
    // Digital digits share one width, so a running clock doesn't wobble.
    EXPECT_DOUBLE_EQ(TextBlock::measure("1", "TQ-Digital", 90), TextBlock::measure("8", "TQ-Digital", 90));
}

TEST(BoardFontsTest, UnknownNamesFallBackToArialFaces) {
    EXPECT_FALSE(BoardFonts::isKnown("Futura-Bold"));
    // The unknown bold name maps to the bold Arial face, and the empty name to the regular one.
    EXPECT_EQ(BoardFonts::face("Futura-Bold").name, "Arial-BoldMT");
    EXPECT_EQ(BoardFonts::face("").name, "Arial");
}

TEST(BoardFontsTest, MissingFoldersReportMissingFilesAndUnresolvedNamesDontCrash) {
    BoardFonts fonts({"/nonexistent-folder"});
    const BoardFonts::Report report = fonts.registerFonts();
    EXPECT_TRUE(report.registeredFiles.isEmpty());
    EXPECT_FALSE(report.missingFiles.isEmpty());
    // With no folder found, every face in faces() counts as unresolved, and lookups return an
    // empty path instead of failing.
    EXPECT_EQ(report.unresolvedNames.size(), static_cast<qsizetype>(BoardFonts::faces().size()));
    EXPECT_TRUE(fonts.fileForName("Arial").isEmpty());
}

}  // namespace
