/*
 * Checks the colour helpers: the seventeen named colours and their numbers, reading hexadecimal
 * and CSS strings, the text forms of SBRgba, gradients and derived shades. Numbers 0 to 16 are
 * named colours, and other strings or numbers are read as packed RGB values. Many rows pin down
 * edge cases such as overflow, negative numbers and stray characters. sameColor compares all four
 * components within a tolerance and prints both colours on failure, and k and kf build the
 * expected components from bytes.
 */
#include "app/SBColors.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

::testing::AssertionResult sameColor(const SBRgba& got, const SBRgba& want, double tolerance = 1e-6) {
    // d is the largest difference over the four components, alpha included. The default tolerance
    // absorbs floating rounding, and ColorWithCSS passes 0 to demand exact equality.
    const double d = std::max({std::abs(got.red() - want.red()), std::abs(got.green() - want.green()),
                               std::abs(got.blue() - want.blue()), std::abs(got.alpha() - want.alpha())});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.red() << ", " << got.green() << ", " << got.blue() << ", "
                                         << got.alpha() << ") want (" << want.red() << ", " << want.green() << ", "
                                         << want.blue() << ", " << want.alpha() << ")";
}

// A byte as a double component, for example k(128) is about 0.50196.
constexpr double k(int byte) { return byte / 255.0; }
// A CSS component: a byte divided by 255 in single precision.
double kf(int byte) { return static_cast<double>(static_cast<float>(byte) / 255.0f); }

// Both opaque, since alpha is left at its default.
const SBRgba kWhite(1, 1, 1);
const SBRgba kBlack(0, 0, 0);

}  // namespace

// Every named colour: its number, its colour as its six-digit form, and both
// directions of the name/number conversion the remote link relies on.
TEST(SBColors, NamedColoursTable) {
    struct Row {
        const char* name;
        int number;
        const char* css;
    };
    // Each row's number is also its index in the title and value arrays, which the loop checks.
    const Row rows[] = {
        {"Black", 0, "#000000"},  {"Blue", 1, "#0000ff"},     {"Light Blue", 2, "#3b7ec1"}, {"Navy Blue", 3, "#000080"},
        {"Royal Blue", 4, "#4169ff"}, {"Brown", 5, "#7e402e"}, {"Green", 6, "#039900"},     {"Grey", 7, "#9d9d9d"},
        {"Light Grey", 8, "#cccccc"}, {"Lime", 9, "#00ff00"},  {"Magenta", 10, "#cf009e"},  {"Maroon", 11, "#800000"},
        {"Orange", 12, "#ff5a00"}, {"Purple", 13, "#4b0082"},  {"Red", 14, "#dc282d"},      {"Teal", 15, "#008080"},
        {"Yellow", 16, "#ffcc00"},
    };
    const QStringList titles = SBColors::sbColorTitlesArray();
    ASSERT_EQ(titles.size(), 17);
    ASSERT_EQ(SBColors::sbColorValuesArray().size(), 17);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = QString::fromLatin1(row.name);
        EXPECT_EQ(SBColors::sbColorFromString(name).cssString(), QLatin1String(row.css));
        EXPECT_EQ(SBColors::sbColorFromString(name).alpha(), 1.0);
        EXPECT_EQ(SBColors::sbColorEnumFromString(name), row.number);
        EXPECT_EQ(SBColors::sbColorStringFromEnum(row.number), name);
        // Both the integer and the SBColor overloads must give the same name.
        EXPECT_EQ(SBColors::sbColorStringFromEnum(static_cast<SBColor>(row.number)), name);
        EXPECT_EQ(SBColors::sbColorFromEnum(row.number), SBColors::sbColorFromString(name));
        EXPECT_EQ(titles.at(row.number), name);
        EXPECT_EQ(SBColors::sbColorValuesArray().at(row.number).toInt(), row.number);
        EXPECT_FALSE(SBColors::sbColorStringIsCustom(name));
    }
    // Royal Blue is stored as decimals, not bytes. Times 255 and rounded they give 65 and 105, the
    // rgbString checked later.
    EXPECT_TRUE(sameColor(SBColors::sbBlueRoyalColor(), SBRgba(0.255, 0.412, 1)));
    EXPECT_TRUE(sameColor(SBColors::sbBlueNavyColor(), SBRgba(0, 0, k(128))));
}

// The parser skips leading white space, Unicode included, and an optional 0x prefix. It then reads
// hex digits up to the first non-digit, saturating at 0xFFFFFFFF. For example, "123456789" has
// nine digits, more than eight fit, so it gives 0xFFFFFFFF. No digits gives 0.
TEST(SBColors, UnsignedIntFromHexReadsLikeAScanner) {
    struct Row {
        const char16_t* text;
        uint32_t value;
    };
    const Row rows[] = {
        {u"#06407B", 0x06407B},     {u"06407B", 0x06407B},
        {u"#FFFFFFFF", 0xFFFFFFFF}, {u"ffffffff", 0xFFFFFFFF},
        {u"  \t0x1F", 0x1F},        {u"0XfF", 0xFF},
        {u"123456789", 0xFFFFFFFF},   // more digits than fit
        {u"000000000FF", 0xFF},       // leading zeros are no overflow
        {u"", 0},                   {u"Pink", 0},
        {u"royal blue", 0},         {u"Beige", 0xBE},  // B and e are digits, reading stops at i
        {u"12#34", 0x2},              // a "#" anywhere: reading starts at the second character
        {u"#", 0},                  {u"0x", 0},
        {u"0xg", 0},                {u"#\u00a0A", 0xA},  // Unicode white space is skipped
        {u"\uff11", 0},               // full-width digits are no hexadecimal digits
    };
    for (const Row& row : rows) {
        // Read as UTF-16 so that non-Latin characters reach the parser unchanged.
        const QString text = QString::fromUtf16(row.text);
        EXPECT_EQ(SBColors::unsignedIntFromHex(text), row.value) << text.toStdString();
    }
}

// A string that exactly matches a name gives that colour. Any other string goes through the hex
// scanner, keeps only the low 24 bits and is always opaque. " Teal" is no name, and after the
// space the scanner stops at T, so it gives 0, which is black.
TEST(SBColors, ColourStringsReadAsNamesOrHexadecimal) {
    struct Row {
        const char* text;
        SBRgba color;
    };
    const Row rows[] = {
        {"Royal Blue", SBRgba(0.255, 0.412, 1)},
        {"", SBRgba(0.255, 0.412, 1)},  // empty stands for Royal Blue
        {"royal blue", kBlack},         // names are exact; r is no digit
        {"#FFFFFF", kWhite},
        {"FFFFFF", kWhite},
        {"Beige", SBRgba(0, 0, k(0xBE))},
        {"Pink", kBlack},
        {"#06407B", SBRgba(k(0x06), k(0x40), k(0x7B))},
        {"#80123456", SBRgba(k(0x12), k(0x34), k(0x56))},  // digits above 24 bits are dropped, still opaque
        {" Teal", kBlack},
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(sameColor(SBColors::sbColorFromString(QString::fromLatin1(row.text)), row.color)) << row.text;
    }
}

// Names give their index and hexadecimal strings give the packed 24-bit value. A value is custom
// only above 16: #000011 is 17, custom, and #000010 is 16, not custom. Negative numbers are never
// custom.
TEST(SBColors, ColourNumbersFromStrings) {
    struct Row {
        const char* text;
        int64_t number;
    };
    const Row rows[] = {
        {"Teal", 15}, {"#06407B", 0x06407B}, {"", 0}, {"#000005", 5}, {"#000011", 0x11}, {"ffffff", 0xFFFFFF},
        {"#FF06407B", 0x06407B},  // colour of the low 24 bits
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SBColors::sbColorEnumFromString(QString::fromLatin1(row.text)), row.number) << row.text;
    }
    EXPECT_TRUE(SBColors::sbColorStringIsCustom("#000011"));
    EXPECT_FALSE(SBColors::sbColorStringIsCustom("#000010"));
    EXPECT_TRUE(SBColors::sbColorEnumIsCustom(17));
    EXPECT_FALSE(SBColors::sbColorEnumIsCustom(16));
    EXPECT_FALSE(SBColors::sbColorEnumIsCustom(-1));
}

// Numbers from the remote link: any value, negative ones included, must give a
// string without touching the name table out of range.
TEST(SBColors, ColourStringsFromNumbers) {
    struct Row {
        int64_t number;
        const char* text;
    };
    // Past the named range, the string is the low 24 bits as lowercase #rrggbb. For -17 in two's
    // complement these are 0xFFFFEF. Both int64 and int32 minimum have zero low bits, which gives
    // black, and int64 maximum gives white.
    const Row rows[] = {
        {16, "Yellow"},
        {0, "Black"},
        {17, "#000011"},
        {0xFFFFFF, "#ffffff"},
        {0x06407B, "#06407b"},
        {0x1000011, "#000011"},  // only the low 24 bits are colour
        {-1, "#ffffff"},         // as sbColorFromEnum(-1): white
        {-17, "#ffffef"},
        {std::numeric_limits<int64_t>::min(), "#000000"},
        {std::numeric_limits<int64_t>::max(), "#ffffff"},
        {std::numeric_limits<int32_t>::min(), "#000000"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SBColors::sbColorStringFromEnum(row.number), QLatin1String(row.text)) << row.number;
    }
    EXPECT_TRUE(sameColor(SBColors::sbColorFromEnum(-1), kWhite));
    EXPECT_TRUE(sameColor(SBColors::sbColorFromEnum(0x06407B), SBRgba(k(0x06), k(0x40), k(0x7B))));
    // Only 0 to 16 name a colour; anything else gives nullopt.
    EXPECT_EQ(SBColors::namedColor(-1), std::nullopt);
    EXPECT_EQ(SBColors::namedColor(17), std::nullopt);
    EXPECT_EQ(SBColors::namedColor(16), SBColor::Yellow);
}

TEST(SBColors, NameToNumberAndBackKeepsTheColourNotTheSpelling) {
    struct Row {
        const char* stored;
        const char* back;
    };
    // A stored hexadecimal string comes back lowercase with a "#". "#000005" is the number 5,
    // which is read back as the name Brown.
    const Row rows[] = {
        {"Light Grey", "Light Grey"}, {"06407B", "#06407b"}, {"#06407B", "#06407b"},
        {"#000005", "Brown"},  // packed values up to 16 are the named colours
        {"#000011", "#000011"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SBColors::sbColorStringFromEnum(SBColors::sbColorEnumFromString(row.stored)),
                  QLatin1String(row.back))
            << row.stored;
    }
}

TEST(SBColors, GradientStops) {
    // Named colours have fixed stop pairs, not pairs derived from their flat colour.
    auto black = SBColors::sbGradientFromString("Black");
    EXPECT_TRUE(sameColor(black[0], SBRgba(0.2, 0.2, 0.2)));
    EXPECT_TRUE(sameColor(black[1], kBlack));

    auto red = SBColors::sbGradientFromString("Red");
    EXPECT_TRUE(sameColor(red[0], SBRgba(0.858, 0.156, 0.176)));  // not the flat red 0.862
    EXPECT_TRUE(sameColor(red[1], SBRgba(0.576, 0.152, 0.18)));
    EXPECT_TRUE(sameColor(SBColors::sbGradientFromString("Blue")[0], SBRgba(k(30), k(144), 1)));

    const auto royal = SBColors::sbGradientFromString("Royal Blue");
    const auto empty = SBColors::sbGradientFromString("");
    // An empty string gives the same stops as Royal Blue.
    EXPECT_EQ(empty, royal);
    EXPECT_TRUE(sameColor(royal[0], SBRgba(0.235, 0.501, 0.76)));

    // Any other string: two shades of the hexadecimal colour.
    const SBRgba base = SBColors::colorFromHexString("#06407B");
    // Any other string keeps the colour's hue and saturation, and scales its brightness by 1.3 for
    // the first stop and 0.6 for the second.
    const auto custom = SBColors::sbGradientFromString("#06407B");
    const auto b = base.hsb();
    const auto top = custom[0].hsb();
    const auto bottom = custom[1].hsb();
    EXPECT_NEAR(top.hue, b.hue, 1e-9);
    EXPECT_NEAR(bottom.hue, b.hue, 1e-9);
    EXPECT_NEAR(top.saturation, b.saturation, 1e-9);
    EXPECT_NEAR(bottom.saturation, b.saturation, 1e-9);
    // This holds only while the product stays low. FFFF00 has brightness 1, and 1 times 1.3 is
    // capped at 0.9.
    EXPECT_NEAR(top.brightness, b.brightness * 1.3, 1e-9);
    EXPECT_NEAR(bottom.brightness, b.brightness * 0.6, 1e-9);
    // A bright colour's first stop stops at 0.9.
    EXPECT_NEAR(SBColors::sbGradientFromString("FFFF00")[0].hsb().brightness, 0.9, 1e-9);
}

TEST(SBRgba, TextForms) {
    // With alpha 0.5, 0.5 times 255 is 127.5, which rounds to 128, or 0x80, placed in front of the
    // colour bytes.
    const SBRgba half(k(0x12), k(0x34), k(0x56), 0.5);
    EXPECT_EQ(half.cssString(), "#80123456");  // 127.5 rounds away from zero
    EXPECT_EQ(half.rgbString(), "18,52,86");
    EXPECT_EQ(half.hexString(), "0x80123456");
    // rgbString leaves alpha out, while hexString, hexIntFromColor and hexStringFromColor put it
    // first.
    EXPECT_EQ(SBColors::hexIntFromColor(half), 0x80123456u);
    EXPECT_EQ(SBColors::hexStringFromColor(half), "#80123456");

    EXPECT_EQ(SBColors::sbBlueRoyalColor().rgbString(), "65,105,255");
    // hex() always carries the alpha byte, 0xFF when opaque. hexIntFromColor and cssString leave
    // it out for an opaque colour, as in 0x73c2fb.
    EXPECT_EQ(SBColors::sbBlueRoyalColor().hex(), 0xFF4169FFu);
    EXPECT_EQ(SBColors::lightBlueColor().cssString(), "#73c2fb");
    EXPECT_EQ(SBColors::hexIntFromColor(SBColors::lightBlueColor()), 0x73c2fbu);
    // A fully transparent colour keeps its 00 alpha byte.
    EXPECT_EQ(SBRgba(0, 0, 0, 0).cssString(), "#00000000");
    // Out-of-range and undefined components clamp instead of wrapping.
    EXPECT_EQ(SBRgba(1.5, -0.2, std::nan(""), 2).cssString(), "#ff0000");
}

// Every component, alpha included, is blended linearly. At 0.5, blue lies halfway between 0.2 and
// 0.6, which is 0.4.
TEST(SBRgba, Blend) {
    const SBRgba a(1, 0, 0.2, 1);
    const SBRgba b(0, 1, 0.6, 0);
    EXPECT_TRUE(sameColor(a.blendedColorWithFraction(0, b), a));
    EXPECT_TRUE(sameColor(a.blendedColorWithFraction(1, b), b));
    EXPECT_TRUE(sameColor(a.blendedColorWithFraction(0.5, b), SBRgba(0.5, 0.5, 0.4, 0.5)));
}

TEST(SBRgba, Shades) {
    const SBRgba red(1, 0, 0, 0.7);
    // For opaque-red-like input the saturation becomes 0.4 and the brightness is 1.3 times the
    // original. Hue and alpha are kept.
    const SBRgba lighter = red.lighterColor();
    EXPECT_NEAR(lighter.hsb().saturation, 0.4, 1e-9);
    EXPECT_NEAR(lighter.hsb().brightness, 1.0, 1e-9);  // 1.3 capped at 1
    EXPECT_TRUE(sameColor(lighter, SBRgba(1, 0.6, 0.6, 0.7)));

    // For navy, 0.5 times 1.3 gives brightness 0.65; slightlyLighterColor sets the saturation to
    // 0.65.
    const SBRgba navy(0, 0, 0.5);
    const auto l = navy.lighterColor().hsb();
    EXPECT_NEAR(l.hue, 2.0 / 3.0, 1e-9);
    EXPECT_NEAR(l.saturation, 0.4, 1e-9);
    EXPECT_NEAR(l.brightness, 0.65, 1e-9);
    EXPECT_NEAR(navy.slightlyLighterColor().hsb().saturation, 0.65, 1e-9);
    EXPECT_TRUE(sameColor(SBRgba(0.2, 0.4, 0.8).lighterColorRemoveSaturation(2, 0.3),
                          SBRgba(1, 1, 1, 0.3)));  // saturation floored at 0, alpha replaced

    // darkerColor halves each colour component and keeps alpha.
    EXPECT_TRUE(sameColor(SBRgba(0.2, 0.4, 0.8, 0.5).darkerColor(), SBRgba(0.1, 0.2, 0.4, 0.5)));
    EXPECT_TRUE(sameColor(SBRgba(0.2, 0.4, 0.5).lighterColorSameSaturation(), SBRgba(0.26, 0.52, 0.65)));
    // The brightness of 0.8 times 1.3 would pass 0.9, so it is capped at 0.9. Every component is
    // scaled by 0.9/0.8 = 1.125, giving 0.225 and 0.45.
    EXPECT_TRUE(sameColor(SBRgba(0.2, 0.4, 0.8).lighterColorSameSaturation(), SBRgba(0.225, 0.45, 0.9)));
    EXPECT_TRUE(sameColor(SBRgba(0.2, 0.4, 0.8).darkerColorSameSaturation(), SBRgba(0.12, 0.24, 0.48)));
    // slightlyDarkerColor subtracts 0.2 from each component, flooring at 0, so 0.1 becomes 0.
    EXPECT_TRUE(sameColor(SBRgba(0.1, 0.5, 1, 0.4).slightlyDarkerColor(), SBRgba(0, 0.3, 0.8, 0.4)));
    // Grey weights 0.299, 0.587 and 0.114 here give 0.299 plus half of 0.587.
    EXPECT_TRUE(sameColor(SBRgba(1, 0.5, 0, 0.3).grayscale(), SBRgba::fromWhite(0.299 + 0.2935, 0.3)));
    EXPECT_TRUE(sameColor(SBRgba(0.1, 0.2, 0.3).addAlpha(0.25), SBRgba(0.1, 0.2, 0.3, 0.25)));
    // A grey has no hue: shades stay grey.
    EXPECT_TRUE(sameColor(SBRgba::fromWhite(0.5).darkerColor(), SBRgba::fromWhite(0.25)));
}

// colorWithHueDegrees wraps 360 to red. rgbColorWithRed divides bytes by 255, so 51 gives 0.2.
// colorFromInteger drops the top byte and stays opaque, so -1 is white.
TEST(SBColors, HueAndRgbConstructors) {
    EXPECT_TRUE(sameColor(SBColors::aquaColor(), SBRgba(0, 0.5, 1)));
    EXPECT_TRUE(sameColor(SBColors::paleYellowColor(), SBRgba(1, 1, 0.8)));
    EXPECT_TRUE(sameColor(SBColors::colorWithHueDegrees(360, 1, 1), SBRgba(1, 0, 0)));
    EXPECT_TRUE(sameColor(SBColors::rgbColorWithRed(255, 0, 51), SBRgba(1, 0, 0.2)));
    EXPECT_TRUE(sameColor(SBColors::colorFromInteger(-1), kWhite));
    EXPECT_TRUE(sameColor(SBColors::colorFromInteger(0x7F123456), SBRgba(k(0x12), k(0x34), k(0x56))));
}

// Digits are left-padded with zeros to three, and five or seven digits are padded to the next even
// length. Four or eight digits carry a leading alpha, and only the last eight count. Each group is
// read up to its first non-digit. Components come out in single precision, so kf is used and the
// tolerance is 0.
TEST(SBColors, ColorWithCSS) {
    struct Row {
        const char* css;
        SBRgba color;
    };
    const Row rows[] = {
        {"#F80", SBRgba(1, kf(0x88), 0, 1)},
        {"F80", SBRgba(1, kf(0x88), 0, 1)},
        {"8F80", SBRgba(1, kf(0x88), 0, kf(0x88))},
        {"7", SBRgba(0, 0, kf(0x77), 1)},                       // read as 007
        {"#", kBlack},                                         // read as 000
        {"", kBlack},
        {"12345", SBRgba(kf(0x01), kf(0x23), kf(0x45), 1)},    // read as 012345
        {"#1234567", SBRgba(kf(0x23), kf(0x45), kf(0x67), kf(0x01))},
        {"123456789", SBRgba(kf(0x45), kf(0x67), kf(0x89), kf(0x23))},  // last eight
        {"#80FF0000", SBRgba(1, 0, 0, kf(0x80))},
        {"#GG00zz", SBRgba(0, 0, 0, 1)},                        // a group without digits is 0
        {"#1G0000", SBRgba(kf(0x01), 0, 0, 1)},                 // its leading digits count
    };
    for (const Row& row : rows) EXPECT_TRUE(sameColor(SBColors::colorWithCSS(row.css), row.color, 0)) << row.css;
}

// Within 32 bits, an alpha byte of 0 reads as opaque, so 0 is opaque black; a nonzero top byte
// such as 0x80 is the alpha.
TEST(SBColors, ColorWithHex) {
    EXPECT_TRUE(sameColor(SBColors::colorWithHex(0x123456), SBRgba(k(0x12), k(0x34), k(0x56), 1)));
    EXPECT_TRUE(sameColor(SBColors::colorWithHex(0x80123456), SBRgba(k(0x12), k(0x34), k(0x56), k(0x80))));
    EXPECT_TRUE(sameColor(SBColors::colorWithHex(0), SBRgba(0, 0, 0, 1)));
    // Something above bit 31 makes the alpha byte count even when it is 0.
    EXPECT_TRUE(sameColor(SBColors::colorWithHex(0x100FFFFFFull), SBRgba(1, 1, 1, 0)));
}

// The pad string is repeated from index start until the result reaches the length. For "1" to 5
// with "xyz" from 1, four characters y z x y go in front, giving "yzxy1". An empty pad or a start
// outside the pad leaves the string unchanged, as does a string already long enough.
TEST(SBColors, PaddingOnTheLeft) {
    EXPECT_EQ(SBColors::stringByPaddingTheLeftToLength("7", 3, "0", 0), "007");
    EXPECT_EQ(SBColors::stringByPaddingTheLeftToLength("abcd", 3, "0", 0), "abcd");
    EXPECT_EQ(SBColors::stringByPaddingTheLeftToLength("abc", 3, "0", 0), "abc");
    EXPECT_EQ(SBColors::stringByPaddingTheLeftToLength("1", 5, "xyz", 1), "yzxy1");
    EXPECT_EQ(SBColors::stringByPaddingTheLeftToLength("1", 5, "", 0), "1");
    EXPECT_EQ(SBColors::stringByPaddingTheLeftToLength("1", 5, "xy", 2), "1");
    EXPECT_EQ(SBColors::stringByPaddingTheLeftToLength("1", 5, "xy", -1), "1");
}

// The conversion is checked only to about 1e-4. Out-of-range components still give a valid QColor,
// and fromQColor reads bytes back as byte/255.
TEST(SBRgba, QColorOnlyForDrawing) {
    const QColor c = SBRgba(1, 0.5, 0, 0.25).toQColor();
    EXPECT_NEAR(c.redF(), 1.0, 1e-4);
    EXPECT_NEAR(c.greenF(), 0.5, 1e-4);
    EXPECT_NEAR(c.alphaF(), 0.25, 1e-4);
    EXPECT_TRUE(SBRgba(2, -1, 0).toQColor().isValid());
    EXPECT_TRUE(sameColor(SBRgba::fromQColor(QColor(255, 0, 51)), SBRgba(1, 0, 0.2), 1e-4));
}
