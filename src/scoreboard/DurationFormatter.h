#pragma once
#include <QString>
#include <optional>
#include <vector>

// Renders a duration in seconds through a time pattern, the way a clock shows it.
//
// Pattern letters: "H"/"HH" hours, "m"/"mm" minutes, "s"/"ss" seconds (a doubled
// letter pads to two digits), "S" tenths, "SS" hundredths, "SSS" milliseconds.
// Text inside single quotes is literal and "''" is a quote; every other character,
// other letters included, is copied as it is.
//
// The duration is broken into the pattern's fields as a time of day: hours wrap
// every 24 hours and minutes and seconds every 60, and whatever lies below the
// smallest field is dropped (truncated, never rounded), so a countdown shows 0:00
// during its last second.
class DurationFormatter {
public:
    static constexpr const char* kDefaultPattern = "HH:mm:ss";

    explicit DurationFormatter(const QString& pattern = QString::fromLatin1(kDefaultPattern));

    void setPattern(const QString& pattern);
    const QString& pattern() const { return m_pattern; }
    // The pattern shows hundredths or finer, so a clock has to tick 100 times a second.
    bool showsHundredths() const { return m_pattern.contains(QLatin1String("SS")); }

    // The plain rendering. With hoursBeyond24 the hour fields show all whole hours
    // (at least two digits) instead of wrapping. A negative duration reads as zero;
    // a non-finite one is refused.
    std::optional<QString> format(double seconds, bool hoursBeyond24 = false) const;

    // A clock's text: the plain rendering, except that the short patterns roll over
    // instead of wrapping: "ss" from one minute on shows "m:ss" (1:05), and "mm:ss"
    // or "m:ss" from one hour on shows all the minutes (60:00, 125:30).
    std::optional<QString> formatClock(double seconds) const;

private:
    enum class Field { Literal, Hours, Minutes, Seconds, Fraction };
    struct Token {
        Field field;
        int width;     // letters in the run
        QString text;  // literal text
    };
    static std::vector<Token> parse(const QString& pattern);
    static std::optional<long long> toMicroseconds(double seconds);
    QString render(long long micros, bool hoursBeyond24) const;

    QString m_pattern;
    std::vector<Token> m_tokens;
};
