/*
 * Converts SBRgba between RGB, HSB, packed bytes and text, and derives shades from it. Most shades
 * go through hsb() and back through fromHsb, changing only brightness or saturation. The packed
 * and text forms all come from hex(), which turns each component into a byte through
 * componentByte.
 */
#include "app/SBRgba.h"

#include <algorithm>
#include <cmath>

namespace {

uint32_t componentByte(double component) {
    // NaN and out-of-range values clamp, like a conversion into sRGB would.
    if (!(component > 0.0)) return 0;
    if (component >= 1.0) return 255;
    // For example, 0.5 gives 127.5, which lround takes to 128.
    return static_cast<uint32_t>(std::lround(static_cast<float>(component * 255.0)));
}

}  // namespace

SBRgba SBRgba::fromHsb(double hue, double saturation, double brightness, double alpha) {
    const double v = brightness;
    if (saturation <= 0.0) return {v, v, v, alpha};
    // Hue wraps into 0..1, so 1.25 reads as 0.25 and -0.25 as 0.75.
    double h = std::fmod(hue, 1.0);
    if (h < 0) h += 1.0;
    const double sector = h * 6.0;
    // The clamp keeps a hue that wraps to exactly 1.0 (a tiny negative plus 1) in the last sector
    // instead of a seventh one.
    const int i = std::clamp(static_cast<int>(std::floor(sector)), 0, 5);
    const double f = sector - i;
    const double p = v * (1.0 - saturation);
    const double q = v * (1.0 - saturation * f);
    const double t = v * (1.0 - saturation * (1.0 - f));
    // For example, aquaColor's hue 0.5833 gives sector 3.5, so i is 3 and f is 0.5. At full
    // saturation and brightness p is 0 and q is 0.5, giving (0, 0.5, 1).
    switch (i) {
    case 0: return {v, t, p, alpha};
    case 1: return {q, v, p, alpha};
    case 2: return {p, v, t, alpha};
    case 3: return {p, q, v, alpha};
    case 4: return {t, p, v, alpha};
    default: return {v, p, q, alpha};
    }
}

SBRgba SBRgba::fromQColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

SBRgba::Hsb SBRgba::hsb() const {
    const double maxC = std::max({m_red, m_green, m_blue});
    const double minC = std::min({m_red, m_green, m_blue});
    const double delta = maxC - minC;
    Hsb out;
    out.brightness = maxC;
    out.saturation = maxC > 0.0 ? delta / maxC : 0.0;
    // A grey has no spread, so its hue and saturation stay 0. Ties between channels are settled
    // red first, then green.
    if (delta > 0.0) {
        double h;
        if (maxC == m_red) h = (m_green - m_blue) / delta;
        else if (maxC == m_green) h = 2.0 + (m_blue - m_red) / delta;
        else h = 4.0 + (m_red - m_green) / delta;
        h /= 6.0;
        if (h < 0) h += 1.0;
        out.hue = h;
    }
    return out;
}

QColor SBRgba::toQColor() const {
    auto c = [](double v) { return static_cast<float>(std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0)); };
    return QColor::fromRgbF(c(m_red), c(m_green), c(m_blue), c(m_alpha));
}

SBRgba SBRgba::lighterColor() const {
    return lighterColorRemoveSaturation(0.6, -1);
}

SBRgba SBRgba::slightlyLighterColor() const {
    return lighterColorRemoveSaturation(0.35, -1);
}

// A resultAlpha of -1 keeps the receiver's alpha. Brightness rises by 30 percent up to 1, and
// saturation drops by amount but not below 0.
SBRgba SBRgba::lighterColorRemoveSaturation(double amount, double resultAlpha) const {
    const Hsb c = hsb();
    return fromHsb(c.hue, std::max(c.saturation - amount, 0.0), std::min(c.brightness * 1.3, 1.0),
                   resultAlpha == -1 ? m_alpha : resultAlpha);
}

SBRgba SBRgba::darkerColor() const {
    const Hsb c = hsb();
    return fromHsb(c.hue, c.saturation, c.brightness * 0.5, m_alpha);
}

SBRgba SBRgba::lighterColorSameSaturation() const {
    const Hsb c = hsb();
    // For example, brightness 0.8 would become 1.04 and is capped to 0.9.
    return fromHsb(c.hue, c.saturation, std::min(c.brightness * 1.3, 0.9), m_alpha);
}

SBRgba SBRgba::darkerColorSameSaturation() const {
    const Hsb c = hsb();
    return fromHsb(c.hue, c.saturation, std::min(c.brightness * 0.6, 1.0), m_alpha);
}

SBRgba SBRgba::slightlyDarkerColor() const {
    // This works on each channel directly, not through HSB: each drops by 0.2 and stops at 0.
    return {std::max(m_red - 0.2, 0.0), std::max(m_green - 0.2, 0.0), std::max(m_blue - 0.2, 0.0), m_alpha};
}

SBRgba SBRgba::grayscale() const {
    return fromWhite(0.299 * m_red + 0.587 * m_green + 0.114 * m_blue, m_alpha);
}

SBRgba SBRgba::addAlpha(double alpha) const {
    return {m_red, m_green, m_blue, alpha};
}

SBRgba SBRgba::blendedColorWithFraction(double fraction, const SBRgba& other) const {
    // A fraction of 0 gives the receiver and 1 gives other. Values outside 0..1 extrapolate and
    // are not clamped.
    const double keep = 1.0 - fraction;
    return {m_red * keep + other.m_red * fraction, m_green * keep + other.m_green * fraction,
            m_blue * keep + other.m_blue * fraction, m_alpha * keep + other.m_alpha * fraction};
}

uint32_t SBRgba::hex() const {
    return componentByte(m_alpha) << 24 | componentByte(m_red) << 16 | componentByte(m_green) << 8 |
           componentByte(m_blue);
}

QString SBRgba::cssString() const {
    const uint32_t v = hex();
    // Opaque means the alpha byte is 0xFF, so alpha 0.999 still prints six digits, while red at
    // alpha 0.5 gives "#80ff0000".
    if ((v >> 24) == 0xFF) return QStringLiteral("#%1").arg(v & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    return QStringLiteral("#%1").arg(v, 8, 16, QLatin1Char('0'));
}

QString SBRgba::hexString() const {
    return QStringLiteral("0x%1").arg(hex(), 8, 16, QLatin1Char('0'));
}

QString SBRgba::rgbString() const {
    // Alpha is dropped, so opaque orange (1, 0.352, 0) gives "255,90,0".
    const uint32_t v = hex();
    return QStringLiteral("%1,%2,%3").arg((v >> 16) & 0xFF).arg((v >> 8) & 0xFF).arg(v & 0xFF);
}
