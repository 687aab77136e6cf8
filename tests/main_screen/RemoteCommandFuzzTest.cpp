// The remote's commands, batches and requests as outside input reaching the
// camera screen: random and mutated texts into the handler, on boards of
// several styles. Afterwards every stored value is within its limits and the
// screen still answers. VARDLO_FUZZ_ITERATIONS sets the run's length.
#include "RemoteCommandFixture.h"

#include "app/StoredText.h"
#include "fuzz/FuzzInputs.h"
#include "main_screen/RemoteCommandChecks.h"
#include "remote/RemoteCommandTable.h"

#include <cmath>

namespace {

// Seeds for the command mutator: single commands in code:value form, values at and just past their
// limits, batches written as "29=>" followed by items split by ';', and one seed with a multibyte
// character and control bytes. The explicit length of 12 keeps every byte of that last seed.
std::vector<QByteArray> commandSeeds() {
    return {
        "0:4.1.0.20", "0:4.1", "2:1", "2:0", "3:0", "4:0", "5:0", "5:1", "5:2", "6:Lions", "7:Tigers", "8:2nd",
        "8:150", "9:Cup final", "10:1,12", "10:14,16777215", "11:3,2", "11:99998,99999", "12:1", "13:99999", "14:3",
        "15:4", "16:-3", "17:600.5,24", "17:86400,0", "18:511", "18:7", "19:Yes", "20:120,0,45.5,0", "21:1", "21:0",
        "22:0.5", "22:2.5", "22:100", "23:0", "23:1", "24:0", "25:0", "26:2", "27:0", "28:30", "29:0", "30:1",
        "29=>6:H;7:A;11:3,2;17:12.5,24;21:1", "7:X;29=>6:H;7:A", "29=>1:100;29:0;6:H;29=>7:A",
        "29=>12:9;13:9;14:9;15:9;16:9;18:3;19:0;20:1,2,3,4", QByteArray("6:Malm\xc3\xb6\x01\n\t", 12),
    };
}

// Seeds for the request mutator; the "4:a:b" forms carry two parts after the code, and "4:2" has
// one.
std::vector<QByteArray> requestSeeds() { return {"0:0", "1:0", "2:0", "3:0", "4:3:1", "4:1:0", "4:2", "5:0"}; }

// Returns on the first control or format character, so empty text gives false.
bool hasControlCharacters(const QString& text) {
    for (QChar c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) return true;
    return false;
}

// Message handler that drops every Qt message, so thousands of malformed inputs do not flood the
// test log.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

TEST_F(RemoteCommandFixture, RandomAndMutatedCommandsLeaveTheBoardWithinItsLimits) {
    const SBStyle styles[] = {SBStyle::Flipboard, SBStyle::Hockeyboard, SBStyle::NineBallBoard, SBStyle::Logoboard,
                              SBStyle::Tennisboard};
    // Highlights mode is stored and the preferences reread before any launch, so the "28:" seeds
    // reach the clip queue instead of stopping at a disabled mode.
    defaults.setInteger("SettingsHighlightsModeKey", int64_t(HighlightsMode::SaveAfter));
    settings.setPreferences();
    // Fixed seeds make each run replay the same sequence of messages; the two streams use
    // different seeds so commands and requests do not mirror each other.
    fuzz::ByteMutator commands(20261216, commandSeeds());
    fuzz::ByteMutator requests(20261217, requestSeeds());
    // The previous handler is kept so it can be put back once the loop ends.
    const QtMessageHandler previous = qInstallMessageHandler(quiet);
    const int runs = fuzz::iterations(3000);
    // At least 1, so a tiny run still works: with 3 runs perStyle is 1 and each message gets a
    // fresh launch.
    const int perStyle = std::max(1, runs / int(std::size(styles)));
    for (int run = 0; run < runs; ++run) {
        // A fresh launch starts each block of perStyle messages; with 3000 runs that is every 600
        // messages, one block per style. The modulo keeps the index in range when runs is not a
        // multiple of five: with 7 runs, run 5 relaunches on styles[0] again.
        if (run % perStyle == 0) launchWithBoard(styles[(run / perStyle) % std::size(styles)]);
        // Mutated bytes go through fromUtf8, so invalid sequences still arrive as text. Which kind
        // of message goes next is taken from the command mutator's own draw.
        if (commands.pick(8) == 0) request(QString::fromUtf8(requests.next()));
        else command(QString::fromUtf8(commands.next()));
        if (run % 64 == 0) scheduler.advance(0.5);  // pending starts and timers run
        // Cleared every message so toasts from version seeds do not pile up across thousands of
        // runs.
        alerts.clear();
    }
    qInstallMessageHandler(previous);

    SCOPED_TRACE("after " + std::to_string(runs) + " messages");
    using RemoteCommandChecks::kCounterLimit;
    EXPECT_GE(sb.period(), 0);
    EXPECT_LE(sb.period(), RemoteCommandChecks::kPeriodLimit);
    // Set, match and other counters all share one limit regardless of the style shown last.
    for (int64_t counter : {sb.homeSetScore(), sb.awaySetScore(), sb.homeMatchScore(), sb.awayMatchScore(),
                            sb.otherValue1()}) {
        EXPECT_GE(counter, 0);
        EXPECT_LE(counter, kCounterLimit);
    }
    for (int64_t score : {sb.homeScore(), sb.awayScore()}) {
        EXPECT_GE(score, 0);
        EXPECT_LE(score, RemoteCommandTable::kMaxScore);
    }
    // The rack value must stay within 0 and the full nine-ball rack.
    EXPECT_GE(sb.nineBallBitmask(), 0);
    EXPECT_LE(sb.nineBallBitmask(), RemoteCommandChecks::kMaxNineBallRack);
    for (const QString& name : {sb.homeTeam(), sb.awayTeam()}) {
        EXPECT_LE(name.size(), StoredText::kTeamName);
        EXPECT_FALSE(hasControlCharacters(name)) << name.toStdString();
    }
    EXPECT_LE(sb.gameDescription().size(), StoredText::kDescription);
    EXPECT_FALSE(hasControlCharacters(sb.gameDescription()));
    EXPECT_LE(sb.colorHomeTeam().size(), StoredText::kCode);
    EXPECT_LE(sb.colorAwayTeam().size(), StoredText::kCode);
    const double clock = board->gameClockLabel().getCurrentTime();
    EXPECT_TRUE(std::isfinite(clock) && clock >= 0 && clock <= RemoteCommandChecks::kMaxClockSeconds) << clock;
    // The scale equals its own clamp only when it already lies within 0.5..10, so this fails on
    // any zoom that escaped those bounds.
    EXPECT_DOUBLE_EQ(controller->zoomControls().currentScale(),
                     std::clamp(controller->zoomControls().currentScale(), 0.5, 10.0));

    // The screen still answers.
    command("6:Final");
    // After the fuzzing, plain commands must still reach both the store and the board label.
    EXPECT_EQ(sb.homeTeam(), "Final");
    EXPECT_EQ(board->homeLabel().text(), "Final");
    command("11:0,0");
    EXPECT_EQ(board->homeScore(), 0);
    // Statuses are cleared first so the comparison sees only the reply to this version command.
    remote.statuses.clear();
    command("0:4.1.0.20");
    EXPECT_EQ(remote.statuses, QStringList{"14:4.1.0.20"});
    remote.responses.clear();
    // The dim request is answered at once with 9:0, which shows the request path still works.
    request("3:0");
    EXPECT_EQ(remote.responses, QStringList{"9:0"});
}
