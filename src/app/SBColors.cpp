/*
 * Turns the board's colour strings and numbers into SBRgba values and back. A string is first
 * matched exactly against the seventeen names in kNames, whose index is the colour number; any
 * other text is read as hexadecimal by unsignedIntFromHex, and empty text means royal blue for
 * colours and gradients. Numbers 0 to 16 go to the flat named colours through flatColor, and every
 * other number is unpacked as 0xRRGGBB. colorWithCSS and colorWithHex are separate readers that
 * also carry alpha.
 */
#include "app/SBColors.h"

#include <QLatin1StringView>

namespace {

// Number order: index i is SBColor i.
constexpr std::array<QLatin1StringView, kSBColorNamedCount> kNames = {
    QLatin1StringView("Black"),  QLatin1StringView("Blue"),       QLatin1StringView("Light Blue"),
    QLatin1StringView("Navy Blue"), QLatin1StringView("Royal Blue"), QLatin1StringView("Brown"),
    QLatin1StringView("Green"),  QLatin1StringView("Grey"),       QLatin1StringView("Light Grey"),
    QLatin1StringView("Lime"),   QLatin1StringView("Magenta"),    QLatin1StringView("Maroon"),
    QLatin1StringView("Orange"), QLatin1StringView("Purple"),     QLatin1StringView("Red"),
    QLatin1StringView("Teal"),   QLatin1StringView("Yellow"),
};

// A linear search. Text that differs from a name in case or spacing, such as "light blue", is not
// a name, and callers then read it as hexadecimal.
std::optional<int> nameIndex(const QString& string) {
    for (int i = 0; i < kSBColorNamedCount; ++i) {
        if (string == kNames[static_cast<size_t>(i)]) return i;  // exact: case and blanks count
    }
    return std::nullopt;
}

// Gives the flat accessor for each name. The return after the switch is reached only by a value
// outside the enumerators, which gets black.
SBRgba flatColor(SBColor color) {
    switch (color) {
    case SBColor::Black: return SBColors::blackColor();
    case SBColor::Blue: return SBColors::sbBlueColor();
    case SBColor::LightBlue: return SBColors::sbBlueLightColor();
    case SBColor::NavyBlue: return SBColors::sbBlueNavyColor();
    case SBColor::RoyalBlue: return SBColors::sbBlueRoyalColor();
    case SBColor::Brown: return SBColors::sbBrownColor();
    case SBColor::Green: return SBColors::sbGreenColor();
    case SBColor::Grey: return SBColors::sbGreyColor();
    case SBColor::LightGrey: return SBColors::sbLightGreyColor();
    case SBColor::Lime: return SBColors::sbLimeColor();
    case SBColor::Magenta: return SBColors::sbMagentaColor();
    case SBColor::Maroon: return SBColors::sbMaroonColor();
    case SBColor::Orange: return SBColors::sbOrangeColor();
    case SBColor::Purple: return SBColors::sbPurpleColor();
    case SBColor::Red: return SBColors::sbRedColor();
    case SBColor::Teal: return SBColors::sbTealColor();
    case SBColor::Yellow: return SBColors::sbYellowColor();
    }
    return SBColors::blackColor();
}

// The gradient stops differ from the flat colours for several names.
std::array<SBRgba, 2> gradientStops(SBColor color) {
    switch (color) {
    case SBColor::Black: return {SBRgba(0.2, 0.2, 0.2), SBRgba(0, 0, 0)};
    case SBColor::Blue: return {SBRgba(30 / 255.0, 144 / 255.0, 1), SBRgba(0, 0, 1)};
    case SBColor::LightBlue: return {SBRgba(0.341, 0.85, 1), SBRgba(0, 0.611, 0.839)};
    case SBColor::NavyBlue: return {SBRgba(0.192, 0.192, 0.478), SBRgba(0, 0, 0.4)};
    case SBColor::RoyalBlue: return {SBRgba(0.235, 0.501, 0.76), SBRgba(0.145, 0.278, 0.611)};
    case SBColor::Brown: return {SBRgba(0.588, 0.349, 0.278), SBRgba(0.494, 0.25, 0.18)};
    case SBColor::Green: return {SBRgba(0.301, 0.78, 0.298), SBRgba(0.011, 0.6, 0)};
    case SBColor::Grey: return {SBRgba(0.788, 0.788, 0.788), SBRgba(0.615, 0.615, 0.615)};
    case SBColor::LightGrey: return {SBRgba(0.95, 0.95, 0.95), SBRgba(0.8, 0.8, 0.8)};
    case SBColor::Lime: return {SBRgba(0.47, 1, 0.47), SBRgba(0, 1, 0)};
    case SBColor::Magenta: return {SBRgba(0.811, 0.301, 0.686), SBRgba(0.811, 0, 0.619)};
    case SBColor::Maroon: return {SBRgba(0.588, 0.227, 0.278), SBRgba(0.501, 0, 0)};
    case SBColor::Orange: return {SBRgba(1, 0.556, 0.309), SBRgba(1, 0.352, 0)};
    case SBColor::Purple: return {SBRgba(0.56, 0, 0.69), SBRgba(0.294, 0, 0.509)};
    case SBColor::Red: return {SBRgba(0.858, 0.156, 0.176), SBRgba(0.576, 0.152, 0.18)};
    case SBColor::Teal: return {SBRgba(0.333, 0.631, 0.631), SBRgba(0, 0.501, 0.501)};
    case SBColor::Yellow: return {SBRgba(1, 0.878, 0.388), SBRgba(0.98, 0.78, 0)};
    }
    // Reached only by a value outside the enumerators. It falls back to the royal blue stops, the
    // same default that sbGradientFromString uses for empty text.
    return gradientStops(SBColor::RoyalBlue);
}

// Only ASCII digits and letters of either case count. Any other character, full-width digits
// included, gives -1, so the callers stop reading there.
int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// The leading hexadecimal digits of a CSS group; 0 when it starts with none.
uint32_t cssGroup(QStringView group) {
    uint32_t value = 0;
    for (QChar c : group) {
        const int d = hexDigit(c);
        if (d < 0) break;
        value = value * 16 + static_cast<uint32_t>(d);
    }
    return value;
}

double cssComponent(QStringView group) {
    // The division is done in single precision before widening, so 0x80 gives the float nearest
    // 128/255 rather than the double; 0xff still gives exactly 1.
    return static_cast<double>(static_cast<float>(cssGroup(group)) / 255.0f);
}

}  // namespace

SBRgba SBColors::blackColor() { return SBRgba::fromWhite(0.0); }
SBRgba SBColors::sbBlueColor() { return {0, 0, 1}; }
SBRgba SBColors::sbBlueLightColor() { return {0.231, 0.494, 0.756}; }
SBRgba SBColors::sbBlueNavyColor() { return colorFromHexString(QStringLiteral("#000080")); }
SBRgba SBColors::sbBlueRoyalColor() { return {0.255, 0.412, 1}; }
SBRgba SBColors::sbBrownColor() { return {0.494, 0.25, 0.18}; }
SBRgba SBColors::sbGreenColor() { return {0.011, 0.6, 0}; }
SBRgba SBColors::sbGreyColor() { return {0.615, 0.615, 0.615}; }
SBRgba SBColors::sbLightGreyColor() { return {0.8, 0.8, 0.8}; }
SBRgba SBColors::sbLimeColor() { return {0, 1, 0}; }
SBRgba SBColors::sbMagentaColor() { return {0.811, 0, 0.619}; }
SBRgba SBColors::sbMaroonColor() { return {0.501, 0, 0}; }
SBRgba SBColors::sbOrangeColor() { return {1, 0.352, 0}; }
SBRgba SBColors::sbPurpleColor() { return {0.294, 0, 0.509}; }
SBRgba SBColors::sbRedColor() { return {0.862, 0.156, 0.176}; }
SBRgba SBColors::sbTealColor() { return {0, 0.501, 0.501}; }
SBRgba SBColors::sbYellowColor() { return {1, 0.8, 0}; }

// A name is tried first, then hexadecimal. Text that is neither gives whatever digits it starts
// with, after an optional "#", spaces and "0x", and black when it starts with none.
SBRgba SBColors::sbColorFromString(const QString& string) {
    if (const auto index = nameIndex(string)) return flatColor(static_cast<SBColor>(*index));
    if (!string.isEmpty()) return colorFromHexString(string);
    return sbBlueRoyalColor();
}

// A name gives its index. Other text is read as a colour and repacked from its "#rrggbb" form, so
// "#1E90FF" gives 0x1E90FF. Eight-digit text loses its top byte, because colorFromHexString keeps
// only the low 24 bits.
int64_t SBColors::sbColorEnumFromString(const QString& string) {
    if (const auto index = nameIndex(string)) return *index;
    return hexIntFromColor(colorFromHexString(string));
}

std::optional<SBColor> SBColors::namedColor(int64_t number) {
    if (number < 0 || number >= kSBColorNamedCount) return std::nullopt;
    return static_cast<SBColor>(number);
}

SBRgba SBColors::sbColorFromEnum(int64_t number) {
    // For example, 0x1E90FF is above 16 and unpacks to 30, 144 and 255 over 255, while -1 becomes
    // 0xFFFFFFFF after the casts and reads as white.
    if (const auto named = namedColor(number)) return flatColor(*named);
    // Only the low 24 bits carry colour; truncating to 32 bits keeps them.
    return colorFromInteger(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(number))));
}

QString SBColors::sbColorStringFromEnum(int64_t number) {
    // A custom number goes through the opaque colour and comes back as lowercase "#rrggbb", so
    // 0x1E90FF gives "#1e90ff". Each byte survives because componentByte rounds byte/255 back to
    // the same byte.
    if (const auto named = namedColor(number)) return QString(kNames[static_cast<size_t>(*named)]);
    return hexStringFromColor(sbColorFromEnum(number));
}

// Hexadecimal colours get a lighter stop (brightness times 1.3, at most 0.9) and a darker stop
// (brightness times 0.6), both keeping hue and saturation. Names use the table in gradientStops.
std::array<SBRgba, 2> SBColors::sbGradientFromString(const QString& string) {
    if (const auto index = nameIndex(string)) return gradientStops(static_cast<SBColor>(*index));
    if (string.isEmpty()) return gradientStops(SBColor::RoyalBlue);
    const SBRgba base = colorFromHexString(string);
    return {base.lighterColorSameSaturation(), base.darkerColorSameSaturation()};
}

bool SBColors::sbColorStringIsCustom(const QString& string) {
    // Custom means a number above 16, so this is false for every name and also for hexadecimal
    // text whose value is 16 or less.
    return sbColorEnumIsCustom(sbColorEnumFromString(string));
}

QStringList SBColors::sbColorTitlesArray() {
    // The order matches kNames, so entry i here and entry i of sbColorValuesArray both describe
    // colour number i.
    QStringList titles;
    for (const auto& name : kNames) titles.append(QString(name));
    return titles;
}

QVariantList SBColors::sbColorValuesArray() {
    QVariantList values;
    for (int i = 0; i < kSBColorNamedCount; ++i) values.append(i);
    return values;
}

uint32_t SBColors::unsignedIntFromHex(const QString& string) {
    // A "#" anywhere in the text, not only at the front, makes reading start at the second
    // character. So " #ff" starts on the "#" itself, reads nothing and gives 0.
    qsizetype i = string.contains(QLatin1Char('#')) ? 1 : 0;
    const qsizetype n = string.size();
    while (i < n && string.at(i).isSpace()) ++i;
    if (i + 1 < n && string.at(i) == QLatin1Char('0') &&
        (string.at(i + 1) == QLatin1Char('x') || string.at(i + 1) == QLatin1Char('X'))) {
        i += 2;
    }
    uint64_t value = 0;
    bool overflow = false;
    // For example, "#00ff00" arrives here at index 1 and builds 0x00FF00. Reading stops silently
    // at the first non-digit, so "ff zz" gives 0xFF.
    for (; i < n; ++i) {
        const int d = hexDigit(string.at(i));
        if (d < 0) break;
        value = value * 16 + static_cast<uint64_t>(d);
        if (value > 0xFFFFFFFFull) {
            overflow = true;
            value = 0;  // keeps the accumulator small; the result is fixed now
        }
    }
    return overflow ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

SBRgba SBColors::colorFromHexString(const QString& string) {
    // Only the low 24 bits are used and alpha is always 1, so "#80ff0000" reads as opaque red.
    const uint32_t v = unsignedIntFromHex(string);
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

SBRgba SBColors::colorFromInteger(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

uint32_t SBColors::hexIntFromColor(const SBRgba& color) {
    // This goes through cssString, so a colour with alpha below 1 gives eight digits, with the
    // alpha byte in bits 24 to 31.
    return unsignedIntFromHex(color.cssString());
}

SBRgba SBColors::rgbColorWithRed(int red, int green, int blue) {
    return {red / 255.0, green / 255.0, blue / 255.0};
}

SBRgba SBColors::lightBlueColor() { return rgbColorWithRed(115, 194, 251); }

SBRgba SBColors::colorWithHueDegrees(double hueDegrees, double saturation, double brightness) {
    // Degrees are scaled to the 0..1 turn that fromHsb takes, so 210 degrees becomes 0.5833.
    return SBRgba::fromHsb(hueDegrees / 360.0, saturation, brightness);
}

SBRgba SBColors::aquaColor() { return colorWithHueDegrees(210, 1, 1); }
SBRgba SBColors::paleYellowColor() { return colorWithHueDegrees(60, 0.2, 1); }

// Lengths after a leading "#": 0-2 are padded with "0" to 3; 3 is rgb and 4
// argb with each digit doubled; 5 and 7 get a leading "0"; 6 is rrggbb, 8
// aarrggbb; longer text keeps its last eight characters.
SBRgba SBColors::colorWithCSS(const QString& css) {
    // Only empty input returns here. A bare "#" becomes empty after the strip, is padded to "000"
    // and reads as opaque black.
    if (css.isEmpty()) return blackColor();
    QString s = css.startsWith(QLatin1Char('#')) ? css.mid(1) : css;
    // For example, "f" pads to "00f", which reads as opaque blue.
    if (s.size() <= 2) s = stringByPaddingTheLeftToLength(s, 3, QStringLiteral("0"), 0);
    if (s.size() == 5 || s.size() == 7) s.prepend(QLatin1Char('0'));
    if (s.size() > 8) s = s.right(8);

    const QStringView v(s);
    // Doubling turns one digit into a two-digit group, so "f" reads as 0xff and "8" as 0x88.
    auto doubled = [&](qsizetype i) { return QString(2, v[i]); };
    // After the steps above only lengths 3, 4, 6 and 8 remain, so the default case can take the
    // text to be eight characters. A group that starts with a non-hexadecimal character reads as
    // 0.
    switch (s.size()) {
    case 3:
        return {cssComponent(doubled(0)), cssComponent(doubled(1)), cssComponent(doubled(2)), 1.0};
    case 4:
        return {cssComponent(doubled(1)), cssComponent(doubled(2)), cssComponent(doubled(3)),
                cssComponent(doubled(0))};
    case 6:
        return {cssComponent(v.mid(0, 2)), cssComponent(v.mid(2, 2)), cssComponent(v.mid(4, 2)), 1.0};
    default:  // 8
        return {cssComponent(v.mid(2, 2)), cssComponent(v.mid(4, 2)), cssComponent(v.mid(6, 2)),
                cssComponent(v.mid(0, 2))};
    }
}

SBRgba SBColors::colorWithHex(uint64_t value) {
    // Alpha comes from bits 24 to 31 only when some bit at 24 or above is set. So 0xFF0000 is
    // opaque red, and 0x80FF0000 is red at alpha 128/255.
    const double alpha = (value >> 24) == 0 ? 1.0 : ((value >> 24) & 0xFF) / 255.0;
    return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0, alpha};
}

QString SBColors::stringByPaddingTheLeftToLength(const QString& receiver, int64_t length, const QString& pad,
                                                 int64_t index) {
    if (receiver.size() >= length || pad.isEmpty() || index < 0 || index >= pad.size()) return receiver;
    const int64_t fill = length - receiver.size();
    QString out;
    out.reserve(static_cast<qsizetype>(length));
    // The pad is cycled from index. With receiver "7", length 3, pad "ab" and index 1, the fill is
    // "ba" and the result is "ba7".
    for (int64_t k = 0; k < fill; ++k) out.append(pad.at(static_cast<qsizetype>((index + k) % pad.size())));
    return out + receiver;
}
