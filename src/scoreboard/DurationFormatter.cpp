/*
 * Formats durations by a pattern. setPattern parses the pattern once into tokens: literal text, or
 * a run of one of H, m, s, S whose length is the field's width. format turns seconds into whole
 * microseconds, clamped to 0 to 1e11 seconds, and render fills each field from them. formatClock
 * keeps clock patterns from wrapping: "ss" past a minute and "mm:ss" or "m:ss" past an hour show
 * total minutes instead.
 */
#include "scoreboard/DurationFormatter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr long long kMicrosPerSecond = 1'000'000;
// About 3,000 years; keeps the arithmetic in range for any finite input.
constexpr double kLongestDuration = 1e11;

QString padded(long long value, int width) {
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

}  // namespace

DurationFormatter::DurationFormatter(const QString& pattern) { setPattern(pattern); }

void DurationFormatter::setPattern(const QString& pattern) {
    m_pattern = pattern;
    m_tokens = parse(pattern);
}

std::vector<DurationFormatter::Token> DurationFormatter::parse(const QString& pattern) {
    std::vector<Token> tokens;
    // Neighbouring literal text joins one token, so render appends one string per run of text.
    auto literal = [&tokens](const QString& text) {
        if (!tokens.empty() && tokens.back().field == Field::Literal) tokens.back().text += text;
        else tokens.push_back(Token{Field::Literal, 0, text});
    };
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\'')) {
            // Two quotes outside quoted text make one literal quote.
            if (i + 1 < n && pattern[i + 1] == QLatin1Char('\'')) {
                literal(QStringLiteral("'"));
                i += 2;
                continue;
            }
            // Quoted text up to the closing quote ("''" inside is a quote); an unclosed
            // quote runs to the end.
            QString text;
            qsizetype j = i + 1;
            while (j < n) {
                if (pattern[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && pattern[j + 1] == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += pattern[j++];
            }
            literal(text);
            // Skips the closing quote; an unclosed quote leaves j at n, so i passes n and parsing
            // ends.
            i = j + 1;
            continue;
        }
        Field field = Field::Literal;
        // Any other character, letters included, is literal text.
        if (c == QLatin1Char('H')) field = Field::Hours;
        else if (c == QLatin1Char('m')) field = Field::Minutes;
        else if (c == QLatin1Char('s')) field = Field::Seconds;
        else if (c == QLatin1Char('S')) field = Field::Fraction;
        if (field == Field::Literal) {
            literal(QString(c));
            ++i;
            continue;
        }
        // Counts the run of the same letter: "HH:mm" gives Hours width 2, the literal ":" and
        // Minutes width 2.
        qsizetype j = i;
        while (j < n && pattern[j] == c) ++j;
        tokens.push_back(Token{field, static_cast<int>(j - i), {}});
        i = j;
    }
    return tokens;
}

std::optional<long long> DurationFormatter::toMicroseconds(double seconds) {
    if (!std::isfinite(seconds)) return std::nullopt;
    // A negative time formats as zero; NaN and infinities were turned away above.
    const double clamped = std::clamp(seconds, 0.0, kLongestDuration);
    // Whole microseconds first, so that binary noise (0.29 stored as 0.28999...)
    // cannot truncate a field to the value below.
    return std::llround(clamped * static_cast<double>(kMicrosPerSecond));
}

// For example, 3725.5 s with "H:mm:ss.SS": whole = 3725, fraction = 500000, giving hours 1,
// minutes 2, seconds 5 and fraction "50", so "1:02:05.50".
QString DurationFormatter::render(long long micros, bool hoursBeyond24) const {
    const long long whole = micros / kMicrosPerSecond;
    const long long fraction = micros % kMicrosPerSecond;
    QString out;
    for (const Token& token : m_tokens) {
        switch (token.field) {
        case Field::Literal: out += token.text; break;
        case Field::Hours:
            // Without hoursBeyond24, hours wrap at 24: 90000 s with "HH" gives 25 % 24 = "01";
            // with it, "25", padded to at least two digits.
            if (hoursBeyond24) out += padded(whole / 3600, std::max(token.width, 2));
            else out += padded((whole / 3600) % 24, token.width);
            break;
        case Field::Minutes: out += padded((whole / 60) % 60, token.width); break;
        case Field::Seconds: out += padded(whole % 60, token.width); break;
        case Field::Fraction: {
            // Leading digits of the fraction; digits beyond microseconds are zeros.
            const QString digits = padded(fraction, 6);
            // The fraction is cut, not rounded: "S" shows 987654 µs as "9", and "SSSSSSSS" shows
            // it as "98765400".
            out += token.width <= 6 ? digits.left(token.width) : digits + QString(token.width - 6, QLatin1Char('0'));
            break;
        }
        }
    }
    return out;
}

std::optional<QString> DurationFormatter::format(double seconds, bool hoursBeyond24) const {
    const auto micros = toMicroseconds(seconds);
    if (!micros) return std::nullopt;
    return render(*micros, hoursBeyond24);
}

std::optional<QString> DurationFormatter::formatClock(double seconds) const {
    const auto micros = toMicroseconds(seconds);
    if (!micros) return std::nullopt;
    const long long whole = *micros / kMicrosPerSecond;
    if (m_pattern == QLatin1String("ss") && whole >= 60)
        return QStringLiteral("%1:%2").arg(whole / 60).arg(padded(whole % 60, 2));
    if ((m_pattern == QLatin1String("mm:ss") || m_pattern == QLatin1String("m:ss")) && whole >= 3600)
        return QStringLiteral("%1:%2").arg(padded(whole / 60, 2), padded(whole % 60, 2));
    // Every other pattern or time renders with hours wrapped at 24.
    return render(*micros, false);
}
