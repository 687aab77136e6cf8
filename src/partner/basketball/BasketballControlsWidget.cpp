/*
 * Builds the basketball controls' column. A translucent widget puts a panel at its top-right
 * corner, and the panel holds groups of buttons, each calling one controller action. m_groups
 * fixes the groups' order. refresh() runs on every stateChanged: it restyles and hides groups from
 * the controller's state and then calls flow(). flow() keeps the shown groups in one column when
 * they fit the height from flowInto(), or splits them into two. The mask follows the panel, so
 * taps elsewhere reach the picture below, and paintEvent draws only the panel's rounded backdrop.
 */
#include "partner/basketball/BasketballControlsWidget.h"

#include "app/SBColors.h"
#include "partner/basketball/BasketballStatusWidget.h"
#include "partner/basketball/BasketballViewController.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kButtonHeight = 38;  // the column stays above the board in a 720-line window
constexpr int kPanelMargin = 10;
constexpr int kSpacing = 6;
constexpr int kColumnGap = 10;
const QColor kPanelColor(20, 24, 32, 200);
const QColor kButtonColor(60, 66, 78);
const QColor kNotLiveColor(196, 120, 20);  // a game runs but its stream is not up

// The background is written as #AARRGGBB, so a translucent colour keeps its alpha; the pressed
// colour is fixed.
QString buttonStyle(const QColor& background) {
    return QStringLiteral("QPushButton { background: %1; color: white; border: 1px solid #8a93a6; border-radius: 6px;"
                          " font-size: 17px; font-weight: bold; padding: 2px 6px; }"
                          "QPushButton:pressed { background: #2b6cb0; }")
        .arg(background.name(QColor::HexArgb));
}

QString labelStyle(const QColor& background) {
    // White or black text, whichever reads better on the team's colour.
    const QColor text = background.lightnessF() > 0.6 ? Qt::black : Qt::white;
    return QStringLiteral("QLabel { background: %1; color: %2; border-radius: 6px; font-size: 18px; font-weight: bold;"
                          " padding: 4px; }")
        .arg(background.name(QColor::HexArgb), text.name());
}
}  // namespace

BasketballControlsWidget::BasketballControlsWidget(BasketballViewController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("BasketballControls"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The camera screen gives its whole area to the controls: the buttons keep
    // to a column at the right edge and the rest of the picture stays visible
    // and takes its own taps (the mask).
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("controlsPanel"));
    m_panel->installEventFilter(this);
    // The left stretch pushes the panel to the right edge, and the stretch below it keeps the
    // panel at the top.
    auto* edge = new QHBoxLayout(this);
    edge->setContentsMargins(0, 0, 0, 0);
    edge->addStretch(1);
    auto* top = new QVBoxLayout();
    top->addWidget(m_panel);
    top->addStretch(1);
    edge->addLayout(top);
    auto* columns = new QHBoxLayout(m_panel);
    columns->setContentsMargins(kPanelMargin, kPanelMargin, kPanelMargin, kPanelMargin);
    columns->setSpacing(kColumnGap);
    m_firstColumn = new QVBoxLayout();
    m_secondColumn = new QVBoxLayout();
    for (QVBoxLayout* column : {m_firstColumn, m_secondColumn}) {
        column->setSpacing(kSpacing);
        columns->addLayout(column);
        columns->setAlignment(column, Qt::AlignTop);  // the shorter column keeps to the top
    }

    m_status = new BasketballStatusWidget(m_controller, this);
    // The order of m_groups is the top-to-bottom order that flow() keeps in both columns.
    m_groups.push_back(m_status);
    m_groups.push_back(teamRows(true));
    m_groups.push_back(teamRows(false));

    m_periodRow = new QWidget(this);
    auto* periods = new QHBoxLayout(m_periodRow);
    periods->setContentsMargins(0, 0, 0, 0);
    // Tags 1 to 4 give the buttons period1 to period4, stored at m_periods[tag - 1].
    for (int tag = 1; tag <= 4; ++tag) {
        m_periods[tag - 1] = makeButton(QStringLiteral("period%1").arg(tag), QStringLiteral("P%1").arg(tag),
                                        [this, tag] { m_controller.periodChange(tag); });
        periods->addWidget(m_periods[tag - 1]);
    }
    m_groups.push_back(m_periodRow);

    m_clockRow = new QWidget(this);
    auto* clock = new QHBoxLayout(m_clockRow);
    clock->setContentsMargins(0, 0, 0, 0);
    clock->addWidget(makeButton(QStringLiteral("clockMinus"), QStringLiteral("-1s"), [this] { m_controller.changeClock(-1); }));
    m_clock = makeButton(QStringLiteral("clock"), QStringLiteral("Clock"), [this] { m_controller.toggleClock(); });
    // The start/stop button takes twice the share of the row's spare width of either one-second
    // button.
    clock->addWidget(m_clock, 2);
    clock->addWidget(makeButton(QStringLiteral("clockPlus"), QStringLiteral("+1s"), [this] { m_controller.changeClock(1); }));
    m_groups.push_back(m_clockRow);
    m_resetTime = makeButton(QStringLiteral("resetTime"), tr("Reset Clock"), [this] { m_controller.resetClock(); });
    m_groups.push_back(m_resetTime);

    auto* momentsBox = new QWidget(this);
    auto* moments = new QGridLayout(momentsBox);
    moments->setContentsMargins(0, 0, 0, 0);
    moments->addWidget(makeButton(QStringLiteral("horn"), tr("Horn"), [this] { m_controller.playHorn(); }), 0, 0);
    moments->addWidget(makeButton(QStringLiteral("shotMissed"), tr("Missed Shot"), [this] { m_controller.shotMissed(); }), 0, 1);
    moments->addWidget(makeButton(QStringLiteral("highlightHome"), tr("Highlight Home"), [this] { m_controller.highlight(2); }), 1, 0);
    moments->addWidget(makeButton(QStringLiteral("highlightAway"), tr("Highlight Away"), [this] { m_controller.highlight(1); }), 1, 1);
    moments->addWidget(makeButton(QStringLiteral("resetScores"), tr("Reset Scores"), [this] { m_controller.resetScores(); }), 2, 0);
    moments->addWidget(makeButton(QStringLiteral("resetFouls"), tr("Reset Fouls"), [this] { m_controller.resetFouls(); }), 2, 1);
    m_groups.push_back(momentsBox);

    m_liveStream = makeButton(QStringLiteral("liveStream"), tr("LIVE"), [this] { m_controller.toggleStartStop(); });
    // refresh() sets the checked state from the controller's state.
    m_liveStream->setCheckable(true);
    m_liveStream->setMinimumHeight(48);
    m_liveStreamLabel = new QLabel(tr("Start Live Stream"), this);
    m_liveStreamLabel->setObjectName(QStringLiteral("liveStreamLabel"));
    m_liveStreamLabel->setAlignment(Qt::AlignCenter);
    m_liveStreamLabel->setStyleSheet(QStringLiteral("QLabel { background: transparent; color: white; font-size: 14px; }"));
    m_groups.push_back(m_liveStream);
    m_groups.push_back(m_liveStreamLabel);

    auto* toolsBox = new QWidget(this);
    auto* tools = new QHBoxLayout(toolsBox);
    tools->setContentsMargins(0, 0, 0, 0);
    m_editGame = makeButton(QStringLiteral("editGame"), tr("Edit"), [this] { m_controller.editGame(); });
    tools->addWidget(m_editGame);
    tools->addWidget(makeButton(QStringLiteral("share"), tr("Share"), [this] { m_controller.shareBroadcast(); }));
    tools->addWidget(makeButton(QStringLiteral("settings"), tr("Settings"), [this] { m_controller.showSettings(); }));
    m_groups.push_back(toolsBox);
    // Every group starts in the first column; flow() moves groups to the second as needed.
    for (QWidget* group : m_groups) m_firstColumn->addWidget(group);

    connect(&m_controller, &BasketballViewController::stateChanged, this, &BasketballControlsWidget::refresh);
    // Run once now so the labels, colours and split match the state before any change signal.
    refresh();
}

QPushButton* BasketballControlsWidget::makeButton(const QString& name, const QString& title, std::function<void()> press) {
    auto* button = new QPushButton(title, this);
    button->setObjectName(name);
    button->setMinimumHeight(kButtonHeight);
    button->setMinimumWidth(48);
    // Without focus, a press leaves keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(buttonStyle(kButtonColor));
    connect(button, &QPushButton::clicked, this, [press = std::move(press)] { press(); });
    return button;
}

// Builds one side's team label and its row of point and foul buttons, and keeps the label and the
// rows widget for refresh().
QWidget* BasketballControlsWidget::teamRows(bool home) {
    auto* rows = new QWidget(this);
    auto* layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    const QString side = home ? QStringLiteral("home") : QStringLiteral("away");
    auto* team = new QLabel(rows);
    team->setTextFormat(Qt::PlainText);  // team names come from the partner's server
    team->setObjectName(side + QStringLiteral("TeamLabel"));
    team->setAlignment(Qt::AlignCenter);
    team->setMinimumHeight(36);
    layout->addWidget(team);
    auto* points = new QHBoxLayout();
    // A point given by mistake is taken back (the board stays at 0 or above); no stat event.
    QPushButton* minusPoint = makeButton(side + QStringLiteral("ScoreMinus1"), QStringLiteral("-1"), [this, home] {
        if (home) m_controller.homeScoreChange(-1);
        else m_controller.awayScoreChange(-1);
    });
    minusPoint->setToolTip(tr("Take back a point"));
    points->addWidget(minusPoint);
    for (int tag = 1; tag <= 3; ++tag) {
        // Tags 1 to 3 give buttons such as homeScore2 labelled +2, which pass the tag as the score
        // change.
        points->addWidget(makeButton(side + QStringLiteral("Score%1").arg(tag), QStringLiteral("+%1").arg(tag), [this, home, tag] {
            if (home) m_controller.homeScoreChange(tag);
            else m_controller.awayScoreChange(tag);
        }));
    }
    points->addWidget(makeButton(side + QStringLiteral("Fouls1"), tr("Foul"), [this, home] {
        if (home) m_controller.homeFoulsChange(1);
        else m_controller.awayFoulsChange(1);
    }));
    QPushButton* minusFoul = makeButton(side + QStringLiteral("FoulsMinus1"), tr("-F"), [this, home] {
        if (home) m_controller.homeFoulsChange(-1);
        else m_controller.awayFoulsChange(-1);
    });
    minusFoul->setToolTip(tr("Take back a foul"));
    points->addWidget(minusFoul);
    // Adding the row layout moves its buttons under the rows widget, where refresh() finds them.
    layout->addLayout(points);
    if (home) {
        m_homeTeam = team;
        m_homeRows = rows;
    } else {
        m_awayTeam = team;
        m_awayRows = rows;
    }
    return rows;
}

// Rebuilds the whole look from the state each time, so it does not depend on what it showed
// before.
void BasketballControlsWidget::refresh() {
    const BasketballControlsState& s = m_controller.state();
    m_homeTeam->setText(s.homeTeamLabel);
    // An unset team colour falls back to red for home and blue for away.
    m_homeTeam->setStyleSheet(labelStyle(s.homeTeamColor.isValid() ? s.homeTeamColor : QColor(Qt::red)));
    m_awayTeam->setText(s.awayTeamLabel);
    m_awayTeam->setStyleSheet(labelStyle(s.awayTeamColor.isValid() ? s.awayTeamColor : QColor(Qt::blue)));
    // The team labels stay; only the buttons of the rows go when the board is hidden.
    for (QWidget* rows : {m_homeRows, m_awayRows})
        for (QPushButton* b : rows->findChildren<QPushButton*>()) b->setHidden(s.scoringRowsHidden);
    m_periodRow->setHidden(s.scoringRowsHidden);
    m_editGame->setHidden(s.scoringRowsHidden);
    const QColor navy = SBColors::sbBlueNavyColor().toQColor();
    for (int i = 0; i < 4; ++i)
        m_periods[i]->setStyleSheet(buttonStyle(s.selectedPeriod == i + 1 ? navy : kButtonColor));
    m_clockRow->setHidden(s.clockViewsHidden);
    m_resetTime->setHidden(s.clockViewsHidden);
    m_clock->setText(s.clockSelected ? tr("Stop Clock") : tr("Start Clock"));
    // The running clock takes the state's colour only when it is valid; otherwise it keeps the
    // plain button colour.
    m_clock->setStyleSheet(buttonStyle(s.clockSelected && s.clockSelectedColor.isValid() ? s.clockSelectedColor : kButtonColor));
    m_liveStream->setChecked(s.liveStreamSelected);
    m_liveStream->setText(m_controller.liveStreamTitle());
    QColor live = kButtonColor;
    if (s.liveStreamSelected)
        live = !s.camera.streaming ? kNotLiveColor : s.liveStreamSelectedColor.isValid() ? s.liveStreamSelectedColor : kButtonColor;
    m_liveStream->setStyleSheet(buttonStyle(live));
    m_liveStreamLabel->setHidden(s.liveStreamLabelHidden);
    // Hidden groups drop out of flow(), so the split is reworked after visibility changes.
    flow();
}

// The frame calls this with its inner height before reading the size hint.
void BasketballControlsWidget::flowInto(int height) {
    m_height = height;
    flow();
}

void BasketballControlsWidget::flow() {
    // The shown groups' heights down one column; a group is never split.
    std::vector<QWidget*> shown;
    std::vector<int> heights;
    for (QWidget* group : m_groups) {
        if (group->isHidden()) continue;
        shown.push_back(group);
        heights.push_back(group->sizeHint().height());
    }
    const auto columnHeight = [&](size_t from, size_t to) {
        // Example with margin 10 and spacing 6: heights 100, 80 and 120 give 20 + 100 + 6 + 80 + 6
        // + 120 = 332.
        int sum = 2 * kPanelMargin;
        for (size_t i = from; i < to; ++i) sum += heights[i] + (i > from ? kSpacing : 0);
        return sum;
    };
    // One column where it fits (as on a large screen), else the split that
    // leaves the taller of the two columns lowest.
    size_t split = shown.size();
    // Continuing the example with a height of 250: split 1 gives max(120, 226) = 226, split 2
    // gives max(206, 140) = 206, so split 2 wins. With a single shown group no split is tried, and
    // the column stays too tall.
    if (columnHeight(0, shown.size()) > m_height) {
        int tallest = columnHeight(0, shown.size());
        for (size_t k = 1; k < shown.size(); ++k) {
            const int taller = std::max(columnHeight(0, k), columnHeight(k, shown.size()));
            // The strict comparison keeps the earliest split on a tie.
            if (taller < tallest) {
                tallest = taller;
                split = k;
            }
        }
    }
    bool placed = true;
    // Only shown groups are checked; hidden ones may sit in either column.
    for (size_t i = 0; i < shown.size(); ++i) placed = placed && (i < split ? m_firstColumn : m_secondColumn)->indexOf(shown[i]) >= 0;
    // Returning here when nothing moves keeps the layout request from updateGeometry, and the
    // frame's place() that answers it, from looping.
    if (placed) return;
    // Taken out and put back in order, so each column keeps the groups' order.
    for (QWidget* group : m_groups) {
        m_firstColumn->removeWidget(group);
        m_secondColumn->removeWidget(group);
    }
    for (QWidget* group : m_groups) {
        const auto at = std::find(shown.begin(), shown.end(), group);
        // Hidden groups, absent from shown, go to the first column.
        const bool second = at != shown.end() && size_t(at - shown.begin()) >= split;
        (second ? m_secondColumn : m_firstColumn)->addWidget(group);
    }
    // The size hint follows at once: the frame places the column by it.
    m_panel->layout()->activate();
    layout()->update();
    layout()->activate();
    updateGeometry();
}

void BasketballControlsWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPanelColor);
    // Only the panel's rectangle is painted, so the rest of the widget stays see-through.
    painter.drawRoundedRect(m_panel->geometry(), 10, 10);
}

bool BasketballControlsWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_panel && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        setMask(QRegion(m_panel->geometry()));
    return QWidget::eventFilter(watched, event);
}
