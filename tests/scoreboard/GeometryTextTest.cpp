/*
 * Checks the text forms of rectangles and edge insets: the printed form, exact round trips through
 * it, loose whitespace on input, and the refusal of malformed text. On malformed text the parse
 * functions return no value and the FromString functions fall back to zeros.
 */
#include "scoreboard/GeometryText.h"

#include <gtest/gtest.h>

TEST(GeometryText, PrintsTheStoredForms) {
    EXPECT_EQ(GeometryText::stringFromRect(QRectF(50, 50, 200, 200)), "{{50, 50}, {200, 200}}");
    // Numbers print in their shortest form with no trailing zeros: 1e-3 prints as 0.001, and -0.5
    // keeps its sign.
    EXPECT_EQ(GeometryText::stringFromRect(QRectF(-0.5, 0, 1920, 1e-3)), "{{-0.5, 0}, {1920, 0.001}}");
    EXPECT_EQ(GeometryText::stringFromEdgeInsets({20, 20, 20, 20}), "{20, 20, 20, 20}");
    EXPECT_EQ(GeometryText::stringFromEdgeInsets({1, 2.25, -3, 0}), "{1, 2.25, -3, 0}");
}

TEST(GeometryText, RoundTripsExactly) {
    // Thirds, sevenths and large values check that printing keeps enough digits for parsing to
    // give back the identical double.
    const QRectF rects[] = {{0, 0, 0, 0}, {50, 50, 200, 100}, {1.0 / 3, -2.0 / 7, 1e6 + 0.1, 123456.789}};
    for (const auto& r : rects) EXPECT_EQ(GeometryText::parseRect(GeometryText::stringFromRect(r)), r);
    const EdgeInsets insets[] = {{}, {20, 20, 20, 20}, {0.1, 1.0 / 3, 1e-9, 4096}};
    for (const auto& e : insets) EXPECT_EQ(GeometryText::parseEdgeInsets(GeometryText::stringFromEdgeInsets(e)), e);
}

TEST(GeometryText, AcceptsLooseSpacing) {
    EXPECT_EQ(GeometryText::rectFromString("{{1,2},{3,4}}"), QRectF(1, 2, 3, 4));
    // Spaces, a newline and exponent notation are all accepted.
    EXPECT_EQ(GeometryText::rectFromString(" { {1 , 2} ,\n{3e1, 4.5} } "), QRectF(1, 2, 30, 4.5));
    EXPECT_EQ(GeometryText::edgeInsetsFromString("{10,20,30,40}"), (EdgeInsets{10, 20, 30, 40}));
}

TEST(GeometryText, MalformedInsetsReadAsZeros) {
    // Each entry is refused for one reason: a wrong count or bracketing, a stray character or
    // separator, an explicit plus sign, a non-finite or overflowing number, or a part with nothing
    // in it.
    const char* malformed[] = {
        "",           "garbage",         "20, 20, 20, 20",     "{20, 20, 20}",          "{20, 20, 20, 20, 20}",
        "{a, b, c, d}", "{20, 20, 20, 20} x", "{20; 20; 20; 20}", "{nan, 1, 1, 1}",        "{inf, 1, 1, 1}",
        "{1e999, 1, 1, 1}", "{+1, 1, 1, 1}", "{{20, 20}, {20, 20}}", "{20, 20, 20, 20",    "{20,, 20, 20, 20}",
    };
    for (const char* text : malformed) {
        EXPECT_FALSE(GeometryText::parseEdgeInsets(text).has_value()) << text;
        EXPECT_EQ(GeometryText::edgeInsetsFromString(text), EdgeInsets{}) << text;
    }
}

TEST(GeometryText, MalformedRectReadsAsZero) {
    // The flat four-number insets form is not a rectangle, and a trailing extra brace is refused
    // as well.
    const char* malformed[] = {"", "{50, 50, 200, 200}", "{{50, 50}, {200}}", "{{50, 50}, {200, 200}", "{{x, 50}, {1, 1}}",
                               "{{50, 50}, {200, 200}}}", "{{1, 1}, {nan, 1}}"};
    for (const char* text : malformed) {
        EXPECT_FALSE(GeometryText::parseRect(text).has_value()) << text;
        EXPECT_EQ(GeometryText::rectFromString(text), QRectF(0, 0, 0, 0)) << text;
    }
}
