/*
 * Table-driven tests for RemoteCommandMessage. Each valid row is parsed and compared with the
 * expected message, and its form() output is compared with the canonical text and parsed again to
 * the same message. Further tests check that RemoteCommandTable covers codes 0 to 29 and returns
 * null outside them. Malformed texts must be refused with a specific RemoteParseError and a
 * non-empty reason. Formed text must not be able to inject ':' or ';', and every accessor must
 * return a default for a value of another kind.
 */
#include "RemoteCodecPrinters.h"

#include "remote/RemoteCommandTable.h"
#include "remote/RemoteParseError.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using C = RemoteCommandCode;
using Ints = std::vector<int64_t>;
using Decimals = std::vector<double>;

// The formed text can differ from the input, e.g. "2:NO" reads as false and forms "2:0", and
// "25:anything" forms "25:0" because that command ignores its value.
struct ValidRow {
    const char* name;
    const char* text;
    RemoteCommandMessage message;
    const char* formed;  // what form() writes for the message
};

// One row per command of the protocol, then the readings the remote relies on.
const ValidRow kValidRows[] = {
    {"version check", "0:4.1.0.20", {C::VersionCheck, QString("4.1.0.20")}, "0:4.1.0.20"},
    {"image chunk size", "1:128", {C::ImageChunkSize, int64_t(128)}, "1:128"},
    {"full sync request", "2:1", {C::SyncRequest, true}, "2:1"},
    {"initial sync request", "2:NO", {C::SyncRequest, false}, "2:0"},
    {"dim screen", "3:0", {C::DimScreen, {}}, "3:0"},
    {"remote link off", "4:", {C::RemoteLinkOff, {}}, "4:0"},
    {"recording start", "5:0", {C::Recording, int64_t(0)}, "5:0"},
    {"recording stop", "5:1", {C::Recording, int64_t(1)}, "5:1"},
    {"recording pause", "5:2", {C::Recording, int64_t(2)}, "5:2"},
    {"home name", "6:Lions", {C::HomeName, QString("Lions")}, "6:Lions"},
    {"away name", "7:Tigers", {C::AwayName, QString("Tigers")}, "7:Tigers"},
    {"period", "8:2nd", {C::Period, QString("2nd")}, "8:2nd"},
    {"description", "9:Cup final", {C::Description, QString("Cup final")}, "9:Cup final"},
    {"team colours", "10:14,16777215", {C::TeamColors, Ints{14, 0xFFFFFF}}, "10:14,16777215"},
    {"scores", "11:3,2", {C::Scores, Ints{3, 2}}, "11:3,2"},
    {"home set score", "12:1", {C::HomeSetScore, int64_t(1)}, "12:1"},
    {"away set score", "13:2", {C::AwaySetScore, int64_t(2)}, "13:2"},
    {"home match score", "14:3", {C::HomeMatchScore, int64_t(3)}, "14:3"},
    {"away match score", "15:4", {C::AwayMatchScore, int64_t(4)}, "15:4"},
    {"other value", "16:-3", {C::OtherValue, int64_t(-3)}, "16:-3"},
    {"clock times", "17:600.5,24", {C::ClockTimes, Decimals{600.5, 24}}, "17:600.5,24"},
    {"nine-ball rack", "18:511", {C::NineBallRack, int64_t(511)}, "18:511"},
    {"home possession", "19:Yes", {C::HomePossession, true}, "19:1"},
    {"penalty clocks", "20:120,0,45.5,0", {C::PenaltyClocks, Decimals{120, 0, 45.5, 0}}, "20:120,0,45.5,0"},
    {"audio muted", "21:1", {C::AudioMuted, true}, "21:1"},
    {"zoom", "22:0.5", {C::Zoom, 0.5}, "22:0.5"},
    {"board hidden", "23:0", {C::BoardVisible, false}, "23:0"},
    {"take photo", "24:0", {C::TakePhoto, {}}, "24:0"},
    {"swap teams", "25:anything", {C::SwapTeams, {}}, "25:0"},
    {"camera view", "26:2", {C::CameraView, int64_t(2)}, "26:2"},
    {"go live event", "27:0", {C::GoLiveEvent, {}}, "27:0"},
    {"highlight", "28:30", {C::Highlight, int64_t(30)}, "28:30"},
    {"plain batch marker does nothing", "29:0", {C::BatchMarker, {}}, "29:0"},
    // The protocol's readings.
    {"a code that is no number is a version check", "x:1", {C::VersionCheck, QString("1")}, "0:1"},
    {"the value ends at the second colon", "6:A:B", {C::HomeName, QString("A")}, "6:A"},
    {"an empty name clears it", "6:", {C::HomeName, QString()}, "6:"},
    {"spaces and one sign before numbers", " +11: 3,\t2", {C::Scores, Ints{3, 2}}, "11:3,2"},
    {"a number's trailing text is ignored", "12:7 sets", {C::HomeSetScore, int64_t(7)}, "12:7"},
    {"truth after sign and zeros", "21:-007", {C::AudioMuted, true}, "21:1"},
    {"truth t", "19:t", {C::HomePossession, true}, "19:1"},
    {"anything else is false", "23:no", {C::BoardVisible, false}, "23:0"},
    {"a decimal without leading digit", "22:.5", {C::Zoom, 0.5}, "22:0.5"},
    // The camera brings any zoom within its lenses' range.
    {"zoom zero", "22:0", {C::Zoom, 0.0}, "22:0"},
    {"negative zoom", "22:-2", {C::Zoom, -2.0}, "22:-2"},
    {"zoom beyond the lenses", "22:150", {C::Zoom, 150.0}, "22:150"},
    {"a decimal with exponent", "17:6e2,0", {C::ClockTimes, Decimals{600, 0}}, "17:600,0"},
    {"any other camera view size is small", "26:-4", {C::CameraView, int64_t(-4)}, "26:-4"},
    {"text in UTF-8", "6:Malmö FF ⚽", {C::HomeName, QString("Malmö FF ⚽")}, "6:Malmö FF ⚽"},
};

// Parsing the formed text again must give the same message, so every canonical text is a fixed
// point. For example, "19:Yes" reads as true and forms "19:1", which reads back as true.
TEST(RemoteCommandMessage, EveryCommandParsesAndForms) {
    for (const ValidRow& row : kValidRows) {
        SCOPED_TRACE(row.name);
        // The rows are UTF-8 literals, so fromUtf8 keeps non-ASCII names such as the UTF-8 row
        // intact.
        const Result<RemoteCommandMessage> parsed = RemoteCommandMessage::parse(QString::fromUtf8(row.text));
        ASSERT_TRUE(parsed.ok()) << parsed.errorText().toStdString();
        EXPECT_EQ(parsed.value(), row.message);
        EXPECT_EQ(row.message.form(), QString::fromUtf8(row.formed));
        // What the camera forms, it reads back the same.
        const Result<RemoteCommandMessage> again = RemoteCommandMessage::parse(row.message.form());
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(again.value(), row.message);
    }
}

// A set of 30 codes whose least is 0 and greatest is 29 must hold every code from 0 to 29.
TEST(RemoteCommandMessage, TheTableHoldsEveryCodeFromZeroToTwentyNineOnce) {
    std::set<int64_t> codes;
    for (const RemoteCommandRow& row : RemoteCommandTable::rows()) codes.insert(int64_t(row.code));
    EXPECT_EQ(codes.size(), 30u);
    EXPECT_EQ(*codes.begin(), 0);
    EXPECT_EQ(*codes.rbegin(), 29);
    std::set<int64_t> tested;
    for (const ValidRow& row : kValidRows) tested.insert(int64_t(row.message.code));
    // Every code in the table must have at least one valid row above.
    EXPECT_EQ(tested, codes) << "every command has a row above";
    // row() looks a command up by number and gives nullptr for codes outside the table.
    EXPECT_EQ(RemoteCommandTable::row(30), nullptr);
    EXPECT_EQ(RemoteCommandTable::row(-1), nullptr);
}

// The text is a QString so rows can be built by concatenation, as in the over-long row.
struct MalformedRow {
    const char* name;
    QString text;
    RemoteParseError error;
};

TEST(RemoteCommandMessage, MalformedCommandsAreRefusedWithTheirReason) {
    using E = RemoteParseError;
    // Item counts are checked before the items are read. "10:1,,2" has three items and gives
    // WrongItemCount, while "11:3," has two, one of them empty, and gives NotANumber. "5:" is
    // refused, unlike "4:", because recording needs a number. "1e999" overflows and gives
    // OutOfRange, whereas a spelled "nan" or "inf" gives NotANumber. An oversized code gives
    // UnknownCode, but an oversized value gives OutOfRange.
    const MalformedRow rows[] = {
        {"empty text", "", E::NoSeparator},
        {"code alone", "6", E::NoSeparator},
        {"code 30", "30:1", E::UnknownCode},
        {"negative code", "-1:1", E::UnknownCode},
        {"code beyond 64 bits", "99999999999999999999:1", E::UnknownCode},
        {"pair missing its second item", "11:3", E::WrongItemCount},
        {"pair with a third item", "11:3,2,1", E::WrongItemCount},
        {"extra comma", "10:1,,2", E::WrongItemCount},
        {"empty pair item", "11:3,", E::NotANumber},
        {"four decimals given three", "20:1,2,3", E::WrongItemCount},
        {"clock times given one", "17:60", E::WrongItemCount},
        {"score out of range", "11:100000,0", E::OutOfRange},
        {"negative set score", "12:-1", E::OutOfRange},
        {"number beyond 64 bits", "12:99999999999999999999", E::OutOfRange},
        {"recording action 3", "5:3", E::OutOfRange},
        {"chunk size below 20", "1:19", E::OutOfRange},
        {"chunk size above 512", "1:513", E::OutOfRange},
        {"colour above 0xFFFFFF", "10:0,16777216", E::OutOfRange},
        {"nine-ball rack above all nine", "18:512", E::OutOfRange},
        {"highlight of no seconds", "28:0", E::OutOfRange},
        {"zoom infinite", "22:1e999", E::OutOfRange},
        {"negative clock", "17:-1,0", E::OutOfRange},
        {"no number", "12:abc", E::NotANumber},
        {"empty number", "5:", E::NotANumber},
        {"two signs", "12:+-1", E::NotANumber},
        {"not a number", "22:nan", E::NotANumber},
        {"infinity spelled", "22:inf", E::NotANumber},
        {"over-long", "6:" + QString(5000, u'x'), E::TooLong},
    };
    for (const MalformedRow& row : rows) {
        SCOPED_TRACE(row.name);
        const Result<RemoteCommandMessage> parsed = RemoteCommandMessage::parse(row.text);
        // On an unexpected success, the failure shows what the text was read as.
        ASSERT_FALSE(parsed.ok()) << "read as " << parsed.value().form().toStdString();
        EXPECT_EQ(parsed.errorCode(), int(row.error)) << parsed.errorText().toStdString();
        // Every refusal must carry a readable reason as well as its code.
        EXPECT_FALSE(parsed.errorText().isEmpty());
    }
}

// form() writes ':' in text as '.' and ';' as ',', so a name cannot start a second field or a
// second batch item; parse keeps the replaced text.
TEST(RemoteCommandMessage, FormedTextsCannotForgeASecondField) {
    const RemoteCommandMessage name{C::HomeName, QString("A:B;5:1")};
    EXPECT_EQ(name.form(), "6:A.B,5.1");
    const Result<RemoteCommandMessage> parsed = RemoteCommandMessage::parse(name.form());
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value().text(), "A.B,5.1");
}

// An accessor for another kind of value returns zero, false, 0.0, an empty list or an empty string
// rather than failing.
TEST(RemoteCommandMessage, AccessorsGiveADefaultForAnotherShape) {
    const RemoteCommandMessage text{C::HomeName, QString("Lions")};
    EXPECT_EQ(text.integer(), 0);
    EXPECT_FALSE(text.truth());
    EXPECT_EQ(text.decimal(), 0.0);
    EXPECT_TRUE(text.integers().empty());
    EXPECT_TRUE(text.decimals().empty());
    EXPECT_EQ(RemoteCommandMessage({C::Scores, Ints{1, 2}}).text(), QString());
}

}  // namespace
