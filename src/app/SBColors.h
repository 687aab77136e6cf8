#pragma once
#include "app/SBColor.h"
#include "app/SBRgba.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <cstdint>
#include <optional>

// The board's colour vocabulary: the seventeen named colours and their
// numbers, colour strings (a name or hexadecimal digits) as the board state
// stores them, and the hexadecimal and CSS readings. Everything here is a pure
// function; hexadecimal text is read by our own loop and never throws.
class SBColors {
public:
    // Named colours.
    static SBRgba blackColor();
    static SBRgba sbBlueColor();
    static SBRgba sbBlueLightColor();
    static SBRgba sbBlueNavyColor();
    static SBRgba sbBlueRoyalColor();
    static SBRgba sbBrownColor();
    static SBRgba sbGreenColor();
    static SBRgba sbGreyColor();
    static SBRgba sbLightGreyColor();
    static SBRgba sbLimeColor();
    static SBRgba sbMagentaColor();
    static SBRgba sbMaroonColor();
    static SBRgba sbOrangeColor();
    static SBRgba sbPurpleColor();
    static SBRgba sbRedColor();
    static SBRgba sbTealColor();
    static SBRgba sbYellowColor();

    // Colour strings and numbers. A colour number is 0..16 for a named colour,
    // anything else is read as a packed 0xRRGGBB value.
    static SBRgba sbColorFromString(const QString& string);
    static int64_t sbColorEnumFromString(const QString& string);
    static SBRgba sbColorFromEnum(int64_t number);
    static SBRgba sbColorFromEnum(SBColor color) { return sbColorFromEnum(static_cast<int64_t>(color)); }
    // The name for 0..16, else "#rrggbb" of the low 24 bits (negative numbers
    // included, matching sbColorFromEnum).
    static QString sbColorStringFromEnum(int64_t number);
    static QString sbColorStringFromEnum(SBColor color) { return sbColorStringFromEnum(static_cast<int64_t>(color)); }
    // The named colour of a number, or nothing when it is not 0..16.
    static std::optional<SBColor> namedColor(int64_t number);
    // First and second stop of the two-colour gradient of a colour string.
    static std::array<SBRgba, 2> sbGradientFromString(const QString& string);
    static bool sbColorStringIsCustom(const QString& string);
    static bool sbColorEnumIsCustom(int64_t number) { return number > 16; }
    static QStringList sbColorTitlesArray();
    static QVariantList sbColorValuesArray();

    // Numbers and hexadecimal text.
    // Reads hexadecimal digits: from the second character when the text holds a
    // "#" anywhere, after white space and an optional "0x"; 0 when there is no
    // digit, 0xFFFFFFFF when the value does not fit.
    static uint32_t unsignedIntFromHex(const QString& string);
    static SBRgba colorFromHexString(const QString& string);
    static SBRgba colorFromInteger(int32_t value);
    static QString hexStringFromColor(const SBRgba& color) { return color.cssString(); }
    static uint32_t hexIntFromColor(const SBRgba& color);
    static SBRgba rgbColorWithRed(int red, int green, int blue);
    static SBRgba lightBlueColor();
    static SBRgba colorWithHueDegrees(double hueDegrees, double saturation, double brightness);
    static SBRgba aquaColor();
    static SBRgba paleYellowColor();
    // CSS-style "#rgb", "#argb", "#rrggbb", "#aarrggbb" (see the .cpp for the
    // readings of other lengths).
    static SBRgba colorWithCSS(const QString& css);
    static SBRgba colorWithHex(uint64_t value);

    // The pad text, repeated from index, fills the receiver on the left up to
    // length; a receiver as long or longer comes back unchanged. An empty pad or
    // an index outside it pads nothing.
    static QString stringByPaddingTheLeftToLength(const QString& receiver, int64_t length, const QString& pad,
                                                  int64_t index);
};
