// The partner basketball wizard's widget: each page drawn to a picture (in
// partner_wizard_pages/ of the build folder, to be looked at) in the app's
// look, and clicks and typing reaching the controller.
#include "ArvenzaWizardWorld.h"
#include "app/AppLook.h"
#include "app/HLButton.h"
#include "partner/basketball/ArvenzaWizardWidget.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Fixture that puts a fresh wizard widget on top of the world's controller for each test. It
// applies the app's palette and style sheet for the test's lifetime, so the sizes and pictures
// match the app, and then puts them back.
class ArvenzaWizardWidgetTest : public ArvenzaWizardWorld {
protected:
    // The old palette and sheet are saved in the initializer list, before anything replaces them.
    // The widget is built after the app's look is set, so it takes that style when it is created.
    // The 720x460 size fixes the size of every saved picture.
    ArvenzaWizardWidgetTest() : savedPalette(QApplication::palette()), savedSheet(qApp->styleSheet()) {
        QApplication::setPalette(AppLook::palette());
        qApp->setStyleSheet(AppLook::styleSheet());
        widget = std::make_unique<ArvenzaWizardWidget>(wizard);
        widget->resize(720, 460);
    }
    // The widget is destroyed first, while the app's sheet is still set. The sheet and then the
    // palette are restored in reverse order, so the next test starts with the old global look.
    ~ArvenzaWizardWidgetTest() override {
        widget.reset();
        qApp->setStyleSheet(savedSheet);
        QApplication::setPalette(savedPalette);
    }

    // Looks up a child by object name at any depth below the widget. A missing name records a
    // non-fatal failure that names it and returns null, so callers must ASSERT before
    // dereferencing when later steps depend on the child.
    template <typename T>
    T* find(const char* name) const {
        T* child = widget->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // The first QStackedWidget under the widget is taken as the page stack, and the shown page's
    // object name (such as "StartPage") tells which wizard state is on screen.
    QString currentPageName() const { return widget->findChild<QStackedWidget*>()->currentWidget()->objectName(); }

    // Posted events run first, so the controller's pending text and layout changes are drawn
    // before the grab. The folder path is relative to the working directory, and mkpath also
    // succeeds when the folder already exists.
    QImage save(const char* name) {
        QCoreApplication::processEvents();
        const QImage image = widget->grab().toImage();
        EXPECT_FALSE(image.isNull()) << name;
        QDir().mkpath(QStringLiteral("partner_wizard_pages"));
        image.save(QStringLiteral("partner_wizard_pages/%1.png").arg(QString::fromLatin1(name)));
        return image;
    }

    QPalette savedPalette;
    QString savedSheet;
    std::unique_ptr<ArvenzaWizardWidget> widget;
};

}  // namespace

// Walks the wizard page by page through the controller and checks that the widget follows. The
// numbered picture names sort in the order the pages are visited.
TEST_F(ArvenzaWizardWidgetTest, EachPageRendersToAPicture) {
    wizard.showControls(true);
    find<QLineEdit>("username")->setText("ann@example.com");
    EXPECT_EQ(currentPageName(), "StartPage");
    EXPECT_FALSE(find<QPushButton>("previousButton")->isVisible());
    save("1_sign_in");

    wizard.loginAction();
    // advance(0) runs only the steps due now, so the busy view is seen before any login reply is
    // handled.
    scheduler.advance(0);
    EXPECT_TRUE(find<QLabel>("workingView")->isVisible());
    EXPECT_EQ(find<QLabel>("workingView")->text(), "Logging in...");
    save("2_busy");
    // Waits until the organisation page shows and no request runs. The single organisation in
    // kOrganizations gives row 0, and kEvents gives the two events.
    ASSERT_TRUE(waitUntil([&] { return wizard.currentPage() == Wizard::OrganizationState && !wizard.isWorking(); }));
    wizard.selectEvent(0);
    EXPECT_EQ(currentPageName(), "OrganizationPage");
    EXPECT_EQ(find<QListWidget>("eventTableView")->count(), 2);
    EXPECT_EQ(find<QListWidget>("organizationTableView")->currentRow(), 0);
    save("3_organisation_and_event");

    wizard.nextPage();
    ASSERT_TRUE(settle());
    wizard.selectGame(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(currentPageName(), "SchedulePage");
    // The three games in kSchedule give three top-level rows.
    EXPECT_EQ(find<QTreeWidget>("scheduleTableView")->topLevelItemCount(), 3);
    save("4_schedule");

    wizard.nextPage();
    EXPECT_EQ(currentPageName(), "TeamColorsPage");
    // The lower-case "hawks" is the home name of game 5, which selectGame(0) picked.
    EXPECT_EQ(find<QLineEdit>("team1Textfield")->text(), "hawks");
    EXPECT_FALSE(find<QLineEdit>("team1ScoreTextfield")->isVisible());
    // Before a broadcast the next button starts it, and the score fields stay hidden.
    EXPECT_EQ(find<QPushButton>("nextButton")->text(), "START");
    save("5_teams");

    wizard.teamPicker(Wizard::kAwaySelectTag);
    EXPECT_TRUE(find<QListWidget>("teamNamesTableView")->isVisible());
    save("6_team_names_list");
    // The list is hidden again so the next picture shows the running game's fields rather than the
    // list.
    wizard.setTeamsTableHidden(true);

    // editGame turns the same page into editing a running game: the score fields show, and the
    // buttons become Update and Cancel.
    wizard.editGame();
    EXPECT_TRUE(find<QLineEdit>("team1ScoreTextfield")->isVisible());
    EXPECT_EQ(find<QPushButton>("nextButton")->text(), "Update");
    EXPECT_EQ(find<QPushButton>("previousButton")->text(), "Cancel");
    save("7_running_game");
}

// Real key and mouse events reach the widget through QTest. The widget is shown because clicks and
// isVisible need a shown window.
TEST_F(ArvenzaWizardWidgetTest, ClicksAndTypingReachTheWizard) {
    wizard.showControls(true);
    widget->show();
    QLineEdit* user = find<QLineEdit>("username");
    QTest::keyClicks(user, "bob@example.com");
    EXPECT_EQ(wizard.username(), "bob@example.com");
    // On the sign-in page the next button reads Close, so the click ends the wizard with no
    // broadcast, and the owner records "closed".
    QTest::mouseClick(find<QPushButton>("nextButton"), Qt::LeftButton);
    EXPECT_EQ(owner.heard, std::vector<std::string>{"closed"});

    reachTeams();
    QLineEdit* away = find<QLineEdit>("team2Textfield");
    EXPECT_TRUE(away->isReadOnly()) << "the name comes from the list";
    QTest::mouseClick(away, Qt::LeftButton);
    QListWidget* list = find<QListWidget>("teamNamesTableView");
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(wizard.teamListSide(), Wizard::Away);
    EXPECT_GE(list->geometry().top(), away->geometry().bottom()) << "the list opens below the field";
    // The last row is the "Add Team..." entry. Clicking the centre of its rectangle in the
    // viewport picks it.
    QListWidgetItem* addTeam = list->item(list->count() - 1);
    ASSERT_EQ(addTeam->text(), "Add Team...");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(addTeam).center());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(away->text(), "New Team");
    EXPECT_FALSE(away->isReadOnly());
    // The placeholder is selected first so the typed text replaces it instead of being appended to
    // it.
    away->selectAll();
    QTest::keyClicks(away, "Tigers");
    EXPECT_EQ(wizard.teamName(Wizard::Away), "Tigers");

    // The button names carry an index into teamColors(), so "homeColor2" sets teamColors()[2].
    auto* homeColor = find<HLButton>("homeColor2");
    auto* awayColor = find<HLButton>("awayColor4");
    QTest::mouseClick(homeColor, Qt::LeftButton);
    QTest::mouseClick(awayColor, Qt::LeftButton);
    EXPECT_EQ(wizard.teamColor(Wizard::Home), ArvenzaWizardWidget::teamColors()[2]);
    EXPECT_EQ(wizard.teamColor(Wizard::Away), ArvenzaWizardWidget::teamColors()[4]);
    QTest::mouseClick(find<QPushButton>("colorPicker1Button"), Qt::LeftButton);
    EXPECT_EQ(lastToastText(), "Color Picker not implemented yet");
    save("8_teams_after_changes");
}

// The busy overlay covers the pages and Close; its Cancel gives up a request
// that does not end.
TEST_F(ArvenzaWizardWidgetTest, TheBusyOverlayOffersCancel) {
    // Replaces the fixture's login reply with one under which, as the test's comment says, the
    // request does not end. The wizard therefore stays busy until Cancel.
    fake.reply("POST /auth/login", {200, {}, {}, true});
    wizard.showControls(true);
    widget->show();
    QTest::keyClicks(find<QLineEdit>("username"), "ann@example.com");
    QTest::keyClicks(find<QLineEdit>("password"), "pw");
    QTest::mouseClick(find<QPushButton>("loginButton"), Qt::LeftButton);
    // Waits for exactly one request at the fake service while the wizard reports working, so
    // Cancel is pressed mid-request.
    ASSERT_TRUE(waitUntil([&] { return wizard.isWorking() && fake.requestCount() == 1; }));
    QPushButton* cancel = find<QPushButton>("cancelWorkingButton");
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_TRUE(find<QLabel>("workingView")->isVisible());
    save("busy-with-cancel");
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(wizard.isWorking());
    EXPECT_FALSE(find<QLabel>("workingView")->isVisible());
    EXPECT_TRUE(find<QPushButton>("nextButton")->isEnabled()) << "Close can be pressed again";
    // Giving up is not treated as an error: no toast is shown.
    EXPECT_TRUE(alerts.toasts().empty());
}

// A running game's score fields take digits only: a letter typed for a digit
// ("1O") never reaches the wizard, so no update zeroes the board.
TEST_F(ArvenzaWizardWidgetTest, TheScoreFieldsTakeDigitsOnly) {
    // startBroadcast leaves the wizard closed by a created broadcast. editGame brings back the
    // teams page with its score fields.
    startBroadcast();
    wizard.editGame();
    widget->show();
    QLineEdit* home = find<QLineEdit>("team1ScoreTextfield");
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->isVisible());
    home->selectAll();
    // The field refuses the "O", so only "1" is accepted and passed on to the wizard.
    QTest::keyClicks(home, "1O");
    EXPECT_EQ(home->text(), "1");
    EXPECT_EQ(wizard.score(Wizard::Home), "1");
    // The "-" is refused and "23" is appended to give "123".
    QTest::keyClicks(home, "-23");
    EXPECT_EQ(wizard.score(Wizard::Home), "123") << "no sign, at most three digits";
}

// Escape on each page does what the page's way out does: on the sign-in page
// its "Close", on a later page Back, while a request runs its Cancel.
TEST_F(ArvenzaWizardWidgetTest, EscapeIsThePagesWayOut) {
    widget->show();
    // Focus is put on the named field so the key lands there. Events are then processed so the
    // wizard's queued reaction happens before the checks.
    const auto escapeIn = [&](const char* name) {
        QWidget* field = find<QWidget>(name);
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(field, Qt::Key_Escape);
        QCoreApplication::processEvents();
    };
    reachSchedule();
    escapeIn("scheduleTableView");
    EXPECT_EQ(wizard.currentPage(), Wizard::OrganizationState) << "Back";
    escapeIn("eventTableView");
    EXPECT_EQ(wizard.currentPage(), Wizard::SignInState) << "Back";
    // Going Back never closes the wizard, so the owner has heard nothing.
    EXPECT_TRUE(owner.heard.empty());

    wizard.loginAction();
    scheduler.advance(0);
    ASSERT_TRUE(wizard.isWorking());
    // The pages take no input meanwhile: the keyboard is on the wizard itself.
    QTest::keyClick(widget.get(), Qt::Key_Escape);
    EXPECT_FALSE(wizard.isWorking()) << "the request is given up, as its Cancel does";
    EXPECT_TRUE(owner.heard.empty());

    // After the cancelled login the wizard is still on sign-in, where the way out is Close.
    ASSERT_EQ(wizard.currentPage(), Wizard::SignInState);
    ASSERT_EQ(find<QPushButton>("nextButton")->text(), "Close");
    escapeIn("username");
    EXPECT_EQ(owner.heard, std::vector<std::string>{"closed"});
}
