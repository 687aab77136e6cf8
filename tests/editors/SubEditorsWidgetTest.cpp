/*
 * Drives the board editor's sub-editors as real widgets opened through EditorsHost: the colour
 * picker, pick lists, the position editor, branding, team logos and the style picker. The
 * SubEditorsWorld fixture wires the host to the test storage, to a separate UserDefaults file for
 * pick lists, and to a file chooser that logs each start path and answers with chosenFile. Alerts
 * go to a RecordingAlertPresenter. openEditor() must come before openSub(), which clicks the
 * sub-editor's row button and casts host.subEditor(). Edits stay in the editor's buffer until Done
 * or a window close, and the tests check the result in storage and in the client's recorded calls.
 */
#include "EditScoreboardTestSupport.h"
#include "RecordingEditorClient.h"
#include "app/AppLookScope.h"
#include "app/TQAlert.h"
#include "editors/BrandingWidget.h"
#include "editors/CanvasPreview.h"
#include "editors/EditAttributesWidget.h"
#include "editors/EditScoreboardWidget.h"
#include "editors/EditableListWidget.h"
#include "editors/EditorsHost.h"
#include "editors/LogoCropWidget.h"
#include "editors/PositionWidget.h"
#include "editors/SelectColorWidget.h"
#include "editors/SelectStyleWidget.h"
#include "scoreboard/GeometryText.h"
#include "scoreboard/VDUtils.h"
#include "support/ImageFixtures.h"
#include "support/RecordingAlertPresenter.h"
#include "support/WindowActivation.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>

namespace {
using recording_editor_client::RecordingClient;

// Ways the user leaves a list's add row, shared by the tables below.
void endAddRowByBack(EditAttributesWidget& attributes, EditableListWidget&) {
    // Leaves through the picker's own Back button on the attribute editor.
    QTest::mouseClick(attributes.findChild<QPushButton*>("pickerBack"), Qt::LeftButton);
}
void endAddRowByEscape(EditAttributesWidget& attributes, EditableListWidget&) {
    // Escape goes to the attribute editor, not to the add field.
    QTest::keyClick(&attributes, Qt::Key_Escape);
}
void endAddRowByAClickElsewhere(EditAttributesWidget&, EditableListWidget& list) {
    // The list's edit button stands in for any other control: clicking it takes the focus off the
    // add field.
    QTest::mouseClick(list.findChild<QPushButton*>("edit"), Qt::LeftButton);
}

// The board editor opened through the host, with pick lists in the test's defaults and
// a file chooser that answers with the path the test sets.
struct SubEditorsWorld : ::testing::Test, EditScoreboardWorld {
    // Receives the editor's leaving and style callbacks; tests compare client.calls.
    RecordingClient client;
    // The pick lists live in their own file, so list assertions read the "TeamDataKey" array from
    // here, not from storage.
    UserDefaults lists{QDir(dir.path()).filePath("lists.json")};
    // The path the chooser returns next; each test sets it before triggering a file action.
    QString chosenFile;
    // Every start path the chooser was opened with, in order.
    QStringList chooserStarts;
    // The board getter is left empty, and the list store is passed by pointer.
    EditorsHost host{EditorsHost::Dependencies{
        storage, settings, center, images, scheduler, {}, &lists, [this](QWidget*, const QString& start) {
            chooserStarts << start;
            return chosenFile;
        }}};
    RecordingAlertPresenter alerts;

    // The presenter is installed for the fixture's lifetime. The destructor removes it before
    // alerts is destroyed, so the global setting never outlives the member.
    SubEditorsWorld() { TQAlert::setPresenter(&alerts); }
    ~SubEditorsWorld() override {
        TQAlert::setPresenter(nullptr);
        delete host.editor();
    }

    EditScoreboardWidget& openEditor() {
        // host.editor() is read back; the tests that reopen delete the previous editor first.
        host.openEditor(QRectF(10, 10, 200, 60), false, client);
        EXPECT_NE(host.editor(), nullptr);
        return *host.editor();
    }
    template <class T>
    T* openSub(BoardSubEditor which) {
        // Row buttons are named "subEditor" plus the enum value. The style picker is the exception
        // and is reached through the "style" button.
        auto* row = host.editor()->findChild<QPushButton*>(QStringLiteral("subEditor%1").arg(static_cast<int>(which)));
        if (which == BoardSubEditor::StylePicker) row = host.editor()->findChild<QPushButton*>("style");
        EXPECT_NE(row, nullptr);
        if (!row) return nullptr;
        QTest::mouseClick(row, Qt::LeftButton);
        // qobject_cast gives null when the open sub-editor is of another type, which the EXPECT
        // then reports.
        auto* sub = qobject_cast<T*>(host.subEditor());
        EXPECT_NE(sub, nullptr);
        return sub;
    }
    static void clickRow(QListWidget* list, int row) {
        ASSERT_LT(row, list->count());
        // The row is scrolled into view first, so its visual rectangle lies inside the viewport
        // when its centre is clicked.
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    static int rowOf(QListWidget* list, const QString& text) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == text) return i;
        // -1 means no row has that text.
        return -1;
    }
    // Writes the bytes into the test directory and returns the path for chosenFile.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(dir.path()).filePath(name);
        EXPECT_TRUE(ImageFixtures::write(path, bytes));
        return path;
    }
    // Runs pending deleteLater calls, so widgets that were closed are really gone before
    // host.editor() or host.subEditor() is checked.
    static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// Team 1 is the away team here: "Team 1 Color" edits colorAwayTeam and "Team 2 Color" edits
// colorHomeTeam.
TEST_F(SubEditorsWorld, AColourIsPickedByNameAndByHexAndStoredAtDone) {
    storage.setColorAwayTeam("Red");
    storage.setColorHomeTeam("Blue");
    EditScoreboardWidget& editor = openEditor();
    auto* attributes = openSub<EditAttributesWidget>(BoardSubEditor::Attributes);
    ASSERT_NE(attributes, nullptr);

    QTest::mouseClick(qobject_cast<QPushButton*>(attributes->row("Team 1 Color")), Qt::LeftButton);
    auto* picker = qobject_cast<SelectColorWidget*>(attributes->picker());
    ASSERT_NE(picker, nullptr);
    // Row 14 of the colour list is Red, the stored away colour.
    EXPECT_EQ(picker->list()->item(14)->checkState(), Qt::Checked) << "Red carries the check mark";
    clickRow(picker->list(), rowOf(picker->list(), "Lime"));
    EXPECT_EQ(attributes->picker(), nullptr) << "the picker closes on a pick";
    EXPECT_EQ(editor.controller().buffer().colorAwayTeam(), "Lime");

    QTest::mouseClick(qobject_cast<QPushButton*>(attributes->row("Team 2 Color")), Qt::LeftButton);
    picker = qobject_cast<SelectColorWidget*>(attributes->picker());
    ASSERT_NE(picker, nullptr);
    QLineEdit* hex = picker->customField();
    hex->selectAll();
    QTest::keyClicks(hex, "12AB3");
    // The field refuses the "z" and keeps "12AB3", and the error label explains the refusal.
    QTest::keyClicks(hex, "z");  // refused: only 0-9 and A-F
    EXPECT_EQ(hex->text(), "12AB3");
    EXPECT_FALSE(picker->findChild<QLabel*>("error")->text().isEmpty());
    // Of "C7", only the "C" fits, making six digits; the "7" would be a seventh.
    QTest::keyClicks(hex, "C7");  // the seventh digit is refused
    EXPECT_EQ(hex->text(), "12AB3C");
    // Return commits the hex text to the editor's buffer.
    QTest::keyClick(hex, Qt::Key_Return);
    EXPECT_EQ(editor.controller().buffer().colorHomeTeam(), "12AB3C");

    // Closing the attribute editor with Back keeps the changes in the buffer only.
    QTest::mouseClick(attributes->findChild<QPushButton*>("back"), Qt::LeftButton);
    EXPECT_EQ(storage.colorAwayTeam(), "Red") << "nothing stored before Done";
    editor.done();
    EXPECT_EQ(storage.colorAwayTeam(), "Lime");
    EXPECT_EQ(storage.colorHomeTeam(), "12AB3C");
    // A colour change reports done with both flags true.
    EXPECT_EQ(client.calls, (QStringList{"done(1,1)"})) << "a colour change redraws";
}

TEST_F(SubEditorsWorld, PickListEntriesAreAddedRemovedAndPicked) {
    EditScoreboardWidget& editor = openEditor();
    auto* attributes = openSub<EditAttributesWidget>(BoardSubEditor::Attributes);
    ASSERT_NE(attributes, nullptr);
    QTest::mouseClick(qobject_cast<QPushButton*>(attributes->row("Team 1 Name")), Qt::LeftButton);
    auto* list = qobject_cast<EditableListWidget*>(attributes->picker());
    ASSERT_NE(list, nullptr);

    // Leading and trailing spaces are trimmed, so the list gets "Eagles".
    QTest::keyClicks(list->addField(), "  Eagles ");
    QTest::keyClick(list->addField(), Qt::Key_Return);
    QTest::keyClicks(list->addField(), "Hawks");
    QTest::keyClick(list->addField(), Qt::Key_Return);
    // "HOME" is a default entry, so it is refused as a duplicate and left in the field.
    QTest::keyClicks(list->addField(), "HOME");  // already there
    QTest::keyClick(list->addField(), Qt::Key_Return);
    EXPECT_EQ(list->controller().entries(), (QStringList{"HOME", "AWAY", "Eagles", "Hawks"}));
    EXPECT_EQ(list->addField()->text(), "HOME") << "a refused entry stays to be corrected";
    // Each accepted entry is written to the list file at once; the list holds two defaults plus
    // two added.
    EXPECT_EQ(lists.arrayForKey("TeamDataKey").size(), 4);

    // Edit mode: a click selects; Delete removes.
    QTest::mouseClick(list->findChild<QPushButton*>("edit"), Qt::LeftButton);
    // In edit mode a row click selects row 1, "AWAY", instead of picking it, and Delete removes
    // it.
    clickRow(list->list(), 1);
    QTest::mouseClick(list->findChild<QPushButton*>("delete"), Qt::LeftButton);
    EXPECT_EQ(list->controller().entries(), (QStringList{"HOME", "Eagles", "Hawks"}));
    // While editing, the click picked nothing, so the list is still the open picker.
    EXPECT_EQ(attributes->picker(), list) << "no pick while editing";
    QTest::mouseClick(list->findChild<QPushButton*>("edit"), Qt::LeftButton);

    // Out of edit mode a click picks: row 2 is now "Hawks", and "Team 1 Name" sets awayTeam.
    clickRow(list->list(), 2);
    EXPECT_EQ(editor.controller().buffer().awayTeam(), "Hawks");
    QVariantList stored = lists.arrayForKey("TeamDataKey");
    EXPECT_EQ(stored, (QVariantList{"HOME", "Eagles", "Hawks"}));
}

// Whatever ends the editing of the add row keeps what was typed there: the entry is
// appended to the list (not picked) when the user goes back or clicks elsewhere.
TEST_F(SubEditorsWorld, TextTypedOnTheAddRowIsAddedWhateverEndsTheEditing) {
    struct Way {
        const char* name;
        std::function<void(EditAttributesWidget&, EditableListWidget&)> end;
        // Only a click on another control keeps the list open; Back and Escape close it.
        bool listStaysOpen;
    };
    const Way ways[] = {
        {"< Back", endAddRowByBack, false},
        {"Escape", endAddRowByEscape, false},
        {"a click on another control", endAddRowByAClickElsewhere, true},
    };
    // The Team 1 name at opening, to prove that ending the add row adds without picking.
    const QString teamOne = openEditor().controller().buffer().awayTeam();
    auto* attributes = openSub<EditAttributesWidget>(BoardSubEditor::Attributes);
    ASSERT_NE(attributes, nullptr);
    attributes->show();
    // Focus changes from clicks happen only in the active window, and the click-elsewhere way
    // depends on that.
    ASSERT_TRUE(WindowActivation::activate(attributes)) << "a click moves the focus only in the active window";
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // A distinct text per way, so each check finds that way's own entry.
        const QString typed = QStringLiteral("Eagles %1").arg(QLatin1String(way.name));
        QTest::mouseClick(qobject_cast<QPushButton*>(attributes->row("Team 1 Name")), Qt::LeftButton);
        auto* list = qobject_cast<EditableListWidget*>(attributes->picker());
        ASSERT_NE(list, nullptr);
        list->addField()->setFocus();
        ASSERT_TRUE(list->addField()->hasFocus());
        QTest::keyClicks(list->addField(), typed);
        way.end(*attributes, *list);
        EXPECT_TRUE(lists.arrayForKey("TeamDataKey").contains(typed)) << "stored with the list";
        EXPECT_EQ(host.editor()->controller().buffer().awayTeam(), teamOne) << "added, not picked";
        EXPECT_EQ(attributes->picker() != nullptr, way.listStaysOpen);
        // When the list stays open the entry is also shown on it and the add row is cleared. Back
        // then closes it so the next way starts from the rows.
        if (way.listStaysOpen) {
            EXPECT_TRUE(list->controller().entries().contains(typed));
            EXPECT_EQ(list->addField()->text(), "") << "the add row is empty for the next entry";
            QTest::mouseClick(attributes->findChild<QPushButton*>("pickerBack"), Qt::LeftButton);
        }
        // Deletes the closed list before the next way opens a new one.
        runDeferredDeletes();
    }
}

// A full list (50 entries) cannot take a name typed on its add row, and no way of
// ending the typing drops that name without a word: on the list it stays in the add
// row with the reason, and the list stays open; when the attribute editor itself goes
// (its window closed, the board editor's Done) the name is taken where it was typed
// for, the list keeps its 50 entries, and the board editor says why it is not listed.
TEST_F(SubEditorsWorld, ANameTypedOnAFullListIsNeverDroppedSilently) {
    // The reason shown whenever a 51st entry is refused.
    const QString full = QStringLiteral("A list holds at most 50 entries.");
    struct Way {
        const char* name;
        std::function<void(EditAttributesWidget&, EditableListWidget&)> end;
        // true for the ways that remove the attribute editor itself; the others leave the list
        // open with the name typed.
        bool attributesGo;  // else the list stays, with the name typed
    };
    const Way ways[] = {
        {"Return", [](EditAttributesWidget&, EditableListWidget& l) { QTest::keyClick(l.addField(), Qt::Key_Return); },
         false},
        {"< Back", endAddRowByBack, false},
        {"Escape", endAddRowByEscape, false},
        {"a click on another control", endAddRowByAClickElsewhere, false},
        {"the attribute editor's window closed", [](EditAttributesWidget& a, EditableListWidget&) { a.close(); },
         true},
        {"the board editor's Done", [this](EditAttributesWidget&, EditableListWidget&) { host.editor()->done(); },
         true},
    };
    // Fills the list to exactly kMaxEntries, numbered from 1.
    QVariantList fifty;
    for (int i = 1; i <= EditableListController::kMaxEntries; ++i) fifty << QStringLiteral("Team %1").arg(i);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way starts from a full list and a fresh board editor, because the Done way closes
        // the editor and others change the buffer.
        lists.setObject("TeamDataKey", fifty);
        delete host.editor();
        const QString teamOne = openEditor().controller().buffer().awayTeam();
        auto* attributes = openSub<EditAttributesWidget>(BoardSubEditor::Attributes);
        ASSERT_NE(attributes, nullptr);
        attributes->show();
        ASSERT_TRUE(WindowActivation::activate(attributes)) << "a click moves the focus only in the active window";
        QTest::mouseClick(qobject_cast<QPushButton*>(attributes->row("Team 1 Name")), Qt::LeftButton);
        // QPointer turns null if the widget is deleted, so the checks can tell a closed list or
        // editor from one still open.
        QPointer<EditableListWidget> list = qobject_cast<EditableListWidget*>(attributes->picker());
        ASSERT_NE(list, nullptr);
        list->addField()->setFocus();
        const QString typed = QStringLiteral("Eagles");
        QTest::keyClicks(list->addField(), typed);
        QPointer<EditAttributesWidget> attributesLeft = attributes;
        way.end(*attributes, *list);
        // Deferred deletes run first so a way that closes something has really taken effect.
        runDeferredDeletes();

        // The list file never grows past the limit, whatever the way.
        EXPECT_EQ(lists.arrayForKey("TeamDataKey").size(), EditableListController::kMaxEntries);
        if (!way.attributesGo) {
            if (list.isNull()) {
                ADD_FAILURE() << "the list went, and the name typed on it";
                continue;
            }
            EXPECT_EQ(attributes->picker(), list.data()) << "the list stays open";
            EXPECT_EQ(list->addField()->text(), typed) << "the name stays where it was typed";
            EXPECT_EQ(list->findChild<QLabel*>("error")->text(), full);
            EXPECT_EQ(host.editor()->controller().buffer().awayTeam(), teamOne) << "nothing picked";
            continue;
        }
        EXPECT_TRUE(attributesLeft.isNull() || !attributesLeft->isVisible()) << "the attribute editor is gone";
        // A closed attribute window leaves the board editor open with the name in its buffer. Done
        // closes the editor, and the name reaches storage instead.
        if (host.editor()) {
            EXPECT_EQ(host.editor()->controller().buffer().awayTeam(), typed) << "taken for the team it was typed for";
            EXPECT_EQ(host.editor()->findChild<QLabel*>("error")->text(), full) << "and said why it is not listed";
        } else {
            EXPECT_EQ(storage.awayTeam(), typed) << "stored for the team it was typed for";
        }
    }
}

// On a desktop the sub-editors are windows of their own, so the board editor's Done
// stays reachable while one is open: the sub-editor's work is handed back first, as
// when it is closed itself, and stored with the rest. Closing the board editor's
// window (its close button, Alt+F4) does the same.
TEST_F(SubEditorsWorld, DoneOrClosingTheWindowWithASubEditorOpenStoresItsWork) {
    // Each case does some work in a sub-editor and then checks storage after the board editor is
    // left by each way.
    struct Case {
        const char* name;
        BoardSubEditor which;
        std::function<void(QWidget* sub)> work;
        std::function<void()> stored;
    };
    // Picks Lime for Team 1, then types a name. With confirm set it also adds the name with Return
    // and picks its row; otherwise it leaves the name typed and unconfirmed.
    const auto pickTeamOneName = [](QWidget* sub, const char* typed, bool confirm) {
        auto* attributes = qobject_cast<EditAttributesWidget*>(sub);
        ASSERT_NE(attributes, nullptr);
        QTest::mouseClick(qobject_cast<QPushButton*>(attributes->row("Team 1 Color")), Qt::LeftButton);
        auto* colours = qobject_cast<SelectColorWidget*>(attributes->picker());
        ASSERT_NE(colours, nullptr);
        clickRow(colours->list(), rowOf(colours->list(), "Lime"));
        QTest::mouseClick(qobject_cast<QPushButton*>(attributes->row("Team 1 Name")), Qt::LeftButton);
        auto* names = qobject_cast<EditableListWidget*>(attributes->picker());
        ASSERT_NE(names, nullptr);
        QTest::keyClicks(names->addField(), typed);
        if (!confirm) return;
        QTest::keyClick(names->addField(), Qt::Key_Return);
        clickRow(names->list(), rowOf(names->list(), typed));
        EXPECT_EQ(attributes->picker(), nullptr) << "the name is picked, the attribute editor still open";
    };
    // Location buttons follow the ScoreboardLocation order: "location2" is TopRight and
    // "location3" is BottomLeft.
    const Case cases[] = {
        {"the position editor's location",
         BoardSubEditor::Position,
         [](QWidget* sub) { QTest::mouseClick(sub->findChild<QPushButton*>("location2"), Qt::LeftButton); },
         [this] { EXPECT_EQ(storage.scoreboardLocation(), ScoreboardLocation::TopRight); }},
        {"the branding record",
         BoardSubEditor::BrandingTwo,
         [](QWidget* sub) {
             sub->findChild<QCheckBox*>("shown")->setChecked(true);
             QTest::mouseClick(sub->findChild<QPushButton*>("location3"), Qt::LeftButton);
         },
         [this] {
             EXPECT_TRUE(storage.brandingTwo().isShown());
             EXPECT_EQ(storage.brandingTwo().location(), ScoreboardLocation::BottomLeft);
         }},
        {"the attribute editor's picked team name and colour",
         BoardSubEditor::Attributes,
         [&](QWidget* sub) { pickTeamOneName(sub, "Hawks", true); },
         [this] {
             EXPECT_EQ(storage.awayTeam(), "Hawks");
             EXPECT_EQ(storage.colorAwayTeam(), "Lime");
         }},
        {"a team name typed in the attribute editor and not yet confirmed",
         BoardSubEditor::Attributes,
         [&](QWidget* sub) { pickTeamOneName(sub, "Eagles", false); },
         [this] {
             EXPECT_EQ(storage.awayTeam(), "Eagles");
             EXPECT_EQ(storage.colorAwayTeam(), "Lime");
         }},
    };
    struct Way {
        const char* name;
        std::function<void(EditScoreboardWidget&)> leave;
    };
    // Done is clicked on the board editor while the sub-editor is still open.
    const Way ways[] = {
        {"Done", [](EditScoreboardWidget& e) { QTest::mouseClick(e.findChild<QPushButton*>("done"), Qt::LeftButton); }},
        // What the window manager asks for: a close of the window, not of the widget.
        {"a window close", [](EditScoreboardWidget& e) { e.windowHandle()->close(); }},
    };
    for (const Way& way : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", then " + way.name);
            // Storage and the recorded calls are reset before each run, so every case starts from
            // the same placement, team, colour and branding.
            storage.setScoreboardLocation(ScoreboardLocation::BottomCenter);
            storage.setAwayTeam("AWAY");
            storage.setColorAwayTeam("Red");
            storage.setBrandingTwo(BrandSettings());
            client.calls.clear();
            EditScoreboardWidget& editor = openEditor();
            QWidget* sub = openSub<QWidget>(c.which);
            ASSERT_NE(sub, nullptr);
            c.work(sub);
            // The sub-editor is never closed by the test; the board editor must hand back its work
            // itself.
            way.leave(editor);
            c.stored();
            ASSERT_FALSE(client.calls.isEmpty());
            // Both ways must report to the client as Done does.
            EXPECT_TRUE(client.calls.first().startsWith("done")) << "the screen is told as at Done";
            // The board editor is deleted later, so deferred deletes run before checking that it
            // is gone.
            runDeferredDeletes();
            EXPECT_EQ(host.editor(), nullptr) << "the board editor closed";
        }
    }
}

// The shot clock's controls switch sits with the game clock's (the hockey board shows
// no shot-clock section): it turns on only while the shot or power-play clock is
// enabled, else it stays off and a 20-second toast says where to enable it.
TEST_F(SubEditorsWorld, TheShotClockControlsSwitchIsRefusedWithAToastWhileTheClockIsOff) {
    // A hockey board with the game clock on and the shot clock off.
    storage.setStyle(SBStyle::Hockeyboard);
    storage.setShowGameClock(true);
    storage.setShowShotClock(false);
    EditScoreboardWidget& editor = openEditor();
    auto* controls = editor.findChild<QCheckBox*>("showShotClockControls");
    ASSERT_NE(controls, nullptr);
    EXPECT_TRUE(controls->isVisible());
    EXPECT_FALSE(controls->isChecked());

    // Clicks near the left edge at mid-height, on the check box itself.
    QTest::mouseClick(controls, Qt::LeftButton, {}, QPoint(8, controls->height() / 2));
    EXPECT_FALSE(controls->isChecked()) << "switched back off";
    // One toast for the refused switch, with its title, text and a duration of 20.
    ASSERT_EQ(alerts.toasts().size(), 1u);
    const ToastRequest toast = alerts.toasts().front();
    EXPECT_EQ(toast.title, "Clock Not Enabled");
    EXPECT_TRUE(toast.message.startsWith(
        "Shot or Power Play Clock has not been enabled. Go to 'Team Names, Colors & More' to enable."));
    EXPECT_EQ(toast.duration, 20);

    // Enabled in the attribute editor, the switch turns on.
    editor.controller().buffer().setShowShotClock(true);
    // With the shot clock enabled in the buffer, the same click turns the switch on and raises no
    // second toast.
    QTest::mouseClick(controls, Qt::LeftButton, {}, QPoint(8, controls->height() / 2));
    EXPECT_TRUE(controls->isChecked());
    EXPECT_TRUE(editor.controller().showShotClockControls());
    EXPECT_EQ(alerts.toasts().size(), 1u);
}

TEST_F(SubEditorsWorld, DraggingTheBoardMovesItWhereItWillBeRecorded) {
    // Starts at BottomCenter with margins of 10, so the drag has to change the location.
    storage.setScoreboardLocation(ScoreboardLocation::BottomCenter);
    storage.setMargins("{10, 10, 10, 10}");
    openEditor();
    auto* position = openSub<PositionWidget>(BoardSubEditor::Position);
    ASSERT_NE(position, nullptr);
    // A fixed size gives the preview room to lay out the board picture.
    position->resize(420, 560);
    position->show();
    CanvasPreview* preview = position->preview();
    // The board's picture rectangle in the preview's widget coordinates.
    const QRectF start = preview->pictureRectInWidget();
    ASSERT_FALSE(start.isEmpty());

    // From the bottom centre to the top left corner area.
    const QPoint grab = start.center().toPoint();
    // toWidget maps a canvas point into the widget. Adding the grab's offset from the board's
    // top-left makes the board's top-left land on canvas point (40, 30).
    const QPoint target = preview->toWidget(QPointF(40, 30)).toPoint() + (grab - start.topLeft().toPoint());
    QTest::mousePress(preview, Qt::LeftButton, {}, grab);
    // The move event is built by hand so that it carries the held left button.
    QMouseEvent move(QEvent::MouseMove, QPointF(target), preview->mapToGlobal(QPointF(target)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(preview, &move);
    QTest::mouseRelease(preview, Qt::LeftButton, {}, target);

    PositionController& c = position->controller();
    EXPECT_EQ(c.location(), ScoreboardLocation::TopLeft);
    // The board lands within 4 canvas units of (40, 30) and the preview draws it where the
    // controller has it.
    EXPECT_NEAR(c.boardRect().left(), 40, 4);
    EXPECT_NEAR(c.boardRect().top(), 30, 4);
    EXPECT_NEAR(preview->pictureRectInWidget().left(), preview->toWidget(c.boardRect().topLeft()).x(), 0.5);
    // TopLeft shows the left margin field and hides the right one.
    EXPECT_FALSE(position->findChild<QLineEdit*>("marginRight")->isVisible());
    EXPECT_TRUE(position->findChild<QLineEdit*>("marginLeft")->isVisible());

    QTest::mouseClick(position->findChild<QPushButton*>("done"), Qt::LeftButton);
    EXPECT_EQ(storage.scoreboardLocation(), ScoreboardLocation::TopLeft);
    const EdgeInsets m = GeometryText::edgeInsetsFromString(storage.margins());
    EXPECT_EQ(m.top, c.margin(MarginSide::Top));
    EXPECT_EQ(m.left, c.margin(MarginSide::Left));
    // The position editor's Done closes the whole board editor: the client sees done with both
    // flags false, then a style notification.
    EXPECT_EQ(client.calls, (QStringList{"done(0,0)", "style"})) << "the position's Done completes the editor";
}

TEST_F(SubEditorsWorld, ATeamLogoIsSetFromAPngFile) {
    storage.setStyle(SBStyle::Logoboard);
    storage.setUseHomeLogo(true);
    EditScoreboardWidget& editor = openEditor();
    chosenFile = file("crest.png", ImageFixtures::encoded(ImageFixtures::halves(200, 200, Qt::red, Qt::blue), "png"));
    // The action opens the file chooser, which answers with chosenFile.
    editor.findChild<QAction*>("homeLogoPhotos")->trigger();
    // A photo is cropped first; OK takes the rectangle as it opened, the whole square.
    auto* crop = editor.findChild<LogoCropWidget*>("logoCrop");
    ASSERT_NE(crop, nullptr);
    // Accepting the crop as opened takes the whole square.
    crop->accept();
    EXPECT_FALSE(editor.findChild<QLabel*>("homeLogo")->pixmap().isNull());
    // Only one file choice so far.
    EXPECT_EQ(chooserStarts.size(), 1);

    // A .png name whose bytes are no image.
    chosenFile = file("notes.png", "not a picture");
    editor.findChild<QAction*>("awayLogoPhotos")->trigger();
    // The bad file shows an error and sets no away logo.
    EXPECT_FALSE(editor.findChild<QLabel*>("error")->text().isEmpty());
    EXPECT_TRUE(editor.controller().teamLogo(false).isNull());

    editor.done();
    const QImage saved = images.imageFromDocumentsDirectoryWithName("LBTeamLogoHome");
    // The 200 x 200 picture is saved at 150 x 150, with its red left half and blue right half kept
    // in place.
    EXPECT_EQ(saved.size(), QSize(150, 150));
    EXPECT_GT(saved.pixelColor(20, 75).red(), 200);
    EXPECT_GT(saved.pixelColor(130, 75).blue(), 200);
}

TEST_F(SubEditorsWorld, ABrandingImageFromARotatedJpegIsStoredUpright) {
    openEditor();
    auto* branding = openSub<BrandingWidget>(BoardSubEditor::BrandingOne);
    ASSERT_NE(branding, nullptr);
    chosenFile =
        file("photo.jpg", ImageFixtures::jpegWithExifOrientation(ImageFixtures::halves(80, 40, Qt::red, Qt::blue), 6));
    branding->findChild<QAction*>("documents")->trigger();
    // EXIF orientation 6 turns the 80 x 40 picture into 40 x 80 before it is stored.
    EXPECT_EQ(branding->controller().image().size(), QSize(40, 80));
    branding->findChild<QCheckBox*>("shown")->setChecked(true);
    QTest::mouseClick(branding->findChild<QPushButton*>("done"), Qt::LeftButton);

    EXPECT_TRUE(storage.brandingOne().isShown());
    const QImage saved = images.imageFromDocumentsDirectoryWithName("BrandingImage");
    ASSERT_EQ(saved.size(), QSize(40, 80));
    // After the turn, the red left half is on top.
    EXPECT_GT(saved.pixelColor(20, 10).red(), 200) << "the left half turned to the top";
    EXPECT_GT(saved.pixelColor(20, 70).blue(), 200);
}

TEST_F(SubEditorsWorld, TheStylePickerShowsEachStylesBoardAndPicksByName) {
    EditScoreboardWidget& editor = openEditor();
    auto* picker = openSub<SelectStyleWidget>(BoardSubEditor::StylePicker);
    ASSERT_NE(picker, nullptr);
    QListWidget* list = picker->list();
    // Fifteen styles; row 5 shows "Longboard (Clock)".
    ASSERT_EQ(list->count(), 15);
    EXPECT_EQ(list->item(5)->text(), "Longboard (Clock)");
    // The host makes a thumbnail for a style by building its board.
    EXPECT_FALSE(host.styleThumbnail(SBStyle::Flipboard).isNull()) << "a built style is shown as its board";
    clickRow(list, 5);
    EXPECT_EQ(editor.controller().styleName(), "Longboard (Clock)");
    // The picker closes through deferred deletion after a pick.
    runDeferredDeletes();
    EXPECT_EQ(host.subEditor(), nullptr) << "the board editor closes the picker";
}

// The colour picker in the program's dark look: rows a pointer hits, every
// swatch visible on the list (black too), the hex field whole, Back in a bar.
TEST_F(SubEditorsWorld, TheColourPickerShowsEverySwatchAndItsHexFieldWhole) {
    // Applies the program's dark look for this test only.
    AppLookScope look;
    const QString teamOne = openEditor().controller().buffer().awayTeam();
    auto* attributes = openSub<EditAttributesWidget>(BoardSubEditor::Attributes);
    ASSERT_NE(attributes, nullptr);
    attributes->show();
    QTest::mouseClick(qobject_cast<QPushButton*>(attributes->row("Team 1 Color")), Qt::LeftButton);
    auto* picker = qobject_cast<SelectColorWidget*>(attributes->picker());
    ASSERT_NE(picker, nullptr);
    QCoreApplication::processEvents();
    QListWidget* list = picker->list();
    // Every row must be at least 32 pixels tall.
    for (int row = 0; row < list->count(); ++row)
        EXPECT_GE(list->visualItemRect(list->item(row)).height(), 32) << row;

    const int black = rowOf(list, "Black");
    ASSERT_GE(black, 0);
    const QImage swatch = list->item(black)->icon().pixmap(list->iconSize()).toImage();
    const QColor rowColour = list->palette().color(QPalette::Base);
    // The largest lightness difference along the swatch's top row against the list's base colour;
    // more than 40 means the black swatch's edge is visible.
    int outline = 0;
    for (int x = 0; x < swatch.width(); ++x)
        outline = std::max(outline, qAbs(swatch.pixelColor(x, 0).lightness() - rowColour.lightness()));
    EXPECT_GT(outline, 40) << "the black swatch's edge stands out from the row";

    QLineEdit* hex = picker->customField();
    // The custom row is the last one, and the hex field must lie wholly inside it at no less than
    // its preferred height.
    const QRect custom = list->visualItemRect(list->item(list->count() - 1));
    const QRect field(hex->mapTo(list->viewport(), QPoint(0, 0)), hex->size());
    EXPECT_GE(hex->height(), hex->sizeHint().height()) << "the hex field is not cut";
    EXPECT_TRUE(custom.contains(field)) << "the hex field lies inside its row";

    auto* back = attributes->findChild<QPushButton*>("pickerBack");
    ASSERT_NE(back, nullptr);
    EXPECT_GE(back->mapTo(attributes, QPoint(0, 0)).x(), 6) << "not in the window's corner";
    auto* title = attributes->findChild<QLabel*>("pickerTitle");
    ASSERT_NE(title, nullptr);
    // The title is the Team 1 name at opening followed by " Color".
    EXPECT_EQ(title->text(), teamOne + " Color") << "the title names the team the colour is for";
    // Saves a picture of the picker for a look.
    AppLookScope::grab(*attributes, QStringLiteral("colour-picker"));
}

// Style names are read as words: none shows its stored name's joined words.
TEST_F(SubEditorsWorld, TheStylePickerNamesEachStyleInWords) {
    EditScoreboardWidget& editor = openEditor();
    auto* picker = openSub<SelectStyleWidget>(BoardSubEditor::StylePicker);
    ASSERT_NE(picker, nullptr);
    QListWidget* list = picker->list();
    // A lower-case letter followed directly by an upper-case one marks joined words such as
    // "NineBall".
    const QRegularExpression joined(QStringLiteral("[a-z][A-Z]"));
    QStringList shown;
    for (int row = 0; row < list->count(); ++row) {
        shown << list->item(row)->text();
        EXPECT_FALSE(list->item(row)->text().contains(joined)) << list->item(row)->text().toStdString();
    }
    EXPECT_TRUE(shown.contains("Nine Ball Board"));
    // Picked by its stored name all the same.
    clickRow(list, static_cast<int>(shown.indexOf("Nine Ball Board")));
    // The row shows "Nine Ball Board", yet the picked style name is "NineBallBoard".
    EXPECT_EQ(editor.controller().styleName(), "NineBallBoard");
}

}  // namespace

namespace {

// Each editor as the user sees it, saved for a look; the board picture is really drawn
// on the position editor's canvas.
TEST_F(SubEditorsWorld, EachEditorRendersToAPicture) {
    // A Flipboard with named teams, so the position editor has a real board to draw.
    storage.setStyle(SBStyle::Flipboard);
    storage.setAwayTeam("EAGLES");
    storage.setHomeTeam("HAWKS");
    EditScoreboardWidget& editor = openEditor();
    // Shows the widget, lets it lay out, then grabs and saves it under the name given, in the
    // working directory.
    const auto save = [](QWidget* w, const char* name) {
        w->show();
        QCoreApplication::processEvents();
        const QImage image = w->grab().toImage();
        EXPECT_FALSE(image.isNull()) << name;
        image.save(QString::fromLatin1(name) + QStringLiteral(".png"));
        return image;
    };

    auto* position = openSub<PositionWidget>(BoardSubEditor::Position);
    ASSERT_NE(position, nullptr);
    const QImage shot = save(position, "PositionEditor");
    const QPoint centre =
        position->preview()->mapTo(position, position->preview()->pictureRectInWidget().center().toPoint());
    // The pixel at the board's centre must differ from the bare canvas colour.
    EXPECT_NE(shot.pixelColor(centre), QColor(58, 74, 60)) << "the board is drawn, not the bare canvas";

    save(openSub<SelectStyleWidget>(BoardSubEditor::StylePicker), "StylePicker");
    auto* attributes = openSub<EditAttributesWidget>(BoardSubEditor::Attributes);
    ASSERT_NE(attributes, nullptr);
    save(attributes, "AttributeEditor");
    QTest::mouseClick(qobject_cast<QPushButton*>(attributes->row("Team 1 Color")), Qt::LeftButton);
    save(attributes, "ColourPicker");
    QTest::mouseClick(attributes->findChild<QPushButton*>("pickerBack"), Qt::LeftButton);
    QTest::mouseClick(qobject_cast<QPushButton*>(attributes->row("Game Type")), Qt::LeftButton);
    save(attributes, "PickList");

    auto* branding = openSub<BrandingWidget>(BoardSubEditor::BrandingOne);
    ASSERT_NE(branding, nullptr);
    chosenFile = file("brand.png", ImageFixtures::encoded(ImageFixtures::halves(300, 200, Qt::red, Qt::blue), "png"));
    // Loads the chosen image directly rather than through an action.
    branding->chooseImage(false);
    save(branding, "BrandingEditor");

    storage.setStyle(SBStyle::Logoboard);
    // Logos need a Logoboard, so the editor is deleted and reopened after the style changes.
    delete host.editor();
    EditScoreboardWidget& logos = openEditor();
    chosenFile = file("crest.png", ImageFixtures::encoded(ImageFixtures::halves(200, 200, Qt::red, Qt::blue), "png"));
    logos.findChild<QAction*>("homeLogoPhotos")->trigger();
    auto* crop = logos.findChild<LogoCropWidget*>("logoCrop");
    ASSERT_NE(crop, nullptr);
    save(crop, "LogoCrop");
    crop->accept();
    // Tall enough for both logo rows to show in the picture.
    logos.resize(420, 1200);
    save(&logos, "TeamLogos");
    (void)editor;
}

}  // namespace

namespace {

// Escape is the keyboard's way back: from a picker to the rows, from the rows to the
// board editor, and out of the position editor keeping the placement.
TEST_F(SubEditorsWorld, EscapeGoesBackOneStep) {
    // Starts at BottomCenter, so the stored TopRight can only come from the position editor.
    storage.setScoreboardLocation(ScoreboardLocation::BottomCenter);
    EditScoreboardWidget& editor = openEditor();
    auto* position = openSub<PositionWidget>(BoardSubEditor::Position);
    ASSERT_NE(position, nullptr);
    QTest::mouseClick(position->findChild<QPushButton*>("location2"), Qt::LeftButton);
    // Escape leaves the position editor like Back: the placement is stored and the board editor
    // stays open.
    QTest::keyClick(position, Qt::Key_Escape);
    EXPECT_EQ(storage.scoreboardLocation(), ScoreboardLocation::TopRight);
    EXPECT_TRUE(client.calls.isEmpty()) << "Back leaves the board editor open";

    auto* attributes = openSub<EditAttributesWidget>(BoardSubEditor::Attributes);
    ASSERT_NE(attributes, nullptr);
    QTest::mouseClick(qobject_cast<QPushButton*>(attributes->row("Team 1 Name")), Qt::LeftButton);
    ASSERT_NE(attributes->picker(), nullptr);
    // The first Escape closes only the picker and returns to the rows.
    QTest::keyClick(attributes, Qt::Key_Escape);
    EXPECT_EQ(attributes->picker(), nullptr);
    // The second Escape closes the attribute editor; deferred deletes let the host let go of it.
    QTest::keyClick(attributes, Qt::Key_Escape);
    runDeferredDeletes();
    EXPECT_EQ(host.subEditor(), nullptr);
    // The board editor shows the stored location as words.
    EXPECT_EQ(editor.controller().locationText(), "Top Right");
}

}  // namespace
