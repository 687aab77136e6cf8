#include "scoreboard/DurationFormatter.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

struct Case {
    const char* pattern;
    double seconds;
    const char* plain;  // format()
    const char* clock;  // formatClock()
};

// The patterns boards give their clocks, with the times where they roll over.
const Case kCases[] = {
    // default pattern: a time of day, hours wrap at 24
    {"HH:mm:ss", 0, "00:00:00", "00:00:00"},
    {"HH:mm:ss", 3725.9, "01:02:05", "01:02:05"},
    {"HH:mm:ss", 86399.99, "23:59:59", "23:59:59"},
    {"HH:mm:ss", 86401, "00:00:01", "00:00:01"},
    {"H:mm:ss", 3725, "1:02:05", "1:02:05"},
    // shot clock: two-digit seconds, then m:ss from a minute on
    {"ss", 7, "07", "07"},
    {"ss", 59.99, "59", "59"},
    {"ss", 60, "00", "1:00"},
    {"ss", 65, "05", "1:05"},
    {"ss", 600, "00", "10:00"},
    // game clock: minutes stop wrapping from an hour on
    {"m:ss", 0, "0:00", "0:00"},
    {"m:ss", 0.999, "0:00", "0:00"},
    {"m:ss", 95, "1:35", "1:35"},
    {"m:ss", 599.99, "9:59", "9:59"},
    {"m:ss", 4530, "15:30", "75:30"},
    {"mm:ss", 3599.9, "59:59", "59:59"},
    {"mm:ss", 3600, "00:00", "60:00"},
    {"mm:ss", 7530, "05:30", "125:30"},
    // tenths, hundredths, milliseconds: truncated, and immune to binary noise
    {"ss.S", 5.67, "05.6", "05.6"},
    {"ss.SS", 0.29, "00.29", "00.29"},
    {"ss.SS", 4.1, "04.10", "04.10"},
    {"m:ss.SS", 65.129, "1:05.12", "1:05.12"},
    {"m:ss.SS", 3725.5, "2:05.50", "2:05.50"},  // not an exact short pattern: wraps
    {"ss.SSS", 1.0015, "01.001", "01.001"},
    // literals: quoted text, a quote, other letters copied
    {"m'm' ss's'", 95, "1m 35s", "1m 35s"},
    {"''m''", 95, "'1'", "'1'"},
    {"'it''s' m", 95, "it's 1", "it's 1"},
    {"T-ss", 5, "T-05", "T-05"},
    // negative reads as zero
    {"m:ss", -5, "0:00", "0:00"},
    {"ss", -0.5, "00", "00"},
};

}  // namespace

TEST(DurationFormatter, RendersThePatternsBoardsUse) {
    for (const Case& c : kCases) {
        const DurationFormatter formatter{QString::fromLatin1(c.pattern)};
        SCOPED_TRACE(testing::Message() << c.pattern << " @ " << c.seconds);
        EXPECT_EQ(formatter.format(c.seconds), QString::fromLatin1(c.plain));
        EXPECT_EQ(formatter.formatClock(c.seconds), QString::fromLatin1(c.clock));
    }
}

TEST(DurationFormatter, HoursBeyond24ShowAllWholeHours) {
    const DurationFormatter formatter;
    EXPECT_EQ(formatter.format(86401, true), "24:00:01");
    EXPECT_EQ(formatter.format(360000 + 61, true), "100:01:01");
    EXPECT_EQ(formatter.format(5 * 3600, true), "05:00:00");
    EXPECT_EQ(DurationFormatter("H:mm").format(26 * 3600, true), "26:00");
}

TEST(DurationFormatter, RefusesNonFiniteTimesAndCapsHugeOnes) {
    const DurationFormatter formatter("m:ss");
    EXPECT_FALSE(formatter.format(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(formatter.format(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(formatter.formatClock(-std::numeric_limits<double>::infinity()));
    EXPECT_TRUE(formatter.formatClock(1e300).has_value());
}

TEST(DurationFormatter, PatternCanChangeInPlace) {
    DurationFormatter formatter;
    EXPECT_FALSE(formatter.showsHundredths());
    formatter.setPattern("ss.SS");
    EXPECT_TRUE(formatter.showsHundredths());
    EXPECT_EQ(formatter.format(61.5), "01.50");
    formatter.setPattern("ss.S");
    EXPECT_FALSE(formatter.showsHundredths());
}
