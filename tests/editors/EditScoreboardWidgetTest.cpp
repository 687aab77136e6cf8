#include "ControlsFitTestSupport.h"
#include "EditScoreboardTestSupport.h"
#include "editors/EditScoreboardWidget.h"
#include "scoreboard/VDUtils.h"
#include "support/WindowActivation.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>

namespace {
struct EditScoreboardWindow : ::testing::Test, EditScoreboardWorld {
    std::unique_ptr<EditScoreboardWidget> widget;

    EditScoreboardWidget& make() {
        widget = std::make_unique<EditScoreboardWidget>(
            std::make_unique<EditScoreboardController>(storage, settings, center, images, delegate));
        widget->show();
        return *widget;
    }
    template <class T>
    T* child(const QString& name) {
        T* found = widget->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QString field(BoardNumberField f) { return QStringLiteral("number%1").arg(static_cast<int>(f)); }
    int visibleSections() {
        int n = 0;
        for (QGroupBox* box : widget->findChildren<QGroupBox*>()) n += box->isVisibleTo(widget.get()) ? 1 : 0;
        return n;
    }
};
}  // namespace

TEST_F(EditScoreboardWindow, StepButtonsAndTypedNumbersGoThroughTheController) {
    make();
    QTest::mouseClick(child<QPushButton>(field(BoardNumberField::HomeScore) + "Up"), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>(field(BoardNumberField::HomeScore))->text(), "1");

    QLineEdit* away = child<QLineEdit>(field(BoardNumberField::AwayScore));
    away->setFocus();
    away->selectAll();
    QTest::keyClicks(away, "-1");
    emit away->editingFinished();
    EXPECT_EQ(away->text(), "0");
    EXPECT_FALSE(child<QLabel>("error")->text().isEmpty());
}

TEST_F(EditScoreboardWindow, EnterIsDoneAndEscapeIsCancel) {
    make();
    QSignalSpy finished(widget.get(), &EditScoreboardWidget::finished);
    QLineEdit* period = child<QLineEdit>(field(BoardNumberField::Period));
    period->setFocus();
    period->selectAll();
    QTest::keyClicks(period, "3");
    QTest::keyClick(period, Qt::Key_Return);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(storage.period(), 3);
    EXPECT_EQ(delegate.calls, QStringList({"done(NO,YES)"}));

    make();
    QTest::keyClick(widget.get(), Qt::Key_Escape);
    EXPECT_EQ(delegate.calls.last(), "cancel");
}

TEST_F(EditScoreboardWindow, ShowsTheSectionsOfTheStyleAndReportsRowsThatOpenEditors) {
    storage.setStyle(SBStyle::Logoboard);
    storage.setShowShotClock(true);
    make();
    EXPECT_EQ(visibleSections(), 6);  // all but the match scores
    QSignalSpy opened(widget.get(), &EditScoreboardWidget::subEditorRequested);
    QTest::mouseClick(child<QPushButton>("style"), Qt::LeftButton);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).value<BoardSubEditor>(), BoardSubEditor::StylePicker);

    widget->controller().selectStyle("Flipboard");
    widget->refresh();
    EXPECT_EQ(visibleSections(), 2);
}

// The game or score type is shown as what it is, on a row that opens the
// editor where it is changed; never as a bare caption without a control.
TEST_F(EditScoreboardWindow, TheGameOrScoreTypeIsANamedRowThatOpensItsEditor) {
    const struct {
        const char* name;
        SBStyle style;
        const char* shown;
    } cases[] = {
        {"a board with a score type", SBStyle::Logoboard, "Score Type: FOULS"},
        {"a board with a game type", SBStyle::Volleyboard, "Game Type: Set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storage.setStyle(c.style);
        storage.setScoreType("FOULS");
        storage.setGameType("Set");
        make();
        widget->show();
        QCoreApplication::processEvents();
        // A caption of the type stands beside a control (the period's field), never alone.
        for (QLabel* label : widget->findChildren<QLabel*>()) {
            if (!label->isVisible() || (label->text() != "FOULS" && label->text() != "Set")) continue;
            const QRect caption(label->mapToGlobal(QPoint(0, 0)), label->size());
            bool beside = false;
            for (QWidget* control : widget->findChildren<QWidget*>()) {
                if (!control->isVisible() || (!qobject_cast<QLineEdit*>(control) && !qobject_cast<QPushButton*>(control)))
                    continue;
                const int middle = control->mapToGlobal(control->rect().center()).y();
                beside = beside || (middle >= caption.top() && middle <= caption.bottom());
            }
            EXPECT_TRUE(beside) << "a caption alone on its row: " << label->text().toStdString();
        }
        auto* row = child<QPushButton>("gameTypeRow");
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->isVisible());
        EXPECT_EQ(row->text(), c.shown);
        QSignalSpy opened(widget.get(), &EditScoreboardWidget::subEditorRequested);
        QTest::mouseClick(row, Qt::LeftButton);
        ASSERT_EQ(opened.count(), 1);
        EXPECT_EQ(opened.at(0).at(0).value<BoardSubEditor>(), BoardSubEditor::Attributes);
    }
}

// Renders the window for a look by eye; the file lands in the build folder.
// Three styles with different sections; set VARDLO_RENDER_DIR to keep the pictures.
TEST_F(EditScoreboardWindow, RendersEachStylesSectionsToAPicture) {
    const SBStyle styles[] = {SBStyle::Logoboard, SBStyle::Tennisboard, SBStyle::NineBallBoard};
    std::vector<int> sections;
    for (SBStyle style : styles) {
        storage.setStyle(style);
        storage.setShowShotClock(true);
        make();
        widget->resize(420, 1200);
        QCoreApplication::processEvents();  // lays the window out at its new size
        const QImage image = widget->grab().toImage();
        ASSERT_FALSE(image.isNull());
        sections.push_back(visibleSections());
        const QString dir = qEnvironmentVariable("VARDLO_RENDER_DIR");
        if (!dir.isEmpty())
            image.save(QDir(dir).filePath(QStringLiteral("editor-%1.png").arg(static_cast<int>(style))));
    }
    // A clock board, a tennis board and the nine-ball board do not share one layout.
    EXPECT_NE(sections[0], sections[1]);
    EXPECT_NE(sections[0], sections[2]);
}

TEST_F(EditScoreboardWindow, FlipWithColoursRecoloursTheScoreFields) {
    make();
    QLineEdit* away = child<QLineEdit>(field(BoardNumberField::AwayScore));
    QLineEdit* home = child<QLineEdit>(field(BoardNumberField::HomeScore));
    const QString awayBefore = away->styleSheet();
    const QString homeBefore = home->styleSheet();
    ASSERT_NE(awayBefore, homeBefore);
    widget->controller().flipTeamsScoresAndColors();
    widget->refresh();
    EXPECT_EQ(away->styleSheet(), homeBefore);
    EXPECT_EQ(home->styleSheet(), awayBefore);
}

// A number still being typed when Done is pressed (its field never lost the focus)
// is taken; one that is not a number keeps the editor open with the error.
TEST_F(EditScoreboardWindow, DoneTakesANumberStillBeingTyped) {
    storage.setHomeScore(3);
    make();
    QSignalSpy finished(widget.get(), &EditScoreboardWidget::finished);
    child<QLineEdit>(field(BoardNumberField::HomeScore))->setText("42");
    QTest::mouseClick(child<QPushButton>("done"), Qt::LeftButton);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(storage.homeScore(), 42);

    make();
    QSignalSpy again(widget.get(), &EditScoreboardWidget::finished);
    child<QLineEdit>(field(BoardNumberField::HomeScore))->setText("-1");
    QTest::mouseClick(child<QPushButton>("done"), Qt::LeftButton);
    EXPECT_EQ(again.count(), 0) << "the editor stays open";
    EXPECT_FALSE(child<QLabel>("error")->text().isEmpty());
    EXPECT_EQ(child<QLineEdit>(field(BoardNumberField::HomeScore))->text(), "42");
    EXPECT_EQ(storage.homeScore(), 42);
}

// The editor opens as wide as its widest section: picking a clock board shows its
// controls whole; a window made narrower scrolls sideways to reach them.
TEST_F(EditScoreboardWindow, EveryControlOfAPickedClockBoardIsWholeAndReachable) {
    const struct Case {
        const char* name;
        SBStyle style;
    } cases[] = {{"Logoboard", SBStyle::Logoboard}, {"Hockeyboard", SBStyle::Hockeyboard}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storage.setStyle(SBStyle::Flipboard);
        storage.setShowShotClock(true);
        storage.setShowGameClock(true);
        make();
        widget->adjustSize();  // as the host opens it
        widget->controller().selectStyle(VDUtils::styleName(c.style));
        widget->refresh();
        QCoreApplication::processEvents();
        auto* scroll = widget->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width()) << "no sideways scrolling at opening";
        controls_fit::expectAllReachable(scroll);
        controls_fit::expectNoTextCut(scroll->widget());
        const QDir dir(QDir::current().filePath(QStringLiteral("editors_pictures")));
        QDir().mkpath(dir.path());
        // The window at its opening width, with every section of the scrolled content.
        EXPECT_TRUE(scroll->widget()->grab().save(dir.filePath(QStringLiteral("editor-%1.png").arg(c.name))));

        widget->resize(300, widget->height());
        QCoreApplication::processEvents();
        controls_fit::expectAllReachable(scroll);
        controls_fit::expectNoTextCut(scroll->widget());
    }
}

// A number that does not read is refused as soon as its field is left (Tab,
// Shift+Tab), and the reason shows at once beside that field: the field goes
// back to its number, never without a word.
TEST_F(EditScoreboardWindow, ANumberThatDoesNotReadIsRefusedBesideItsFieldAsTheFieldIsLeft) {
    struct Case {
        const char* name;
        BoardNumberField field;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"home score, Tab", BoardNumberField::HomeScore, Qt::Key_Tab, Qt::NoModifier},
        {"away score, Shift+Tab", BoardNumberField::AwayScore, Qt::Key_Backtab, Qt::ShiftModifier},
        {"period, Tab", BoardNumberField::Period, Qt::Key_Tab, Qt::NoModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make();
        ASSERT_TRUE(WindowActivation::activate(widget.get()));
        QLineEdit* edit = child<QLineEdit>(field(c.field));
        ASSERT_TRUE(edit);
        const QString before = edit->text();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, "1x");
        QTest::keyClick(edit, c.key, c.modifiers);
        EXPECT_FALSE(edit->hasFocus()) << "the field was left";
        EXPECT_EQ(edit->text(), before);
        QLabel* note = child<QLabel>(field(c.field) + "Error");
        ASSERT_TRUE(note);
        EXPECT_EQ(note->text(), "Type a whole number from 0 to 9999.");
        EXPECT_TRUE(note->isVisible());
        // Beside the field: right under it, across the same column.
        const QRect at(edit->mapTo(widget.get(), QPoint(0, 0)), edit->size());
        const QRect shown(note->mapTo(widget.get(), QPoint(0, 0)), note->size());
        EXPECT_LE(std::abs(shown.top() - at.bottom()), at.height()) << "far from its field";
        EXPECT_TRUE(shown.left() <= at.right() && shown.right() >= at.left()) << "not under its field";

        // A number that reads clears it.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, "4");
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_EQ(edit->text(), "4");
        EXPECT_TRUE(note->text().isEmpty());
        EXPECT_FALSE(note->isVisible());
    }
}
