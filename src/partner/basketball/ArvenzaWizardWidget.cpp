/*
 * Draws the wizard controller's state as four stacked pages (sign-in, organisation and event,
 * schedule, teams) and hands each user action back to the controller. Each `changed` signal from
 * the controller runs `refresh`, which reads every shown value back from the controller and writes
 * a field or list only when its text differs. Lists are refilled with their signals blocked, so a
 * redraw never reports a selection back to the controller. The busy overlay and the floating
 * team-name list sit outside any layout and are placed by hand on resize and on refresh.
 */
#include "partner/basketball/ArvenzaWizardWidget.h"

#include "app/AppLook.h"
#include "app/HLButton.h"
#include "app/SBRgba.h"
#include "partner/basketball/ArvenzaWizardViewController.h"
#include "platform/EscapeButton.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using Wizard = ArvenzaWizardViewController;

namespace {
// Pages are added in this order in the constructor, so controller states 0 to 3 are also stack
// indices. State 4, the running game, reuses TeamsIndex through the `std::min` in `refresh`.
enum PageIndex : int { LoginIndex = 0, OrganizationIndex = 1, ScheduleIndex = 2, TeamsIndex = 3 };

// Plain-text format, so a heading is always shown as typed and never read as rich-text markup.
QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(17);
    label->setFont(font);
    return label;
}

// A field on a team's colour: white text, readable on every colour offered.
QString coloredFieldSheet(const QColor& color) {
    // `color.name()` gives `#rrggbb`, so QColor(200, 16, 46) yields "background: #c8102e". The
    // same sheet goes on a side's name field and its select button, so the two share one colour.
    return QStringLiteral("QLineEdit, QPushButton { background: %1; color: white; border: 1px solid rgba(255, 255, 255, 110);"
                          " border-radius: 5px; font-weight: bold; }")
        .arg(color.name());
}
}  // namespace

// The four pages must be added in PageIndex order. `buildLoginPage` reads the controller's user
// name and password, so the controller must be usable before the widget is built.
ArvenzaWizardWidget::ArvenzaWizardWidget(ArvenzaWizardViewController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName("arvenzaWizard");
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildLoginPage());
    m_pages->addWidget(buildOrganizationPage());
    m_pages->addWidget(buildSchedulePage());
    m_pages->addWidget(buildTeamsPage());
    layout->addWidget(m_pages, 1);

    auto* buttons = new QHBoxLayout;
    // These titles are only placeholders: `refresh` at the end of the constructor replaces them
    // with the controller's titles.
    m_previous = addButton("previousButton", tr("Back"));
    m_next = addButton("nextButton", tr("Close"));
    buttons->addWidget(m_previous);
    buttons->addStretch();
    buttons->addWidget(m_next);
    layout->addLayout(buttons);
    connect(m_previous, &QPushButton::clicked, this, [this] { m_controller.previousPage(); });
    connect(m_next, &QPushButton::clicked, this, [this] { m_controller.nextPage(); });

    // The busy overlay lies over the pages and the buttons while a request runs.
    m_working = new QLabel(this);
    // The overlay is a direct child of the widget and in no layout. `resizeEvent` sizes it to
    // cover the pages and the buttons.
    m_working->setTextFormat(Qt::PlainText);
    m_working->setObjectName("workingView");
    m_working->setAlignment(Qt::AlignCenter);
    m_working->setStyleSheet(QStringLiteral("QLabel#workingView { background: rgba(0, 0, 0, 190); color: white;"
                                            " font-size: 20px; font-weight: bold; }"));
    // A request that does not end keeps no one from the pages: it can be given up.
    auto* workingLayout = new QVBoxLayout(m_working);
    // With three parts of stretch above and two below, Cancel sits under the overlay's centred
    // text instead of on top of it.
    workingLayout->addStretch(3);
    auto* cancelWork = new QPushButton(tr("Cancel"), m_working);
    cancelWork->setObjectName("cancelWorkingButton");
    cancelWork->setAutoDefault(false);
    cancelWork->setMinimumWidth(140);
    workingLayout->addWidget(cancelWork, 0, Qt::AlignHCenter);
    workingLayout->addStretch(2);
    connect(cancelWork, &QPushButton::clicked, this, [this] { m_controller.cancelWork(); });
    // Hidden until `refresh` finds the controller working.
    m_working->hide();
    // Escape gives up a request under way, else goes back a page (the last one's
    // "Cancel"), else closes (the sign-in page's "Close").
    EscapeButton::attach(*this, [this, cancelWork] {
        if (m_controller.isWorking()) return cancelWork;
        return m_controller.previousButtonHidden() ? m_next : m_previous;
    });

    // Any controller change redraws the whole widget. The next line's minimum size leaves room for
    // the two-column organisation page and the team grid.
    connect(&m_controller, &ArvenzaWizardViewController::changed, this, &ArvenzaWizardWidget::refresh);
    setMinimumSize(560, 400);
    // Brings the newly built pages in line with the controller's current state.
    refresh();
}

// Eight preset colours in swatch order. Index i gives the swatch names "home<i>" and "away<i>".
std::vector<QColor> ArvenzaWizardWidget::teamColors() {
    return {QColor(0, 0, 255),   QColor(200, 16, 46), QColor(0, 122, 51),  QColor(102, 45, 145),
            QColor(230, 110, 0), QColor(0, 32, 91),   QColor(110, 110, 116), QColor(128, 0, 32)};
}

// The button is parented to the widget. A later `addWidget` on a page layout reparents it.
// Auto-default is off so that Return in a line edit is not turned into a click on this button.
QPushButton* ArvenzaWizardWidget::addButton(const QString& name, const QString& title) {
    auto* button = new QPushButton(title, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QWidget* ArvenzaWizardWidget::buildLoginPage() {
    auto* page = new QWidget;
    page->setObjectName("StartPage");
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    auto* title = heading(tr("StrovikStats Log In"), page);
    title->setObjectName("titleLabel");
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    // Both fields start from the controller's text, so a value kept by the controller reappears
    // when the widget is rebuilt.
    m_username = new QLineEdit(page);
    m_username->setObjectName("username");
    m_username->setPlaceholderText(tr("User name"));
    m_username->setText(m_controller.username());
    m_password = new QLineEdit(page);
    m_password->setObjectName("password");
    m_password->setPlaceholderText(tr("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setText(m_controller.password());
    auto* login = addButton("loginButton", tr("Log In"));
    auto* forgot = addButton("forgotPasswordButton", tr("Forgot Password?"));
    // Each control is centred and kept between 300 and 360 pixels wide, whatever the page width.
    for (QWidget* w : std::initializer_list<QWidget*>{m_username, m_password, login, forgot}) {
        w->setMaximumWidth(360);
        layout->addWidget(w, 0, Qt::AlignHCenter);
        w->setMinimumWidth(300);
    }
    layout->addStretch();
    // `textChanged` also fires on the `setText` calls in `refresh`. Those run only when the text
    // differs, so the value never bounces back and forth.
    connect(m_username, &QLineEdit::textChanged, this, [this](const QString& t) { m_controller.setUsername(t); });
    connect(m_password, &QLineEdit::textChanged, this, [this](const QString& t) { m_controller.setPassword(t); });
    // Return in the user name moves on to the password; in the password it only ends editing.
    connect(m_username, &QLineEdit::returnPressed, m_password, [this] { m_password->setFocus(); });
    connect(m_password, &QLineEdit::returnPressed, m_password, [this] { m_password->clearFocus(); });
    connect(login, &QPushButton::clicked, this, [this] { m_controller.loginAction(); });
    connect(forgot, &QPushButton::clicked, this, [this] { m_controller.forgotPasswordAction(); });
    return page;
}

QWidget* ArvenzaWizardWidget::buildOrganizationPage() {
    auto* page = new QWidget;
    page->setObjectName("OrganizationPage");
    auto* layout = new QGridLayout(page);
    layout->addWidget(heading(tr("Organization"), page), 0, 0);
    layout->addWidget(heading(tr("Event"), page), 0, 1);
    m_organizations = new QListWidget(page);
    m_organizations->setObjectName("organizationTableView");
    m_events = new QListWidget(page);
    m_events->setObjectName("eventTableView");
    layout->addWidget(m_organizations, 1, 0);
    layout->addWidget(m_events, 1, 1);
    auto* buttons = new QHBoxLayout;
    auto* reload = addButton("reloadTablesButton", tr("Reload"));
    auto* create = addButton("createGameButton", tr("New Game"));
    buttons->addWidget(reload);
    buttons->addStretch();
    buttons->addWidget(create);
    layout->addLayout(buttons, 2, 0, 1, 2);
    // A cleared list reports row -1. That row is ignored, so an emptied list never selects a row
    // in the controller.
    connect(m_organizations, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) m_controller.selectOrganization(row);
    });
    connect(m_events, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) m_controller.selectEvent(row);
    });
    connect(reload, &QPushButton::clicked, this, [this] { m_controller.reloadTables(); });
    connect(create, &QPushButton::clicked, this, [this] { m_controller.createNewGame(); });
    return page;
}

QWidget* ArvenzaWizardWidget::buildSchedulePage() {
    auto* page = new QWidget;
    page->setObjectName("SchedulePage");
    auto* layout = new QVBoxLayout(page);
    auto* title = heading(Wizard::scheduleTitle(), page);
    title->setObjectName("scheduleTitleLabel");
    layout->addWidget(title);
    m_schedule = new QTreeWidget(page);
    m_schedule->setObjectName("scheduleTableView");
    m_schedule->setRootIsDecorated(false);
    m_schedule->setStyleSheet(QStringLiteral("QTreeWidget::item { padding: 5px 2px; }"));
    m_schedule->setHeaderLabels({tr("#"), tr("Game"), tr("When"), tr("Score")});
    m_schedule->header()->setStretchLastSection(false);
    m_schedule->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_schedule->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(m_schedule, 1);
    auto* buttons = new QHBoxLayout;
    auto* reload = addButton("scheduleReloadButton", tr("Reload"));
    auto* create = addButton("scheduleCreateGameButton", tr("New Game"));
    auto* remove = addButton("deleteGameButton", tr("Delete Game"));
    buttons->addWidget(reload);
    buttons->addStretch();
    buttons->addWidget(remove);
    buttons->addWidget(create);
    layout->addLayout(buttons);
    // `item` is null when the tree is cleared. Otherwise the top-level index is the same row
    // number as in `scheduleRows`.
    connect(m_schedule, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) m_controller.selectGame(m_schedule->indexOfTopLevelItem(item));
    });
    connect(reload, &QPushButton::clicked, this, [this] { m_controller.reloadSchedule(); });
    connect(create, &QPushButton::clicked, this, [this] { m_controller.createNewGame(); });
    connect(remove, &QPushButton::clicked, this, [this] { m_controller.deleteGame(); });
    return page;
}

// Each side takes three grid rows: `row = side * 3`. Home uses row 0 for the name, row 1 for the
// colours and row 2 as an 18-pixel gap. Away uses rows 3 and 4. Row 6 takes the spare height, so
// both sides stay at the top.
QWidget* ArvenzaWizardWidget::buildTeamsPage() {
    auto* page = new QWidget;
    page->setObjectName("TeamColorsPage");
    m_teamsPage = page;
    auto* layout = new QGridLayout(page);
    layout->setColumnStretch(1, 1);
    const std::vector<QColor> colors = teamColors();
    for (int side = 0; side < 2; ++side) {
        const bool home = side == Wizard::Home;
        const int row = side * 3;
        const QString team = home ? QStringLiteral("team1") : QStringLiteral("team2");
        layout->addWidget(heading(home ? tr("HOME") : tr("AWAY"), page), row, 0);
        auto* name = new QLineEdit(page);
        name->setObjectName(team + "Textfield");
        name->setPlaceholderText(home ? tr("Enter HOME team") : tr("Enter AWAY team"));
        // The filter sees this field's mouse presses and focus-ins. See `eventFilter`.
        name->installEventFilter(this);
        m_names[size_t(side)] = name;
        layout->addWidget(name, row, 1);
        auto* select = addButton(home ? "selectTeam1Button" : "selectTeam2Button", QStringLiteral("\u25BE"));
        select->setFixedWidth(40);
        m_selects[size_t(side)] = select;
        layout->addWidget(select, row, 2);
        auto* scoreLabel = new QLabel(tr("Score"), page);
        m_scoreLabels[size_t(side)] = scoreLabel;
        layout->addWidget(scoreLabel, row, 3);
        auto* score = new QLineEdit(page);
        score->setObjectName(team + "ScoreTextfield");
        score->setFixedWidth(70);
        // Digits only: a letter typed for a digit ("1O") never reaches the board.
        score->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(Wizard::kMaxScoreDigits)), score));
        score->installEventFilter(this);
        m_scores[size_t(side)] = score;
        layout->addWidget(score, row, 4);

        auto* swatches = new QHBoxLayout;
        // Home swatches carry tag 1 and away swatches tag 2. The controller colours the away side
        // for any tag other than 1.
        const int colorTag = home ? Wizard::kHomeColorTag : Wizard::kHomeColorTag + 1;
        for (size_t i = 0; i < colors.size(); ++i) {
            auto* swatch = new HLButton(QString(), page);
            swatch->setObjectName(QStringLiteral("%1Color%2").arg(home ? "home" : "away").arg(i));
            swatch->setProperty("tag", colorTag);
            swatch->setNewBackgroundColor(colors[i]);
            swatch->setFixedSize(34, 28);
            swatch->setToolTip(colors[i].name());
            swatches->addWidget(swatch);
            connect(swatch, &QPushButton::clicked, this,
                    [this, swatch, colorTag] { m_controller.changeColor(colorTag, swatch->originalBackgroundColor()); });
        }
        auto* picker = addButton(home ? "colorPicker1Button" : "colorPicker2Button", tr("More Colors..."));
        picker->setProperty("tag", home ? 10 : 11);
        swatches->addWidget(picker);
        swatches->addStretch();
        layout->addLayout(swatches, row + 1, 1, 1, 4);
        if (home) layout->setRowMinimumHeight(row + 2, 18);

        const auto s = Wizard::Side(side);
        // `textEdited` fires only for user typing, not for `setText`. So `refresh` writing the
        // controller's name back does not call `setTeamName` again.
        connect(name, &QLineEdit::textEdited, this, [this, s](const QString& t) { m_controller.setTeamName(s, t); });
        connect(name, &QLineEdit::returnPressed, name, [name] { name->clearFocus(); });
        connect(score, &QLineEdit::textEdited, this, [this, s](const QString& t) { m_controller.setScore(s, t); });
        connect(select, &QPushButton::clicked, this, [this, home] {
            m_controller.teamPicker(home ? Wizard::kHomeSelectTag : Wizard::kAwaySelectTag);
        });
        connect(picker, &QPushButton::clicked, this, [this] { m_controller.colorPicker(); });
    }
    layout->setRowStretch(6, 1);

    // The list is a child of the teams page but not in its grid. `placeTeamList` floats it under
    // whichever side's name field opened it.
    m_teamList = new QListWidget(page);
    m_teamList->setObjectName("teamNamesTableView");
    m_teamList->hide();
    // The clicked row indexes the controller's `teamNames`, whose last entry is "Add Team...".
    connect(m_teamList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { m_controller.pickTeamName(m_teamList->row(item)); });
    return page;
}

bool ArvenzaWizardWidget::eventFilter(QObject* watched, QEvent* event) {
    // A name picked from the list does not take the keyboard: a click opens the list.
    if (event->type() == QEvent::MouseButtonPress) {
        // Returning true swallows the press, so the field gets no focus or cursor. The controller
        // opens the name list instead when the name came from the list.
        for (int side = 0; side < 2; ++side)
            if (watched == m_names[size_t(side)] && !m_controller.nameFieldShouldBeginEditing(Wizard::Side(side)))
                return true;
    }
    // A team name or score being edited is selected whole, to be typed over.
    if (event->type() == QEvent::FocusIn) {
        // Selecting at once could be undone by the field's own focus-in and click handling. The
        // queued call runs after them, so the whole text stays selected and the next key replaces
        // it.
        for (int side = 0; side < 2; ++side)
            for (QLineEdit* field : {m_names[size_t(side)], m_scores[size_t(side)]})
                if (watched == field) QMetaObject::invokeMethod(field, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    // Every other event, and every press that is not refused, continues to the watched field as
    // usual.
    return QWidget::eventFilter(watched, event);
}

void ArvenzaWizardWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The overlay is kept the size of the whole widget. The team list is re-placed because the
    // page's height limits it.
    m_working->setGeometry(rect());
    placeTeamList();
}

// The list opens under the name field of the side the controller says it belongs to. It spans from
// that field's left edge to the right edge of the same side's score field, and is never narrower
// than 200 pixels. Coordinates are the page's, as the fields and the list are all children of it.
void ArvenzaWizardWidget::placeTeamList() {
    const int side = m_controller.teamListSide();
    QLineEdit* name = m_names[size_t(side)];
    const QRect field = name->geometry();
    const int width = m_scores[size_t(side)]->geometry().right() - field.left();
    const int top = field.bottom() + 2;
    // As tall as its rows, within the page.
    const int rows = std::max(1, m_teamList->count());
    // For example, five rows with a row hint of 20 and a frame of 1 give 5 × 24 + 2 + 4 = 126. On
    // a 400-pixel page with the list's top at 40, that is `min(126, 356)` = 126. The `max(60, …)`
    // keeps the list usable even on a very short page.
    const int wanted = rows * std::max(24, m_teamList->sizeHintForRow(0)) + 2 * m_teamList->frameWidth() + 4;
    const int height = std::max(60, std::min(wanted, m_teamsPage->height() - top - 4));
    m_teamList->setGeometry(field.left(), top, std::max(width, 200), height);
}

void ArvenzaWizardWidget::refresh() {
    // The whole widget follows the controller's `showControls`.
    setVisible(m_controller.controlsVisible());
    const int state = m_controller.currentPage();
    m_pages->setCurrentIndex(std::min(state, int(TeamsIndex)));
    m_next->setText(m_controller.nextButtonTitle());
    m_next->setEnabled(m_controller.nextButtonEnabled());
    m_previous->setText(m_controller.previousButtonTitle());
    m_previous->setVisible(!m_controller.previousButtonHidden());
    m_working->setText(m_controller.workingText());
    m_working->setVisible(m_controller.isWorking());
    // Raised so the overlay stays above the pages and the floating team list shown later.
    if (m_controller.isWorking()) m_working->raise();
    // While a request runs the pages take no input.
    m_pages->setEnabled(!m_controller.isWorking());
    // Only differing text is written back, so typing in the field never has its cursor reset by
    // its own echo.
    if (m_username->text() != m_controller.username()) m_username->setText(m_controller.username());
    if (m_password->text() != m_controller.password()) m_password->setText(m_controller.password());
    refreshTables();
    refreshTeams();
}

void ArvenzaWizardWidget::refreshTables() {
    // Signals are blocked, so neither the refill nor `setCurrentRow` calls `selectOrganization` or
    // `selectEvent` back. A row of -1 clears the current row. The list is refilled only when its
    // texts differ from the controller's names.
    const auto fill = [](QListWidget* list, const QStringList& rows, int selected) {
        const QSignalBlocker blocker(list);
        QStringList shown;
        for (int i = 0; i < list->count(); ++i) shown.append(list->item(i)->text());
        if (shown != rows) {
            list->clear();
            list->addItems(rows);
        }
        list->setCurrentRow(selected);
    };
    QStringList organizations, events;
    for (const auto& o : m_controller.organizations()) organizations.append(o.name);
    for (const auto& e : m_controller.events()) events.append(e.name);
    fill(m_organizations, organizations, m_controller.selectedOrganizationRow());
    fill(m_events, events, m_controller.selectedEventRow());

    // Schedule rows are compared by number, name and score, and the tree is rebuilt only when the
    // count or one of those differs.
    const QSignalBlocker blocker(m_schedule);
    const auto rows = m_controller.scheduleRows();
    bool same = m_schedule->topLevelItemCount() == int(rows.size());
    for (int i = 0; same && i < int(rows.size()); ++i) {
        const QTreeWidgetItem* item = m_schedule->topLevelItem(i);
        same = item->text(0) == rows[size_t(i)].gameNumber && item->text(1) == rows[size_t(i)].gameName &&
               item->text(3) == rows[size_t(i)].score;
    }
    if (!same) {
        m_schedule->clear();
        for (const auto& row : rows) {
            auto* item = new QTreeWidgetItem({row.gameNumber, row.gameName, row.when, row.score});
            // A game with a score is over: greyed, it cannot be started.
            if (row.scored)
                for (int c = 0; c < 4; ++c) item->setForeground(c, QColor(AppLook::kSecondaryText));
            m_schedule->addTopLevelItem(item);
        }
    }
    const int selected = m_controller.selectedGameRow();
    // A selected row of -1 leaves no current item. The blocker keeps this from reaching
    // `selectGame`.
    m_schedule->setCurrentItem(selected >= 0 ? m_schedule->topLevelItem(selected) : nullptr);
}

void ArvenzaWizardWidget::refreshTeams() {
    for (int side = 0; side < 2; ++side) {
        const auto s = Wizard::Side(side);
        QLineEdit* name = m_names[size_t(side)];
        if (name->text() != m_controller.teamName(s)) name->setText(m_controller.teamName(s));
        // A name picked from the list is read-only. Only a typed name (such as "Add Team..."
        // turned into "New Team") can be edited.
        name->setReadOnly(!m_controller.nameIsTyped(s));
        const QString sheet = coloredFieldSheet(m_controller.teamColor(s));
        name->setStyleSheet(sheet);
        m_selects[size_t(side)]->setStyleSheet(sheet);
        QLineEdit* score = m_scores[size_t(side)];
        if (score->text() != m_controller.score(s)) score->setText(m_controller.score(s));
        // Score fields and their labels appear only for a running game (state 4).
        score->setVisible(m_controller.scoresVisible());
        m_scoreLabels[size_t(side)]->setVisible(m_controller.scoresVisible());
    }
    // The list takes a slightly lighter shade of the colour of the side it opens for, so it reads
    // as part of that team's field.
    const QColor listColor =
        SBRgba::fromQColor(m_controller.teamColor(m_controller.teamListSide())).slightlyLighterColor().toQColor();
    m_teamList->setStyleSheet(
        QStringLiteral("QListWidget#teamNamesTableView { background: %1; color: white; border-radius: 10px;"
                       " font-family: 'Helvetica Neue', Helvetica, Arial; font-weight: bold; font-size: 16px;"
                       " padding: 4px 8px; }"
                       "QListWidget#teamNamesTableView::item { padding: 2px; padding-left: 10px; }"
                       "QListWidget#teamNamesTableView::item:selected { background: #64b0ff; }")
            .arg(listColor.name()));
    QStringList listed;
    for (int i = 0; i < m_teamList->count(); ++i) listed.append(m_teamList->item(i)->text());
    // Rebuilt only when the controller's names change, so an open list is not refilled on every
    // refresh.
    if (listed != m_controller.teamNames()) {
        m_teamList->clear();
        m_teamList->addItems(m_controller.teamNames());
    }
    if (m_controller.teamListHidden()) {
        m_teamList->hide();
    } else {
        // Any earlier pick is unhighlighted each time the list is shown. It is re-placed each
        // time, since the side it belongs to may have changed since it was last open.
        m_teamList->clearSelection();
        placeTeamList();
        m_teamList->show();
        m_teamList->raise();
    }
}
