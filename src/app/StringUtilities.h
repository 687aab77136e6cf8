#pragma once
#include <QString>

// Texts as hexadecimal digits and back.
namespace StringUtilities {
// Each UTF-16 code unit as at least two lower-case hex digits, joined: "A" → "41", "€" → "20ac".
QString toHexString(const QString& text);
// Pairs of hex digits as bytes read as ASCII. A pair stops at its first
// character that is not a hex digit (none read gives 0); an odd last character is ignored.
QString hexToString(const QString& hex);
}  // namespace StringUtilities
