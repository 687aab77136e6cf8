// The windows that hold the board editor's values while it is open beside them
// ("Team Names, Colors & More" and its pickers, the position editor, the branding
// editor, the logo's file choice and crop) while the user changes those values in
// the board editor itself (Flip, Flip with Colors, the scale): what they show
// follows the editor's change as it follows a swap in the store, what the user
// changes in them goes to the team it was changed for, and the editor's end,
// whichever window closes first and however, stores what the editor shows. The
// windows are the real ones, opened through the host; the store is read afresh at
// the end and the board drawn from it.
#include "EditorBesideTheRemote.h"
#include "app/SBColors.h"
#include "editors/BrandingWidget.h"
#include "editors/EditableListController.h"
#include "editors/EditableListWidget.h"
#include "editors/ListDataKeys.h"
#include "editors/LogoCropWidget.h"
#include "editors/PositionWidget.h"
#include "editors/SelectColorWidget.h"
#include "editors/SelectStyleWidget.h"
#include "main_screen/TeamLogoSides.h"
#include "scoreboard/BoardPlacement.h"

#include <QSlider>

// Named: the tests are compiled together, and other tables have their own TIGERS and LIONS.
namespace held_values_follow {

using Team = EditorBesideTheRemote::Team;

struct HeldCase {
    const char* name;
    // Windows opened: A "Team Names, Colors & More"; c its "Team 2 Color" (TIGERS');
    // n its "Team 2 Name"; P the position editor; S the style picker; 1 "Branding
    // Image 1"; F the home
    // logo's photo chosen, "Flip with Colors" clicked in the editor while the file
    // is chosen, then the crop opens; G the same with "Flip"; H the editor's Done
    // clicked while the file is chosen.
    // The editor's own changes: f "Flip"; k "Flip with Colors"; s the scale to 150%;
    // L the style it takes up from the store (Hockeyboard, stored elsewhere).
    // The user's in the other windows: g Green picked; e EAGLES picked; o "50" typed
    // as the branding's opacity; O the crop's OK.
    // Ways out: b the open window's Back; d its Done (the position's and the
    // branding's run the editor's Done); W the open window closed by the window
    // manager; D the editor's Done; X its Cancel; E the editor closed by the window
    // manager; Q the program quits.
    const char* steps;
    Team home, away;                     // stored at the end, and drawn
    const char *tigersLogo, *lionsLogo;  // the logo beside each team: red, blue (their own) or green (cropped)
    double opacity = 0.85;               // branding image 1's, stored
    int64_t scale = 100;                 // the board's scale, stored
};
void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.name << " (" << c.steps << ")"; }

const Team kTigers{"TIGERS", "Red", 12, 4, 2};
const Team kLions{"LIONS", "Blue", 3, 1, 0};
Team with(Team team, const char* name, const char* colour) {
    if (name) team.name = QString::fromLatin1(name);
    if (colour) team.colour = QString::fromLatin1(colour);
    return team;
}
// After a plain flip the colours stay on their sides.
const Team kTigersAway = with(kTigers, nullptr, "Blue");
const Team kLionsHome = with(kLions, nullptr, "Red");

const HeldCase kHeldCases[] = {
    // "Team Names, Colors & More" open beside the editor.
    {"NamesWindowThenFlipWithColoursThenDone", "AkD", kLions, kTigers, "red", "blue"},
    {"NamesWindowThenFlipThenDone", "AfD", kLionsHome, kTigersAway, "blue", "red"},
    {"NamesWindowThenFlipWithColoursThenBackThenDone", "AkbD", kLions, kTigers, "red", "blue"},
    {"NamesWindowThenFlipThenBackThenEditorClosed", "AfbE", kLionsHome, kTigersAway, "blue", "red"},
    {"NamesWindowThenFlipWithColoursThenItsWindowClosedThenDone", "AkWD", kLions, kTigers, "red", "blue"},
    {"NamesWindowThenFlipWithColoursThenEditorClosed", "AkE", kLions, kTigers, "red", "blue"},
    {"NamesWindowThenFlipWithColoursThenQuit", "AkQ", kLions, kTigers, "red", "blue"},
    {"NamesWindowThenFlipWithColoursThenCancel", "AkX", kTigers, kLions, "red", "blue"},
    {"NamesWindowThenFlipWithColoursThenBackThenQuit", "AkbQ", kLions, kTigers, "red", "blue"},
    {"NamesWindowThenFlipWithColoursThenBackThenCancel", "AkbX", kTigers, kLions, "red", "blue"},
    {"NamesWindowThenFlipThenItsWindowClosedThenCancel", "AfWX", kTigers, kLions, "red", "blue"},
    {"NamesWindowThenFlipThenEditorClosed", "AfE", kLionsHome, kTigersAway, "blue", "red"},
    {"NamesWindowThenTwoFlipsThenDone", "AkfD", with(kTigers, nullptr, "Blue"), with(kLions, nullptr, "Red"), "blue",
     "red"},
    {"FlipThenNamesWindowThenBackThenDone", "fAbD", kLionsHome, kTigersAway, "blue", "red"},
    {"FlipWithColoursThenNamesWindowThenDone", "kAD", kLions, kTigers, "red", "blue"},
    // Its pickers, opened for TIGERS.
    {"ColourPickerThenFlipWithColoursThenGreen", "AckgD", kLions, with(kTigers, nullptr, "Green"), "red", "blue"},
    {"ColourPickerThenFlipThenGreen", "AcfgD", kLionsHome, with(kTigers, nullptr, "Green"), "blue", "red"},
    {"GreenThenFlipWithColours", "AcgkD", kLions, with(kTigers, nullptr, "Green"), "red", "blue"},
    {"GreenThenFlip", "AcgfD", with(kLions, nullptr, "Green"), kTigersAway, "blue", "red"},
    {"ColourPickerThenFlipWithColoursThenEditorClosed", "AckE", kLions, kTigers, "red", "blue"},
    {"ColourPickerThenFlipWithColoursThenGreenThenQuit", "AckgQ", kLions, with(kTigers, nullptr, "Green"), "red",
     "blue"},
    {"NameListThenFlipThenEagles", "AnfeD", kLionsHome, with(kTigersAway, "EAGLES", nullptr), "blue", "red"},
    {"NameListThenFlipWithColoursThenEaglesThenBack", "AnkebD", kLions, with(kTigers, "EAGLES", nullptr), "red",
     "blue"},
    {"EaglesThenFlipWithColours", "AnekD", kLions, with(kTigers, "EAGLES", nullptr), "red", "blue"},
    {"EaglesThenFlipThenEditorClosed", "AnefE", kLionsHome, with(kTigersAway, "EAGLES", nullptr), "blue", "red"},
    {"NameListThenFlipWithColoursThenEaglesThenCancel", "AnkeX", kTigers, kLions, "red", "blue"},
    // The position editor.
    {"PositionThenScaleThenItsDone", "Psd", kTigers, kLions, "red", "blue", 0.85, 150},
    {"PositionThenScaleThenBackThenDone", "PsbD", kTigers, kLions, "red", "blue", 0.85, 150},
    {"PositionThenFlipWithColoursThenEditorClosed", "PkE", kLions, kTigers, "red", "blue"},
    {"PositionThenScaleThenBackThenQuit", "PsbQ", kTigers, kLions, "red", "blue", 0.85, 150},
    {"PositionThenScaleThenCancel", "PsX", kTigers, kLions, "red", "blue"},
    {"PositionThenTheStoresStyleThenScaleThenBackThenDone", "PLsbD", kTigers, kLions, "red", "blue", 0.85, 150},
    // The style picker.
    {"StylePickerThenTheStoresStyleThenDone", "SLD", kTigers, kLions, "red", "blue"},
    {"StylePickerThenFlipWithColoursThenItsWindowClosedThenDone", "SkWD", kLions, kTigers, "red", "blue"},
    // The branding editor.
    {"BrandingThenFlipWithColoursThenOpacityThenItsDone", "1kod", kLions, kTigers, "red", "blue", 0.5},
    {"BrandingThenFlipThenOpacityThenClosedThenDone", "1foWD", kLionsHome, kTigersAway, "blue", "red", 0.5},
    {"BrandingThenFlipThenOpacityThenCancel", "1foX", kTigers, kLions, "red", "blue"},
    // The logo's file choice and crop, opened for TIGERS' logo.
    {"LogoChosenAcrossAFlipWithColours", "FOD", kLions, kTigers, "green", "blue"},
    {"LogoChosenAcrossAFlip", "GOD", kLionsHome, kTigersAway, "green", "red"},
    {"LogoChosenAcrossAFlipWithTheNamesWindowOpen", "AGOD", kLionsHome, kTigersAway, "green", "red"},
    {"LogoChosenAcrossAFlipThenQuit", "GQ", kLionsHome, kTigersAway, "blue", "red"},
    {"EditorDoneWhileTheLogoIsChosen", "AkH", kLions, kTigers, "red", "blue"},
};

const QColor kCropped(30, 200, 60);
const QColor kRed(230, 40, 40), kBlue(40, 40, 230);

struct HeldValuesFollowTheEditor : EditorBesideTheRemote, ::testing::WithParamInterface<HeldCase> {
    EditScoreboardWidget* editor = nullptr;
    QPointer<QWidget> held;  // the window open beside the editor, if any
    QPointer<EditAttributesWidget> attributes;

    void saveLogos() {
        const QSize size = VDUtils::sizeForTeamLogos(SBStyle::Logoboard);
        for (const bool home : {true, false})
            ASSERT_TRUE(images.savePNGImageWithName(solidLogo(size, home ? kRed : kBlue),
                                                    VDUtils::teamLogo(SBStyle::Logoboard, home)));
        sb.setUseHomeLogo(true);
        sb.setUseAwayLogo(true);
    }
    void openSubEditor(BoardSubEditor which) {
        const QString name = which == BoardSubEditor::StylePicker ? QStringLiteral("style")
                                                                  : QStringLiteral("subEditor%1").arg(int(which));
        auto* row = editor->findChild<QPushButton*>(name);
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row, Qt::LeftButton);
        held = host.subEditor();
        ASSERT_TRUE(held);
        attributes = qobject_cast<EditAttributesWidget*>(held.data());
    }
    void click(const char* text) {
        QPushButton* b = button(*editor, QString::fromLatin1(text));
        ASSERT_NE(b, nullptr) << text;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The position editor shows the board at the editor's scale.
    double positionScale() const {
        return BoardPlacement::scaleFactor(QSizeF(host.canvasSize()), 3, editor->controller().scalePercentage());
    }

    // What the open windows show, after each step.
    void expectHeldValuesFollow() {
        const EditScoreboardController& e = editor->controller();
        if (attributes) {
            const auto& rows = attributes->controller().rows(EditAttributesController::kNamesAndColors);
            // The rows show the teams where the editor shows them, and the editor's
            // own rows show what the rows hold, a picked name or colour at once.
            EXPECT_EQ(rows[0].value, e.awayName(2)) << "Team 1 Name";
            EXPECT_EQ(rows[1].value, e.homeName(2)) << "Team 2 Name";
            EXPECT_EQ(rows[2].value, e.buffer().colorAwayTeam()) << "Team 1 Color";
            EXPECT_EQ(rows[3].value, e.buffer().colorHomeTeam()) << "Team 2 Color";
            for (const auto& [field, name, colour] :
                 {std::tuple{BoardNumberField::AwayScore, rows[0].value, rows[2].value},
                  std::tuple{BoardNumberField::HomeScore, rows[1].value, rows[3].value},
                  std::tuple{BoardNumberField::AwaySetScore, rows[0].value, rows[2].value},
                  std::tuple{BoardNumberField::HomeSetScore, rows[1].value, rows[3].value}}) {
                const QString number = QStringLiteral("number%1").arg(int(field));
                const auto* label = editor->findChild<QLabel*>(number + QStringLiteral("Name"));
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->text(), name) << "the editor's name over " << number.toStdString();
                const QString worn =
                    QStringLiteral("background: %1;").arg(SBColors::sbColorFromString(colour).toQColor().name());
                EXPECT_TRUE(editor->findChild<QLineEdit*>(number)->styleSheet().contains(worn))
                    << "the editor's " << number.toStdString() << " wears " << colour.toStdString();
            }
            if (attributes->picker()) {
                const bool colour = qobject_cast<SelectColorWidget*>(attributes->picker()) != nullptr;
                EXPECT_EQ(title(*attributes), colour ? QStringLiteral("TIGERS Color") : QStringLiteral("TIGERS Name"))
                    << "the picker stays TIGERS'";
                const bool tigersHome = e.homeName(2) == QStringLiteral("TIGERS");
                const QString value = colour ? (tigersHome ? e.buffer().colorHomeTeam() : e.buffer().colorAwayTeam())
                                             : QStringLiteral("TIGERS");
                const QListWidget* list = colour ? qobject_cast<SelectColorWidget*>(attributes->picker())->list()
                                                 : qobject_cast<EditableListWidget*>(attributes->picker())->list();
                for (int row = 0; row < list->count(); ++row) {
                    const QListWidgetItem* item = list->item(row);
                    if (item->text().isEmpty()) continue;  // the typed colour's row
                    EXPECT_EQ(item->checkState() == Qt::Checked, item->text() == value) << item->text().toStdString();
                }
            }
        }
        if (auto* position = qobject_cast<PositionWidget*>(held.data())) {
            // The board of the editor's style at the editor's scale; its picture has the stored scale.
            EXPECT_DOUBLE_EQ(position->controller().scale(), positionScale()) << "the board at the editor's scale";
            const QImage picture = host.styleThumbnail(VDUtils::stringToStyle(e.styleName()));
            const double stored = BoardPlacement::scaleFactor(QSizeF(host.canvasSize()), 3, sb.scalePercentage());
            EXPECT_DOUBLE_EQ(position->controller().boardSize().width(), picture.width() * positionScale() / stored)
                << "the board of the editor's style";
        }
        if (auto* picker = qobject_cast<SelectStyleWidget*>(held.data())) {
            ASSERT_NE(picker->list()->currentItem(), nullptr);
            EXPECT_EQ(picker->list()->currentItem()->text(), SelectStyleController::title(e.styleName()))
                << "the editor's style is marked";
        }
    }
};

TEST_P(HeldValuesFollowTheEditor, TheEditorsEndStoresWhatItShowsWithEachTeamsOwnChanges) {
    const HeldCase& c = GetParam();
    EditableListController names(lists, list_data_keys::kTeamKey, {});
    for (const char* name : {"TIGERS", "LIONS", "EAGLES"}) ASSERT_TRUE(names.add(QString::fromLatin1(name)));
    saveLogos();
    BrandSettings one;
    one.setIsShown(true);
    one.setOpacity(0.85);
    sb.setBrandingOne(one);
    sb.setScalePercentage(100);
    editor = &openEditor(SBStyle::Logoboard);
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(kCropped);
    const QString file = QDir(dir.path()).filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(picture.save(file));
    const char* clickWhileChoosing = nullptr;
    editor->setImageFileChooser([&](QWidget*, const QString&) {
        click(clickWhileChoosing);  // while the file dialog is open
        QCoreApplication::processEvents();
        // The desktop's chooser runs a loop of its own, in which a closed window goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (host.editor()) expectHeldValuesFollow();
        return file;
    });

    for (const char step : std::string(c.steps)) {
        SCOPED_TRACE(std::string("step ") + step);
        ASSERT_TRUE(host.editor() || std::string("DXEQdH").find(step) != std::string::npos);
        switch (step) {
        case 'A': openSubEditor(BoardSubEditor::Attributes); break;
        case 'P': openSubEditor(BoardSubEditor::Position); break;
        case 'S': openSubEditor(BoardSubEditor::StylePicker); break;
        case 'L': sb.setStyle(SBStyle::Hockeyboard); break;
        case '1': openSubEditor(BoardSubEditor::BrandingOne); break;
        case 'c':
        case 'n':
            ASSERT_TRUE(attributes);
            QTest::mouseClick(qobject_cast<QPushButton*>(attributes->row(step == 'c' ? QStringLiteral("Team 2 Color")
                                                                                     : QStringLiteral("Team 2 Name"))),
                              Qt::LeftButton);
            ASSERT_NE(attributes->picker(), nullptr);
            break;
        case 'F':
        case 'G':
            clickWhileChoosing = step == 'F' ? "Flip with Colors" : "Flip";
            editor->chooseTeamLogo(true, true);
            ASSERT_NE(editor->findChild<LogoCropWidget*>(QStringLiteral("logoCrop")), nullptr);
            break;
        case 'H':
            clickWhileChoosing = "Done";
            editor->chooseTeamLogo(true, true);
            break;
        case 'f': click("Flip"); break;
        case 'k': click("Flip with Colors"); break;
        case 's': editor->findChild<QSlider*>(QStringLiteral("scale"))->setValue(150); break;
        case 'g':
            ASSERT_TRUE(attributes && qobject_cast<SelectColorWidget*>(attributes->picker()));
            clickRow(qobject_cast<SelectColorWidget*>(attributes->picker())->list(), QStringLiteral("Green"));
            break;
        case 'e':
            ASSERT_TRUE(attributes && qobject_cast<EditableListWidget*>(attributes->picker()));
            clickRow(qobject_cast<EditableListWidget*>(attributes->picker())->list(), QStringLiteral("EAGLES"));
            break;
        case 'o':
            ASSERT_TRUE(held);
            typeBrandingOpacity(*held, QStringLiteral("50"));
            break;
        case 'O': {
            auto* crop = editor->findChild<LogoCropWidget*>(QStringLiteral("logoCrop"));
            ASSERT_NE(crop, nullptr);
            QTest::mouseClick(crop->findChild<QPushButton*>(QStringLiteral("cropOk")), Qt::LeftButton);
            break;
        }
        case 'b':
            ASSERT_TRUE(held);
            QTest::mouseClick(held->findChild<QPushButton*>(QStringLiteral("back")), Qt::LeftButton);
            break;
        case 'd':
            ASSERT_TRUE(held);
            QTest::mouseClick(held->findChild<QPushButton*>(QStringLiteral("done")), Qt::LeftButton);
            break;
        case 'W':
            ASSERT_TRUE(held);
            held->close();
            break;
        case 'D': click("Done"); break;
        case 'X': click("Cancel"); break;
        case 'E': editor->close(); break;
        case 'Q': host.closeForQuit(); break;
        default: FAIL() << "no such step";
        }
        QCoreApplication::processEvents();
        if (!host.editor()) break;
        expectHeldValuesFollow();
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(host.editor(), nullptr) << "the editor has closed";

    const auto [home, away] = storedTeams();
    EXPECT_EQ(home, c.home);
    EXPECT_EQ(away, c.away);
    const SBStorage restarted(defaults, settings);
    EXPECT_DOUBLE_EQ(restarted.brandingOne().opacity(), c.opacity);
    EXPECT_EQ(restarted.scalePercentage(), c.scale);

    // Drawn as the board is built from the store.
    launchWithBoard(SBStyle::Logoboard);
    EXPECT_EQ(board->homeLabel().text(), c.home.name);
    EXPECT_EQ(board->awayLabel().text(), c.away.name);
    EXPECT_EQ(board->homeScoreLabel().text(), QString::number(c.home.score));
    EXPECT_EQ(board->awayScoreLabel().text(), QString::number(c.away.score));
    const auto colour = [](const char* name) {
        const std::string n(name);
        return n == "red" ? kRed : n == "blue" ? kBlue : kCropped;
    };
    const QString tigers = c.home.name == kLions.name ? c.away.name : c.home.name;  // renamed or not
    expectEachLogoBesideItsTeam(*board, TeamLogo{tigers, colour(c.tigersLogo), true, true},
                                TeamLogo{kLions.name, colour(c.lionsLogo), true, true});
}

INSTANTIATE_TEST_SUITE_P(Orders, HeldValuesFollowTheEditor, ::testing::ValuesIn(kHeldCases),
                         [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

}  // namespace held_values_follow
