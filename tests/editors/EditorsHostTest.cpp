/*
 * Drives the editors host with a recording client in place of the camera screen. openEditor makes
 * one board editor window, and its rows open sub-editors that are children of it. Done, Escape or
 * the window manager's close decide what reaches storage and which client call is recorded;
 * nothing typed is stored before Done. A closed editor is deleted later, so the tests send
 * deferred deletes before they check that the host's editor is gone. Style thumbnails come from
 * real sample boards but must leave the user's values and first-run flags alone, and the editor's
 * size is kept between openings, within the screen.
 */
#include "EditScoreboardTestSupport.h"
#include "RecordingEditorClient.h"
#include "app/AppLookScope.h"
#include "app/TQAlert.h"
#include "editors/EditScoreboardWidget.h"
#include "editors/EditorsHost.h"
#include "scoreboard/BoardStyleTable.h"
#include "support/RecordingAlertPresenter.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {
using recording_editor_client::RecordingClient;

struct EditorsHostWorld : ::testing::Test, EditScoreboardWorld {
    RecordingClient client;
    EditorsHost host{EditorsHost::Dependencies{storage, settings, center, images, scheduler, {}}};

    // Looks up a widget by object name in the current editor; when the editor or the widget is
    // missing it records a failure and returns null.
    template <class T>
    T* child(const QString& name) {
        T* found = host.editor() ? host.editor()->findChild<T*>(name) : nullptr;
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Number fields are named numberN after their BoardNumberField value, and their step buttons
    // add Up to that name.
    static QString field(BoardNumberField f) { return QStringLiteral("number%1").arg(static_cast<int>(f)); }
    static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};
}  // namespace

TEST_F(EditorsHostWorld, DoneStoresTheChangedScoreAndTellsTheScreen) {
    storage.setHomeScore(4);
    host.openEditor(QRectF(10, 10, 200, 60), false, client);
    ASSERT_NE(host.editor(), nullptr);
    EXPECT_TRUE(host.editor()->isVisible());
    EXPECT_TRUE(host.editor()->isWindow());

    QTest::mouseClick(child<QPushButton>(field(BoardNumberField::HomeScore) + "Up"), Qt::LeftButton);
    EXPECT_EQ(storage.homeScore(), 4);  // nothing stored before Done
    QTest::mouseClick(child<QPushButton>("done"), Qt::LeftButton);

    // Done stores 5, one more than the 4 set above, and the client records a single done call.
    EXPECT_EQ(storage.homeScore(), 5);
    EXPECT_EQ(client.calls, (QStringList{"done(0,1)"}));
    // The editor is deleted later, so host.editor() reads null only after the deferred deletes are
    // sent.
    runDeferredDeletes();
    EXPECT_EQ(host.editor(), nullptr);
}

TEST_F(EditorsHostWorld, OpeningTwiceKeepsOneWindowAndCancelStoresNothing) {
    host.openEditor(QRectF(), false, client);
    EditScoreboardWidget* first = host.editor();
    // A second open while the editor is showing gives back the same window instead of making
    // another.
    host.openEditor(QRectF(), false, client);
    EXPECT_EQ(host.editor(), first);

    QTest::mouseClick(child<QPushButton>(field(BoardNumberField::AwayScore) + "Up"), Qt::LeftButton);
    // Escape cancels: the raised away score is dropped and the client records only cancel.
    QTest::keyClick(host.editor(), Qt::Key_Escape);
    EXPECT_EQ(storage.awayScore(), 0);
    EXPECT_EQ(client.calls, (QStringList{"cancel"}));
}

TEST_F(EditorsHostWorld, AnEditorTheScreenClosedIsNoneAndCanBeOpenedAgain) {
    host.openEditor(QRectF(), false, client);
    host.closeEditor();
    runDeferredDeletes();
    EXPECT_EQ(host.editor(), nullptr);
    host.closeEditor();  // nothing left to close
    // After a close the host can open again, here with the other value of the second argument.
    host.openEditor(QRectF(), true, client);
    EXPECT_NE(host.editor(), nullptr);
}

// Each row that leads to another editor opens it over the board editor, which stays open.
TEST_F(EditorsHostWorld, EachEditorRowOpensItsEditor) {
    host.openEditor(QRectF(), false, client);
    for (BoardSubEditor which : {BoardSubEditor::StylePicker, BoardSubEditor::Position, BoardSubEditor::Attributes,
                                 BoardSubEditor::BrandingOne, BoardSubEditor::BrandingTwo}) {
        SCOPED_TRACE(static_cast<int>(which));
        // The style picker's row is named style, and the other rows are subEditorN after their
        // enum value.
        const QString name = which == BoardSubEditor::StylePicker
                                 ? QStringLiteral("style")
                                 : QStringLiteral("subEditor%1").arg(static_cast<int>(which));
        QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton);
        ASSERT_NE(host.subEditor(), nullptr);
        EXPECT_TRUE(host.subEditor()->isVisible());
        EXPECT_EQ(host.subEditor()->parentWidget(), host.editor()) << "it goes with the board editor";
    }
    EXPECT_TRUE(client.calls.isEmpty()) << "the editor stays open";
}

// The style picker's samples are real boards, and making a board may store its
// style's first-run values: none of that may reach the user's board.
TEST_F(EditorsHostWorld, StyleSamplesLeaveTheUsersBoardAsItIs) {
    storage.setGameType("Final");
    storage.setHomeTeam("TIGERS");
    storage.setHomeScore(12);
    // Each style's thumbnail is drawn from a sample board; afterwards the stored game type, team
    // and score must still be those set above, and the style must still be Flipboard.
    for (const BoardStyleInfo& row : boardStyleTable()) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(host.styleThumbnail(row.style).isNull());
    }
    EXPECT_EQ(storage.gameType(), "Final");
    EXPECT_EQ(storage.homeTeam(), "TIGERS");
    EXPECT_EQ(storage.homeScore(), 12);
    EXPECT_EQ(storage.style(), SBStyle::Flipboard);
    // Keys like these would mark a style's first-run values as written; none may appear in the
    // user's board defaults.
    for (const char* flag : {"BaseboardIIValuesSetKey", "SoccerboardValuesSetKey", "LongboardIIValuesSetKey"})
        EXPECT_FALSE(boardDefaults.objectForKey(QString::fromLatin1(flag)).isValid()) << flag;
}

// The editor and each of its sub-editors open in the program's dark look, big
// enough for their content, and come back at the size the user gave them.
TEST_F(EditorsHostWorld, TheEditorAndItsSubEditorsOpenInTheDarkLookAtTheirRememberedSize) {
    // The look scope is held for the whole test, so every grab below is taken in the program's
    // look.
    AppLookScope look;
    host.openEditor(QRectF(), false, client);
    QWidget* editor = host.editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_GE(editor->height(), editor->minimumSizeHint().height());
    // More than 70% of the editor's grabbed pixels must be dark; each sub-editor below needs more
    // than 60%.
    EXPECT_GT(AppLookScope::darkShare(AppLookScope::grab(*editor, QStringLiteral("look-editor"))), 0.7);
    for (BoardSubEditor which : {BoardSubEditor::StylePicker, BoardSubEditor::Position, BoardSubEditor::Attributes,
                                 BoardSubEditor::BrandingOne}) {
        SCOPED_TRACE(static_cast<int>(which));
        const QString name = which == BoardSubEditor::StylePicker
                                 ? QStringLiteral("style")
                                 : QStringLiteral("subEditor%1").arg(static_cast<int>(which));
        QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton);
        QWidget* sub = host.subEditor();
        ASSERT_NE(sub, nullptr);
        QCoreApplication::processEvents();
        const QImage image = AppLookScope::grab(*sub, QStringLiteral("look-subeditor-%1").arg(static_cast<int>(which)));
        EXPECT_GT(AppLookScope::darkShare(image), 0.6) << "not Qt's default light look";
        EXPECT_GE(sub->height(), sub->minimumSizeHint().height());
        EXPECT_GE(sub->width(), sub->minimumSizeHint().width());
    }
    // The size set before Done is the one the next opening uses, cut to the screen's available
    // area; on a screen shorter than 700, the height is the available height.
    editor->resize(480, 700);
    QTest::mouseClick(child<QPushButton>("done"), Qt::LeftButton);
    runDeferredDeletes();
    host.openEditor(QRectF(), false, client);
    ASSERT_NE(host.editor(), nullptr);
    const QSize room = host.editor()->screen()->availableGeometry().size();
    EXPECT_EQ(host.editor()->size(), QSize(480, 700).boundedTo(room)) << "kept inside the screen";
}

// The window manager's close (the close button, Alt+F4) is Done: what was typed is
// kept. A number that does not read keeps the window open with the reason, as Done does.
TEST_F(EditorsHostWorld, ClosingTheWindowStoresAsDoneAndAnUnreadableNumberKeepsItOpen) {
    storage.setHomeScore(4);
    host.openEditor(QRectF(10, 10, 200, 60), false, client);
    ASSERT_NE(host.editor(), nullptr);
    auto* home = child<QLineEdit>(field(BoardNumberField::HomeScore));
    ASSERT_NE(home, nullptr);
    home->setText("abc");
    // Closing through the window handle acts like the window manager's close button.
    host.editor()->windowHandle()->close();
    runDeferredDeletes();
    // The unreadable home score makes the close fail as Done would: the window stays, the error
    // label gives the reason, the client gets no call and storage keeps 4.
    ASSERT_NE(host.editor(), nullptr) << "kept open";
    EXPECT_TRUE(host.editor()->isVisible());
    EXPECT_FALSE(child<QLabel>("error")->text().isEmpty());
    EXPECT_TRUE(client.calls.isEmpty());
    EXPECT_EQ(storage.homeScore(), 4);

    home->setText("7");
    // Once the text reads as 7, the same close stores it and reports done, and the deferred
    // deletes then remove the editor.
    host.editor()->windowHandle()->close();
    EXPECT_EQ(storage.homeScore(), 7);
    EXPECT_EQ(client.calls, (QStringList{"done(0,1)"}));
    runDeferredDeletes();
    EXPECT_EQ(host.editor(), nullptr);
}
