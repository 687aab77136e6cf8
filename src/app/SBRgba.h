#pragma once
#include <QColor>
#include <QString>
#include <cstdint>

// A colour as the boards keep it: red, green, blue and alpha as fractions
// from 0 to 1. QColor is only made at drawing time (toQColor), so the
// conversions to and from text stay exact and independent of Qt's rounding.
class SBRgba {
public:
    constexpr SBRgba() = default;  // opaque black
    constexpr SBRgba(double red, double green, double blue, double alpha = 1.0)
        : m_red(red), m_green(green), m_blue(blue), m_alpha(alpha) {}
    // A grey of the given white level.
    static constexpr SBRgba fromWhite(double white, double alpha = 1.0) { return {white, white, white, alpha}; }
    // Hue, saturation and brightness as fractions from 0 to 1.
    static SBRgba fromHsb(double hue, double saturation, double brightness, double alpha = 1.0);
    static SBRgba fromQColor(const QColor& color);

    double red() const { return m_red; }
    double green() const { return m_green; }
    double blue() const { return m_blue; }
    double alpha() const { return m_alpha; }

    struct Hsb {
        double hue = 0, saturation = 0, brightness = 0;
    };
    Hsb hsb() const;

    // Components outside 0 to 1 are clamped for drawing.
    QColor toQColor() const;

    // Shades. All keep the alpha, except lighterColorRemoveSaturation with an
    // alpha other than -1.
    SBRgba lighterColor() const;
    SBRgba slightlyLighterColor() const;
    SBRgba lighterColorRemoveSaturation(double amount, double resultAlpha) const;
    SBRgba darkerColor() const;
    SBRgba lighterColorSameSaturation() const;
    SBRgba darkerColorSameSaturation() const;
    SBRgba slightlyDarkerColor() const;
    SBRgba grayscale() const;
    SBRgba addAlpha(double alpha) const;
    // receiver × (1 − fraction) + other × fraction, alpha included.
    SBRgba blendedColorWithFraction(double fraction, const SBRgba& other) const;

    // Packed 0xAARRGGBB; each byte is the component (clamped to 0..1) times
    // 255, rounded half away from zero in single precision.
    uint32_t hex() const;
    QString cssString() const;  // "#rrggbb" when opaque, else "#aarrggbb"
    QString hexString() const;  // "0xaarrggbb"
    QString rgbString() const;  // "r,g,b" in bytes

    bool operator==(const SBRgba&) const = default;

private:
    double m_red = 0, m_green = 0, m_blue = 0, m_alpha = 1;
};
