/*
 * Checks status messages, each a code and a value formed as code:value. One row per protocol
 * status is formed, parsed back and compared against the code list in RemoteStatusTable. Values
 * out of range must be clamped when formed, and a lone long text must be cut to fit one write.
 * Malformed texts must fail with the named RemoteParseError.
 */
#include "RemoteCodecPrinters.h"

#include "remote/RemoteMessageLimits.h"
#include "remote/RemoteParseError.h"
#include "remote/RemoteStatusTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace {

using S = RemoteStatusCode;
using E = RemoteParseError;

// Shorthand for the numeric factory that most rows use.
RemoteStatusMessage number(S code, int64_t value) { return RemoteStatusMessage::number(code, value); }

struct FormRow {
    const char* name;
    RemoteStatusMessage status;
    const char* formed;
};

// One row per status of the protocol.
const FormRow kStatusRows[] = {
    {"home score", number(S::HomeScore, 3), "0:3"},
    {"away score", number(S::AwayScore, 12), "1:12"},
    {"home name", RemoteStatusMessage::text(S::HomeName, "Lions"), "2:Lions"},
    {"away name", RemoteStatusMessage::text(S::AwayName, "Malmö FF"), "3:Malmö FF"},
    {"period", number(S::Period, 2), "4:2"},
    {"recorded seconds", number(S::RecordedSeconds, 754), "5:754"},
    {"battery level", number(S::BatteryLevel, 80), "6:80"},
    {"recording started", number(S::RecordingStarted, 0), "7:0"},
    {"recording stopped", number(S::RecordingStopped, 0), "8:0"},
    {"recording paused", number(S::RecordingPaused, 0), "9:0"},
    {"recording saved", number(S::RecordingSaved, 0), "10:0"},
    {"recording not saved", number(S::RecordingNotSaved, 0), "11:0"},
    {"highlight made", number(S::HighlightMade, 0), "13:0"},
    {"protocol version", RemoteStatusMessage::text(S::ProtocolVersion, "4.1.0.20"), "14:4.1.0.20"},
    {"live status flags", number(S::LiveStatusFlags, 90), "15:90"},
    {"stream health", number(S::StreamHealth, 3), "16:3"},
    {"live state", number(S::LiveState, 6), "17:6"},
    {"home colour", number(S::HomeColor, 0x06407B), "18:409723"},
    {"away colour", number(S::AwayColor, 14), "19:14"},
    {"battery state", number(S::BatteryState, 2), "20:2"},
    {"recording error", number(S::RecordingError, 0), "21:0"},
    {"application state", number(S::ApplicationState, 1), "22:1"},
    {"saving progress still working", number(S::SavingProgress, -1), "23:-1"},
    {"board visible", number(S::BoardVisible, 1), "24:1"},
    {"home set score", number(S::HomeSetScore, 2), "25:2"},
    {"away set score", number(S::AwaySetScore, 1), "26:1"},
    {"board style", number(S::BoardStyle, 13), "29:13"},
    {"clock mode", RemoteStatusMessage::clockMode({RemoteClockMode::CountsDown, true}), "30:1,1"},
    {"clock values", RemoteStatusMessage::clockValues({true, 754.3, 1200, 24, 24, 14}),
     "31:1,754.3,1200.0,24.0,24.0,14.0"},
    {"description", RemoteStatusMessage::text(S::Description, "Cup final"), "32:Cup final"},
    {"nine-ball rack", number(S::NineBallRack, 511), "33:511"},
    {"home possession", number(S::HomePossession, 1), "34:1"},
    {"ultra-wide available", number(S::UltraWideAvailable, 0), "35:0"},
    {"audio muted", number(S::AudioMuted, 1), "36:1"},
    {"zoom", RemoteStatusMessage::decimal(S::Zoom, 2.5), "37:2.5"},
    {"sync finished", number(S::SyncFinished, 0), "38:0"},
};

// Worked values from the rows: the home colour 0x06407B is 6·65536 + 64·256 + 123 = 409723. Clock
// values form seconds with one decimal, so 1200 becomes 1200.0, while the running flag true
// becomes 1.
TEST(RemoteStatusMessage, EveryStatusFormsAndParses) {
    for (const FormRow& row : kStatusRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.status.form(), QString::fromUtf8(row.formed));
        const Result<RemoteStatusMessage> parsed = RemoteStatusMessage::parse(QString::fromUtf8(row.formed));
        ASSERT_TRUE(parsed.ok()) << parsed.errorText().toStdString();
        // The parsed message is checked through its formed text, so the check holds whichever
        // factory built the row.
        EXPECT_EQ(parsed.value().form(), row.status.form());
    }
    std::set<int64_t> codes, tested;
    for (const RemoteStatusRow& row : RemoteStatusTable::rows()) codes.insert(int64_t(row.code));
    for (const FormRow& row : kStatusRows) tested.insert(int64_t(row.status.code));
    // Both sets are compared. Adding a status to the table without a row here, or keeping a row
    // for a code the table lacks, fails the test.
    EXPECT_EQ(codes.size(), 36u) << "0 to 38 without 12, 27 and 28";
    EXPECT_EQ(tested, codes) << "every status has a row above";
}

TEST(RemoteStatusMessage, ValuesAreClampedIntoTheirRangeWhenFormed) {
    // Forming clamps instead of refusing: 150 becomes 100, 1 << 40 becomes 16777215 (0xFFFFFF), a
    // NaN zoom becomes 0.0 and an infinite zoom 100.0. A value of the wrong kind forms as an empty
    // text or 0, and saving progress keeps -1 as its only value below zero.
    const FormRow rows[] = {
        {"battery above 100", number(S::BatteryLevel, 150), "6:100"},
        {"unsigned score below zero", number(S::HomeScore, -5), "0:0"},
        {"an event always writes 0", number(S::RecordingSaved, 7), "10:0"},
        {"saving progress below -1", number(S::SavingProgress, -9), "23:-1"},
        {"colour above 0xFFFFFF", number(S::HomeColor, int64_t(1) << 40), "18:16777215"},
        {"zoom not a number", RemoteStatusMessage::decimal(S::Zoom, std::nan("")), "37:0.0"},
        {"zoom infinite", RemoteStatusMessage::decimal(S::Zoom, std::numeric_limits<double>::infinity()), "37:100.0"},
        {"negative clock", RemoteStatusMessage::clockValues({false, -3, 0, 0, 0, 0}), "31:0,0.0,0.0,0.0,0.0,0.0"},
        {"a number where a text belongs", number(S::HomeName, 5), "2:"},
        {"a text where a number belongs", RemoteStatusMessage::text(S::HomeScore, "7"), "0:0"},
        {"separators in a name", RemoteStatusMessage::text(S::HomeName, "A;1:5"), "2:A,1.5"},
        {"control characters in a name", RemoteStatusMessage::text(S::AwayName, QString::fromLatin1("A\0B\nC", 5)), "3:A B C"},
    };
    for (const FormRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.status.form(), QString::fromUtf8(row.formed));
    }
}

TEST(RemoteStatusMessage, ALoneTextStatusFitsOneWrite) {
    // Each é is two UTF-8 bytes, so the cut can fall one byte short of the limit; the two bounds
    // below allow exactly that.
    const QString formed = RemoteStatusMessage::text(S::Description, QString(2000, u'é')).form();
    EXPECT_LE(formed.toUtf8().size(), RemoteMessageLimits::kMaxWriteBytes);
    EXPECT_GE(formed.toUtf8().size(), RemoteMessageLimits::kMaxWriteBytes - 1);
    EXPECT_TRUE(formed.startsWith("32:éé"));
}

TEST(RemoteStatusMessage, MalformedStatusesAreRefused) {
    struct Row {
        const char* name;
        QString text;
        RemoteParseError error;
    };
    // Parsing refuses what forming would clamp: 6:101 and 7:1 are out of range, and a name holding
    // a colon is an extra field. Clock mode needs exactly two comma-separated items and clock
    // values exactly six; any other count is WrongItemCount.
    const Row rows[] = {
        {"empty text", "", E::NoSeparator},
        {"no colon", "6", E::NoSeparator},
        {"unused code 12", "12:0", E::UnknownCode},
        {"unused code 27", "27:0", E::UnknownCode},
        {"code 39", "39:0", E::UnknownCode},
        {"code no number", "x:0", E::UnknownCode},
        {"colon in a name", "2:A:B", E::ExtraField},
        {"battery above 100", "6:101", E::OutOfRange},
        {"event with a value", "7:1", E::OutOfRange},
        {"stream health 0", "16:0", E::OutOfRange},
        {"clock mode 3", "30:3,0", E::OutOfRange},
        {"clock mode alone", "30:1", E::WrongItemCount},
        {"clock values three", "31:1,2,3", E::WrongItemCount},
        {"clock values seven", "31:1,2,3,4,5,6,7", E::WrongItemCount},
        {"zoom no number", "37:abc", E::NotANumber},
        {"empty number", "0:", E::NotANumber},
        {"over-long", "32:" + QString(600, u'x'), E::TooLong},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result<RemoteStatusMessage> parsed = RemoteStatusMessage::parse(row.text);
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.errorCode(), int(row.error)) << parsed.errorText().toStdString();
    }
}

}  // namespace
