// The board editor's own operations that move several fields at once (Flip, Flip
// with Colors, Reset Scores), then a writer outside the editor changes the board
// (the remote's scores, a team's name, the colours, the swap, a set score; the
// game clock panel's foul): the editor shows the outside value on the side where
// its team now stands, and every way the editor ends stores the user's move and
// the outside value for its team (Cancel: the outside value alone). The windows are
// the real ones, opened through the host; the remote's commands go through the
// camera screen's real handler; the store is read afresh at the end.
#include "EditorBesideTheRemote.h"
#include "app/SBColors.h"

#include <QPointer>

namespace own_flip_follows {

using Team = EditorBesideTheRemote::Team;

// The editor's operation: "Flip", "Flip with Colors", the same with "Team Names,
// Colors & More" open beside the editor, "Reset Scores".
enum class Operation { Flip, FlipWithColours, FlipWithColoursNamesOpen, ResetScores };
// The writer outside the editor, after the operation.
enum class Writer { Scores, HomeName, Colours, Swap, HomeSetScore, HomeFoul };
// The way the editor ends.
enum class WayOut { Done, Cancel, ClosedByTheWindowManager, Quit };

const char* name(Operation o) {
    switch (o) {
    case Operation::Flip: return "Flip";
    case Operation::FlipWithColours: return "FlipWithColours";
    case Operation::FlipWithColoursNamesOpen: return "FlipWithColoursNamesOpen";
    case Operation::ResetScores: return "ResetScores";
    }
    return "";
}
const char* name(Writer w) {
    switch (w) {
    case Writer::Scores: return "RemoteScores";
    case Writer::HomeName: return "RemoteHomeName";
    case Writer::Colours: return "RemoteColours";
    case Writer::Swap: return "RemoteSwap";
    case Writer::HomeSetScore: return "RemoteHomeSetScore";
    case Writer::HomeFoul: return "PanelHomeFoul";
    }
    return "";
}
const char* name(WayOut w) {
    switch (w) {
    case WayOut::Done: return "Done";
    case WayOut::Cancel: return "Cancel";
    case WayOut::ClosedByTheWindowManager: return "Closed";
    case WayOut::Quit: return "Quit";
    }
    return "";
}

// Set up in the fixture: TIGERS at home in red, 12 points, 4 fouls, 2 matches;
// LIONS away in blue, 3, 1, 0.
const Team kTigers{"TIGERS", "Red", 12, 4, 2};
const Team kLions{"LIONS", "Blue", 3, 1, 0};
Team with(Team t, const char* name, const char* colour, int64_t score, int64_t setScore) {
    if (name) t.name = QString::fromLatin1(name);
    if (colour) t.colour = QString::fromLatin1(colour);
    if (score >= 0) t.score = score;
    if (setScore >= 0) t.setScore = setScore;
    return t;
}

// What a kept end stores, {home, away}: the user's move with the outside value on
// its team. The remote's colours are 12 (Orange) for home and 6 (Green) for away;
// its scores home 20, away 9; its name for home BEARS; its home set score 7.
struct Expected {
    Operation operation;
    Writer writer;
    Team home, away;
};
const Expected kExpected[] = {
    // A plain flip moves names and numbers; the colours stay on their sides.
    {Operation::Flip, Writer::Scores, with(kLions, nullptr, "Red", 9, -1), with(kTigers, nullptr, "Blue", 20, -1)},
    {Operation::Flip, Writer::HomeName, with(kLions, nullptr, "Red", -1, -1), with(kTigers, "BEARS", "Blue", -1, -1)},
    {Operation::Flip, Writer::Colours, with(kLions, nullptr, "Orange", -1, -1),
     with(kTigers, nullptr, "Green", -1, -1)},
    {Operation::Flip, Writer::Swap, with(kTigers, nullptr, "Blue", -1, -1), with(kLions, nullptr, "Red", -1, -1)},
    {Operation::Flip, Writer::HomeSetScore, with(kLions, nullptr, "Red", -1, -1), with(kTigers, nullptr, "Blue", -1, 7)},
    {Operation::Flip, Writer::HomeFoul, with(kLions, nullptr, "Red", -1, -1), with(kTigers, nullptr, "Blue", -1, 5)},
    // With the colours, every field of a team goes with it.
    {Operation::FlipWithColours, Writer::Scores, with(kLions, nullptr, nullptr, 9, -1),
     with(kTigers, nullptr, nullptr, 20, -1)},
    {Operation::FlipWithColours, Writer::HomeName, kLions, with(kTigers, "BEARS", nullptr, -1, -1)},
    {Operation::FlipWithColours, Writer::Colours, with(kLions, nullptr, "Green", -1, -1),
     with(kTigers, nullptr, "Orange", -1, -1)},
    {Operation::FlipWithColours, Writer::Swap, kTigers, kLions},
    {Operation::FlipWithColours, Writer::HomeSetScore, kLions, with(kTigers, nullptr, nullptr, -1, 7)},
    {Operation::FlipWithColours, Writer::HomeFoul, kLions, with(kTigers, nullptr, nullptr, -1, 5)},
    // Reset Scores is the user's for both scores only.
    {Operation::ResetScores, Writer::Scores, with(kTigers, nullptr, nullptr, 0, -1), with(kLions, nullptr, nullptr, 0, -1)},
    {Operation::ResetScores, Writer::HomeName, with(kTigers, "BEARS", nullptr, 0, -1),
     with(kLions, nullptr, nullptr, 0, -1)},
    {Operation::ResetScores, Writer::Colours, with(kTigers, nullptr, "Orange", 0, -1),
     with(kLions, nullptr, "Green", 0, -1)},
    {Operation::ResetScores, Writer::Swap, with(kLions, nullptr, nullptr, 0, -1), with(kTigers, nullptr, nullptr, 0, -1)},
    {Operation::ResetScores, Writer::HomeSetScore, with(kTigers, nullptr, nullptr, 0, 7),
     with(kLions, nullptr, nullptr, 0, -1)},
    {Operation::ResetScores, Writer::HomeFoul, with(kTigers, nullptr, nullptr, 0, 5),
     with(kLions, nullptr, nullptr, 0, -1)},
};

const Expected& expected(Operation operation, Writer writer) {
    // The names window open changes nothing of what is stored.
    if (operation == Operation::FlipWithColoursNamesOpen) operation = Operation::FlipWithColours;
    for (const Expected& e : kExpected)
        if (e.operation == operation && e.writer == writer) return e;
    ADD_FAILURE() << "no expected row";
    return kExpected[0];
}

using OwnFlipCase = std::tuple<Operation, Writer, WayOut>;

struct OwnFlipFollowsTheStore : EditorBesideTheRemote, ::testing::WithParamInterface<OwnFlipCase> {
    void click(QWidget& window, const char* text) {
        QPushButton* b = button(window, QString::fromLatin1(text));
        ASSERT_NE(b, nullptr) << text;
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // The editor's own rows for one side: the name over the score, the score, the
    // set score, and the colour its score field wears.
    static Team shown(EditScoreboardWidget& editor, bool home) {
        const auto text = [&](BoardNumberField f, const QString& suffix) {
            const auto* w = editor.findChild<QWidget*>(QStringLiteral("number%1%2").arg(int(f)).arg(suffix));
            if (const auto* label = qobject_cast<const QLabel*>(w)) return label->text();
            if (const auto* field = qobject_cast<const QLineEdit*>(w)) return field->text();
            return QStringLiteral("missing");
        };
        const BoardNumberField score = home ? BoardNumberField::HomeScore : BoardNumberField::AwayScore;
        const BoardNumberField set = home ? BoardNumberField::HomeSetScore : BoardNumberField::AwaySetScore;
        const BoardNumberField match = home ? BoardNumberField::HomeMatchScore : BoardNumberField::AwayMatchScore;
        const ScoreboardSettings& buffer = editor.controller().buffer();
        return Team{text(score, QStringLiteral("Name")), home ? buffer.colorHomeTeam() : buffer.colorAwayTeam(),
                    text(score, {}).toLongLong(), text(set, {}).toLongLong(), text(match, {}).toLongLong()};
    }
    // The colour the editor's score field wears, as a colour name's colour.
    static QString fieldColour(EditScoreboardWidget& editor, bool home) {
        const auto* field = editor.findChild<QLineEdit*>(
            QStringLiteral("number%1").arg(int(home ? BoardNumberField::HomeScore : BoardNumberField::AwayScore)));
        return field ? field->styleSheet() : QString();
    }
    static QString wornBy(const QString& colour) {
        return QStringLiteral("background: %1;").arg(SBColors::sbColorFromString(colour).toQColor().name());
    }
};

TEST_P(OwnFlipFollowsTheStore, EachSideFollowsItsTeamAndTheEndStoresTheMove) {
    const auto [operation, writer, wayOut] = GetParam();
    const Expected& e = expected(operation, writer);
    EditScoreboardWidget& editor = openEditor(SBStyle::Logoboard);
    QPointer<EditScoreboardWidget> open = &editor;

    switch (operation) {
    case Operation::FlipWithColoursNamesOpen: {
        auto* row = editor.findChild<QPushButton*>(QStringLiteral("subEditor%1").arg(int(BoardSubEditor::Attributes)));
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row, Qt::LeftButton);
        ASSERT_NE(qobject_cast<EditAttributesWidget*>(host.subEditor()), nullptr);
        click(editor, "Flip with Colors");
        break;
    }
    case Operation::Flip: click(editor, "Flip"); break;
    case Operation::FlipWithColours: click(editor, "Flip with Colors"); break;
    case Operation::ResetScores: click(editor, "Reset Scores"); break;
    }

    switch (writer) {
    case Writer::Scores: remoteSends(QStringLiteral("11:20,9")); break;
    case Writer::HomeName: remoteSends(QStringLiteral("6:BEARS")); break;
    case Writer::Colours: remoteSends(QStringLiteral("10:12,6")); break;
    case Writer::Swap: remoteSwaps(); break;
    case Writer::HomeSetScore: remoteSends(QStringLiteral("12:7")); break;
    case Writer::HomeFoul: ASSERT_NO_FATAL_FAILURE(panelAddsAHomeFoul()); break;
    }
    const std::pair<Team, Team> outside = storedTeams();  // as the outside writer left the store
    ASSERT_TRUE(open) << "the editor stays open";

    // The editor shows each team where the user moved it, with the outside value.
    EXPECT_EQ(shown(editor, true), e.home) << "the editor's home side";
    EXPECT_EQ(shown(editor, false), e.away) << "the editor's away side";
    EXPECT_TRUE(fieldColour(editor, true).contains(wornBy(e.home.colour))) << fieldColour(editor, true).toStdString();
    EXPECT_TRUE(fieldColour(editor, false).contains(wornBy(e.away.colour))) << fieldColour(editor, false).toStdString();

    switch (wayOut) {
    case WayOut::Done: click(editor, "Done"); break;
    case WayOut::Cancel: click(editor, "Cancel"); break;
    case WayOut::ClosedByTheWindowManager: editor.close(); break;
    case WayOut::Quit: host.closeForQuit(); break;
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(host.editor(), nullptr) << "the editor has closed";

    const auto [home, away] = storedTeams();
    const bool kept = wayOut != WayOut::Cancel;
    EXPECT_EQ(home, kept ? e.home : outside.first);
    EXPECT_EQ(away, kept ? e.away : outside.second);

    // Drawn as the board is built from the store.
    launchWithBoard(SBStyle::Logoboard);
    EXPECT_EQ(board->homeLabel().text(), home.name);
    EXPECT_EQ(board->awayLabel().text(), away.name);
    EXPECT_EQ(board->homeScoreLabel().text(), QString::number(home.score));
    EXPECT_EQ(board->awayScoreLabel().text(), QString::number(away.score));
}

INSTANTIATE_TEST_SUITE_P(
    Orders, OwnFlipFollowsTheStore,
    ::testing::Combine(::testing::Values(Operation::Flip, Operation::FlipWithColours,
                                         Operation::FlipWithColoursNamesOpen, Operation::ResetScores),
                       ::testing::Values(Writer::Scores, Writer::HomeName, Writer::Colours, Writer::Swap,
                                         Writer::HomeSetScore, Writer::HomeFoul),
                       ::testing::Values(WayOut::Done, WayOut::Cancel, WayOut::ClosedByTheWindowManager,
                                         WayOut::Quit)),
    [](const ::testing::TestParamInfo<OwnFlipCase>& info) {
        return std::string(name(std::get<0>(info.param))) + "Then" + name(std::get<1>(info.param)) + "Then" +
               name(std::get<2>(info.param));
    });

}  // namespace own_flip_follows
