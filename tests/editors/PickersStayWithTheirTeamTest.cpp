// A colour picker or a name list opened in "Team Names, Colors & More" while the
// remote changes the board: the picker writes to the team it was opened for,
// wherever that team now stands, and its title names that team; what the user
// has not picked follows the store, in the attribute editor's rows too. The
// windows are the real ones, opened through the host; the remote's commands go
// through the camera screen's real handler; the store is read afresh at the end.
#include "EditorBesideTheRemote.h"
#include "editors/EditableListController.h"
#include "editors/EditableListWidget.h"
#include "editors/ListDataKeys.h"
#include "editors/SelectColorWidget.h"
#include "support/WindowActivation.h"


namespace {

struct PickerCase {
    const char* name;
    // c: "Team 2 Color" tapped (TIGERS', at home); n: "Team 2 Name" tapped;
    // R: the remote swaps the teams; K: the remote sends the colours home Yellow,
    // away Black; N: the remote names the home team BEARS; T: a tap on the board's
    // left half (a point for the team shown there);
    // g: Green tapped; e: EAGLES tapped in the list;
    // h: "00F" typed in the colour's hex field; i: "F00" typed there, then Return;
    // t: "EAG" typed in the list's add row; u: "LES" typed there;
    // b: the picker's "< Back"; B: the attribute editor's Back; W: its window closed;
    // D: the board editor's Done; X: its Cancel.
    const char* steps;
    EditorBesideTheRemote::Team home, away;  // stored at the end (names and colours)
};
void PrintTo(const PickerCase& c, std::ostream* out) { *out << c.name << " (" << c.steps << ")"; }

using Team = EditorBesideTheRemote::Team;
const Team kTigers{"TIGERS", "Red"};
const Team kLions{"LIONS", "Blue"};
Team with(Team team, const char* name, const char* colour) {
    if (name) team.name = QString::fromLatin1(name);
    if (colour) team.colour = QString::fromLatin1(colour);
    return team;
}

const PickerCase kPickerCases[] = {
    {"ColourPickedAfterASwap", "cRgD", kLions, with(kTigers, nullptr, "Green")},
    {"ColourPickedBeforeASwap", "cgRD", kLions, with(kTigers, nullptr, "Green")},
    {"ColourPickedAfterTwoSwaps", "cRRgD", with(kTigers, nullptr, "Green"), kLions},
    {"ColourPickedAfterASwapThenBack", "cRgBD", kLions, with(kTigers, nullptr, "Green")},
    {"ColourPickerLeftAfterASwap", "cRbD", kLions, kTigers},
    {"ColourPickedAfterASwapThenCancel", "cRgX", kLions, kTigers},
    {"ColourPickedAfterRemoteColours", "cKgD", with(kTigers, nullptr, "Green"), with(kLions, nullptr, "Black")},
    {"ColourPickedAfterRemoteColoursAndASwap", "cKRgD", with(kLions, nullptr, "Black"),
     with(kTigers, nullptr, "Green")},
    {"ColourTypedAcrossASwap", "chRiD", kLions, with(kTigers, nullptr, "00FF00")},
    {"NamePickedAfterASwap", "nReD", kLions, with(kTigers, "EAGLES", nullptr)},
    {"NamePickedBeforeASwap", "neRD", kLions, with(kTigers, "EAGLES", nullptr)},
    {"NameTypedAcrossASwapThenWindowClosed", "ntRuWD", kLions, with(kTigers, "EAGLES", nullptr)},
    {"NameTypedAcrossASwapThenDone", "ntRuD", kLions, with(kTigers, "EAGLES", nullptr)},
    {"NamePickedAfterARemoteNameAndASwap", "nNReD", kLions, with(kTigers, "EAGLES", nullptr)},
    {"NameListLeftAfterASwap", "nRbD", kLions, kTigers},
    {"ColourPickedAfterATapAndASwap", "cTRgD", kLions, with(kTigers, nullptr, "Green")},
    {"ColourPickerLeftAfterRemoteColoursAndASwap", "cKRbD", with(kLions, nullptr, "Black"),
     with(kTigers, nullptr, "Yellow")},
    {"NameListLeftAfterARemoteName", "nNbD", with(kTigers, "BEARS", nullptr), kLions},
};

struct PickersStayWithTheirTeam : EditorBesideTheRemote, ::testing::WithParamInterface<PickerCase> {
    // Into the picker's own field: here the picker is the point, not where a window
    // manager puts the keyboard (the board editor's typing table is about that).
    static void typeInto(QLineEdit* field, const QString& text, bool fresh) {
        ASSERT_NE(field, nullptr);
        if (fresh) {
            field->setFocus(Qt::MouseFocusReason);
            field->selectAll();
        }
        QTest::keyClicks(field, text);
    }
    QString team(bool home) const { return home ? sb.homeTeam() : sb.awayTeam(); }
};

TEST_P(PickersStayWithTheirTeam, APickWritesToTheTeamThePickerWasOpenedFor) {
    const PickerCase& c = GetParam();
    EditableListController names(lists, list_data_keys::kTeamKey, {});
    for (const char* name : {"TIGERS", "LIONS", "BEARS", "EAGLES"}) ASSERT_TRUE(names.add(QString::fromLatin1(name)));
    EditScoreboardWidget& editor = openEditor(SBStyle::Logoboard);
    auto* row = editor.findChild<QPushButton*>(QStringLiteral("subEditor%1").arg(int(BoardSubEditor::Attributes)));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    QPointer<EditAttributesWidget> attributes = qobject_cast<EditAttributesWidget*>(host.subEditor());
    ASSERT_TRUE(attributes);
    ASSERT_TRUE(WindowActivation::activate(attributes)) << "keys reach only the active window";

    bool picked = false;        // the user has picked or typed something
    bool pickerForHome = true;  // where the team the picker is for stands now
    QString pickerKind;
    for (const char step : std::string(c.steps)) {
        SCOPED_TRACE(std::string("step ") + step);
        ASSERT_TRUE(attributes || std::string("DX").find(step) != std::string::npos);
        auto* colours = attributes ? qobject_cast<SelectColorWidget*>(attributes->picker()) : nullptr;
        auto* names = attributes ? qobject_cast<EditableListWidget*>(attributes->picker()) : nullptr;
        switch (step) {
        case 'c':
        case 'n':
            pickerKind = step == 'c' ? QStringLiteral("Color") : QStringLiteral("Name");
            QTest::mouseClick(qobject_cast<QPushButton*>(attributes->row(QStringLiteral("Team 2 %1").arg(pickerKind))),
                              Qt::LeftButton);
            ASSERT_NE(attributes->picker(), nullptr);
            pickerForHome = true;
            break;
        case 'R':
            remoteSwaps();
            pickerForHome = !pickerForHome;
            break;
        case 'K': remoteSends(QStringLiteral("10:16,0")); break;
        case 'N': remoteSends(QStringLiteral("6:BEARS")); break;
        case 'T': tapOnTheBoardsLeft(); break;
        case 'g':
            ASSERT_NE(colours, nullptr);
            clickRow(colours->list(), QStringLiteral("Green"));
            picked = true;
            break;
        case 'e':
            ASSERT_NE(names, nullptr);
            clickRow(names->list(), QStringLiteral("EAGLES"));
            picked = true;
            break;
        case 'h':
        case 'i':
            ASSERT_NE(colours, nullptr);
            typeInto(colours->customField(), step == 'h' ? QStringLiteral("00F") : QStringLiteral("F00"), step == 'h');
            if (step == 'i') QTest::keyClick(colours->customField(), Qt::Key_Return);
            picked = true;
            break;
        case 't':
        case 'u':
            ASSERT_NE(names, nullptr);
            typeInto(names->addField(), step == 't' ? QStringLiteral("EAG") : QStringLiteral("LES"), step == 't');
            picked = true;
            break;
        case 'b': QTest::mouseClick(attributes->findChild<QPushButton*>(QStringLiteral("pickerBack")), Qt::LeftButton); break;
        case 'B': QTest::mouseClick(attributes->findChild<QPushButton*>(QStringLiteral("back")), Qt::LeftButton); break;
        case 'W': attributes->close(); break;
        case 'D': QTest::mouseClick(button(editor, QStringLiteral("Done")), Qt::LeftButton); break;
        case 'X': QTest::mouseClick(button(editor, QStringLiteral("Cancel")), Qt::LeftButton); break;
        default: FAIL() << "no such step";
        }
        QCoreApplication::processEvents();
        if (!attributes || !host.editor()) continue;
        if (attributes->picker()) {
            const QString team = pickerForHome ? sb.homeTeam() : sb.awayTeam();
            EXPECT_EQ(title(*attributes), QStringLiteral("%1 %2").arg(team, pickerKind))
                << "the picker's title names the team it is for";
        }
        if (attributes->picker() && !picked) {
            // The check mark is on the team's value as the store holds it now.
            const bool colour = pickerKind == QStringLiteral("Color");
            const QString stored = colour ? (pickerForHome ? sb.colorHomeTeam() : sb.colorAwayTeam()) : team(pickerForHome);
            const auto* colours = qobject_cast<SelectColorWidget*>(attributes->picker());
            const auto* names = qobject_cast<EditableListWidget*>(attributes->picker());
            const QListWidget* list = colours ? colours->list() : names->list();
            for (int row = 0; row < list->count(); ++row) {
                const QListWidgetItem* item = list->item(row);
                if (item->text().isEmpty()) continue;  // the typed colour's row
                EXPECT_EQ(item->checkState() == Qt::Checked, item->text() == stored) << item->text().toStdString();
            }
        }
        if (!picked) {
            // Nothing picked yet: the rows show the store as it is now.
            const EditAttributesController& rows = attributes->controller();
            const QString shown[] = {sb.awayTeam(), sb.homeTeam(), sb.colorAwayTeam(), sb.colorHomeTeam()};
            for (int r = 0; r < 4; ++r)
                EXPECT_EQ(rows.rows(EditAttributesController::kNamesAndColors)[size_t(r)].value, shown[r]) << "row " << r;
        }
    }
    EXPECT_EQ(host.editor(), nullptr) << "the editor has closed";

    const auto [home, away] = storedTeams();
    EXPECT_EQ(home.name, c.home.name);
    EXPECT_EQ(home.colour, c.home.colour);
    EXPECT_EQ(away.name, c.away.name);
    EXPECT_EQ(away.colour, c.away.colour);
}

// A team's name, as the remote sends it, titles the picker as plain text, shortened
// to the window's width; the picker's own title stands where no team is meant.
TEST_F(EditorBesideTheRemote, APickersTitleNamesItsTeamPlainlyAndShortenedToFit) {
    EditScoreboardWidget& editor = openEditor(SBStyle::Logoboard);
    remoteSends(QStringLiteral("6:<b>RIVERSIDE</b> ") + QString(60, QLatin1Char('W')));
    const QString longName = sb.homeTeam();  // as far as the board takes it
    ASSERT_TRUE(longName.startsWith(QStringLiteral("<b>RIVERSIDE</b> WWWW")));
    QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("subEditor%1").arg(int(BoardSubEditor::Attributes))),
                      Qt::LeftButton);
    auto* attributes = qobject_cast<EditAttributesWidget*>(host.subEditor());
    ASSERT_NE(attributes, nullptr);
    const int width = attributes->width();
    struct Row {
        const char* title;
        QString full;  // the title in full
    };
    for (const Row& row : {Row{"Team 2 Color", longName + QStringLiteral(" Color")},
                           Row{"Team 2 Name", longName + QStringLiteral(" Name")},
                           Row{"Team 1 Color", QStringLiteral("LIONS Color")},
                           Row{"Game Type", QStringLiteral("Pick")}}) {
        SCOPED_TRACE(row.title);
        auto* tap = qobject_cast<QPushButton*>(attributes->row(QString::fromLatin1(row.title)));
        ASSERT_NE(tap, nullptr);
        QTest::mouseClick(tap, Qt::LeftButton);
        QCoreApplication::processEvents();
        auto* title = attributes->findChild<ElidedLabel*>(QStringLiteral("pickerTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->fullText(), row.full);
        EXPECT_EQ(title->textFormat(), Qt::PlainText);
        if (row.full.size() > 40) {
            EXPECT_TRUE(title->text().contains(QChar(0x2026))) << "shortened: " << title->text().toStdString();
            EXPECT_TRUE(title->text().endsWith(row.full.section(QLatin1Char(' '), -1)));
        }
        EXPECT_EQ(attributes->width(), width) << "a long name does not widen the window";
        QTest::mouseClick(attributes->findChild<QPushButton*>(QStringLiteral("pickerBack")), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the picker's page goes
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, PickersStayWithTheirTeam, ::testing::ValuesIn(kPickerCases),
                         [](const ::testing::TestParamInfo<PickerCase>& info) { return std::string(info.param.name); });

}  // namespace
