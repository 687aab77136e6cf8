/*
 * Checks the sync batches that carry many statuses in one write as items joined by ';'. game() and
 * largest() build the values. initialSync forms eight items, and fullSync forms 21: the scores,
 * names and description first and the initial sync's eight items last. Every batch must parse back
 * whole. With long texts, fullSync must clean the three texts, share the bytes the numbers leave
 * between them, and cut each one on a character boundary so the batch stays within kMaxWriteBytes.
 */
#include "RemoteCodecPrinters.h"

#include "remote/RemoteCommandTable.h"
#include "remote/RemoteMessageLimits.h"
#include "remote/RemoteOutgoingText.h"
#include "remote/RemoteParseError.h"
#include "remote/RemoteReceivedText.h"

#include <QTextBoundaryFinder>
#include <gtest/gtest.h>

namespace {

using S = RemoteStatusCode;

// Typical values. Zoom is set here but travels only in zoomMessage, since neither sync forms code
// 37.
RemoteSyncValues game() {
    RemoteSyncValues v;
    v.batteryLevel = 80;
    v.batteryState = int64_t(RemoteBatteryState::Charging);
    v.liveStatusFlags = 9;
    v.boardVisible = true;
    v.boardStyle = 3;
    v.clockMode = {RemoteClockMode::CountsDown, true};
    v.nineBallRack = 511;
    v.homePossession = false;
    v.recordedSeconds = 754;
    v.homeScore = 3;
    v.awayScore = 2;
    v.homeName = "Lions";
    v.awayName = "Tigers";
    v.period = 2;
    v.description = "Cup final";
    v.awayColor = 14;
    v.homeColor = 0x06407B;
    v.homeSetScore = 1;
    v.awaySetScore = 0;
    v.audioMuted = true;
    v.clockValues = {false, 600.5, 1200, 24, 24, 14};
    v.zoom = 0.5;
    return v;
}

// Every value at the top of its range: the longest numbers a batch can hold.
RemoteSyncValues largest() {
    RemoteSyncValues v;
    v.batteryLevel = 100;
    v.batteryState = 3;
    v.liveStatusFlags = 127;
    v.boardStyle = 14;
    v.clockMode = {RemoteClockMode::CountsUp, true};
    v.nineBallRack = 511;
    v.homePossession = true;
    // The int32 maximum is the longest seconds value; larger values form no longer (see the first
    // test).
    v.recordedSeconds = std::numeric_limits<int32_t>::max();
    v.homeScore = v.awayScore = v.period = v.homeSetScore = v.awaySetScore = RemoteCommandTable::kMaxScore;
    v.homeColor = v.awayColor = 0xFFFFFF;
    v.audioMuted = true;
    const double t = RemoteCommandTable::kMaxClockSeconds;
    v.clockValues = {true, t, t, t, t, t};
    return v;
}

// Counts UTF-8 bytes, the unit of the write limit, not UTF-16 units.
int64_t bytes(const QString& text) { return text.toUtf8().size(); }

// The full sync's numbers and separators at their longest, with every text empty.
constexpr int64_t kLongestNumbers = 191;

TEST(RemoteSyncBatch, TheLongestNumbersLeaveTheTextsMostOfOneWrite) {
    EXPECT_EQ(bytes(RemoteSyncBatch::fullSync(largest()).form()), kLongestNumbers);
    RemoteSyncValues beyond = largest();
    // Far larger values, including 1e300 seconds on the game clock, must not lengthen the batch,
    // because forming clamps them into the same ranges.
    beyond.homeScore = beyond.recordedSeconds = beyond.homeColor = std::numeric_limits<int64_t>::max();
    beyond.clockValues.gameClock = 1e300;
    EXPECT_EQ(bytes(RemoteSyncBatch::fullSync(beyond).form()), kLongestNumbers) << "values are clamped";
}

TEST(RemoteSyncBatch, TheTwoSyncsFormTheirItemsInOrder) {
    struct Row {
        const char* name;
        RemoteSyncBatch batch;
        const char* formed;
    };
    // Items follow a fixed order, not code order: recorded seconds, scores, names, period,
    // description, colours, set scores, audio and clock values, then the eight initial-sync items.
    const Row rows[] = {
        {"initial sync", RemoteSyncBatch::initialSync(game()), "6:80;20:2;15:9;24:1;29:3;30:1,1;33:511;34:0"},
        {"full sync",
         RemoteSyncBatch::fullSync(game()),
         "5:754;0:3;1:2;2:Lions;3:Tigers;4:2;32:Cup final;19:14;18:409723;25:1;26:0;36:1;"
         "31:0,600.5,1200.0,24.0,24.0,14.0;6:80;20:2;15:9;24:1;29:3;30:1,1;33:511;34:0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.batch.form(), row.formed);
        const Result<RemoteSyncBatch> parsed = RemoteSyncBatch::parse(row.formed);
        ASSERT_TRUE(parsed.ok()) << parsed.errorText().toStdString();
        EXPECT_EQ(parsed.value().form(), row.formed);
    }
    const RemoteSyncBatch full = RemoteSyncBatch::fullSync(game());
    // 13 full-sync items plus the 8 of the initial sync make 21.
    ASSERT_EQ(full.items.size(), 21u);
    EXPECT_EQ(full.items.front().code, S::RecordedSeconds);
    EXPECT_EQ(full.items.back().code, S::HomePossession);
    EXPECT_EQ(RemoteSyncBatch::zoomMessage(game()).form(), "37:0.5");
}

TEST(RemoteSyncBatch, LongTextsShareWhatTheNumbersLeaveAndTheBatchFitsOneWrite) {
    struct Row {
        const char* name;
        QString home, away, description;
    };
    const QString flag = QString::fromUtf8("🇸🇪");  // two code points, one character
    const Row rows[] = {
        {"three long ASCII texts", QString(600, u'H'), QString(600, u'A'), QString(600, u'D')},
        {"a short name leaves its share to the others", "Lions", QString(600, u'A'), QString(600, u'D')},
        {"two-byte letters", QString(400, u'é'), QString(400, u'ö'), QString(400, u'å')},
        {"flags are cut whole", flag.repeated(200), flag.repeated(200), flag.repeated(200)},
        {"separators in the texts", QString(300, u';'), QString(300, u':'), "a;b:c"},
        {"accents stay on their letters", QString::fromUtf8("e\u0301").repeated(300), "B", ""},
    };
    // Each row runs once with typical and once with the longest numbers, so the second pass
    // squeezes the texts hardest.
    for (const RemoteSyncValues& values : {game(), largest()}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            RemoteSyncValues v = values;
            v.homeName = row.home;
            v.awayName = row.away;
            v.description = row.description;
            const QString formed = RemoteSyncBatch::fullSync(v).form();
            const QByteArray utf8 = formed.toUtf8();
            EXPECT_LE(utf8.size(), RemoteMessageLimits::kMaxWriteBytes);
            ASSERT_TRUE(RemoteReceivedText::decode(utf8).ok()) << "cut between whole characters";
            const Result<RemoteSyncBatch> parsed = RemoteSyncBatch::parse(formed);
            ASSERT_TRUE(parsed.ok()) << parsed.errorText().toStdString();
            // Cleaning turns ';' into ',' and ':' into '.', so separators in the texts cannot
            // split items or add them. Items 3, 4 and 6 are therefore the home name, the away name
            // and the description.
            ASSERT_EQ(parsed.value().items.size(), 21u) << "no text forged an item";
            const QString home = std::get<QString>(parsed.value().items[3].value);
            const QString away = std::get<QString>(parsed.value().items[4].value);
            const QString description = std::get<QString>(parsed.value().items[6].value);
            // Each text is a start of its cleaned self, cut on a character boundary.
            EXPECT_TRUE(RemoteOutgoingText::clean(row.home).startsWith(home));
            EXPECT_TRUE(RemoteOutgoingText::clean(row.away).startsWith(away));
            EXPECT_TRUE(RemoteOutgoingText::clean(row.description).startsWith(description));
            for (const auto& [text, original] :
                 {std::pair{home, row.home}, std::pair{away, row.away}, std::pair{description, row.description}}) {
                // An equal length marks a text that was not cut, so only cut texts need the
                // boundary check.
                if (text.size() == original.size()) continue;  // not cut
                QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, RemoteOutgoingText::clean(original));
                // The cut end must be a grapheme boundary in the cleaned text, so a flag's halves,
                // or a letter and its accent, stay together.
                graphemes.setPosition(text.size());
                EXPECT_TRUE(graphemes.isAtBoundary()) << "cut inside a character at " << text.size();
            }
            // Every text keeps at least an equal share of what the longest numbers leave
            // (less at most the bytes of one character).
            const int64_t fairShare = (RemoteMessageLimits::kMaxWriteBytes - kLongestNumbers) / 3 - 3;
            for (const auto& [text, original] :
                 {std::pair{home, row.home}, std::pair{away, row.away}, std::pair{description, row.description}})
                EXPECT_GE(bytes(text), std::min(bytes(RemoteOutgoingText::clean(original)), fairShare));
        }
    }
}

TEST(RemoteSyncBatch, TheBytesAreSharedEquallyAndAShortTextGivesUpItsRest) {
    struct Row {
        const char* name;
        std::vector<int64_t> lengths;
        int64_t budget;
        std::vector<int64_t> shares;
    };
    // Worked rows: with 300 bytes and lengths 5, 600 and 600, the short text takes 5 and the other
    // two split 295 as 147 and 148. With lengths 600, 5 and 10, the two short texts take 15 and
    // the long one gets the remaining 285.
    const Row rows[] = {
        {"all fit", {5, 6, 9}, 300, {5, 6, 9}},
        {"three long texts share equally", {600, 600, 600}, 300, {100, 100, 100}},
        {"a short text leaves its rest", {5, 600, 600}, 300, {5, 147, 148}},
        {"two short texts leave theirs", {600, 5, 10}, 300, {285, 5, 10}},
        {"no budget", {5, 6}, 0, {0, 0}},
        {"a negative budget gives nothing", {5}, -4, {0}},
        {"no texts", {}, 300, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RemoteOutgoingText::shareBytes(row.lengths, row.budget), row.shares);
    }
}

TEST(RemoteSyncBatch, MalformedBatchesAreRefusedWhole) {
    struct Row {
        const char* name;
        QString text;
        RemoteParseError error;
    };
    QString tooMany;
    // One item more than kMaxItems, each a valid "38:0", so only the item count can fail.
    for (int i = 0; i <= RemoteSyncBatch::kMaxItems; ++i) tooMany += (i ? ";" : "") + QString("38:0");
    // A batch is refused whole: one bad item, an empty item between or after separators, or a text
    // longer than one write fails the parse instead of dropping that item.
    const Row rows[] = {
        {"empty text", "", RemoteParseError::NoSeparator},
        {"an empty item", "6:80;;20:2", RemoteParseError::NoSeparator},
        {"a trailing separator", "6:80;", RemoteParseError::NoSeparator},
        {"an item out of range", "6:80;20:9", RemoteParseError::OutOfRange},
        {"an unknown item", "6:80;12:0", RemoteParseError::UnknownCode},
        {"too many items", tooMany, RemoteParseError::TooManyItems},
        {"longer than one write", "32:" + QString(600, u'x'), RemoteParseError::TooLong},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result<RemoteSyncBatch> parsed = RemoteSyncBatch::parse(row.text);
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.errorCode(), int(row.error)) << parsed.errorText().toStdString();
    }
}

}  // namespace
