#pragma once
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QVBoxLayout;

class BasketballStatusWidget;
class BasketballViewController;

// The basketball controls' buttons in one column at the picture's edge (two
// side by side on a screen too low for one): the
// home and away points and fouls, the periods, the game clock, the horn,
// missed shots and highlights, the live stream, editing and sharing the game
// and the settings, below the recording time, stream statistics, battery, zoom
// and mute. A point or a foul given by mistake is taken back with "-1". Draws the controller's state and forwards each press with
// the button's value. Buttons carry object names ("homeScore2", "period3",
// "liveStream", ...) so tests can find them. GUI thread.
class BasketballControlsWidget final : public QWidget {
    Q_OBJECT
public:
    explicit BasketballControlsWidget(BasketballViewController& controller, QWidget* parent = nullptr);

    QPushButton* button(const QString& name) const { return findChild<QPushButton*>(name); }
    QLabel* homeTeamLabel() const { return m_homeTeam; }
    QLabel* awayTeamLabel() const { return m_awayTeam; }
    QLabel* liveStreamLabel() const { return m_liveStreamLabel; }
    BasketballStatusWidget* statusWidget() const { return m_status; }
    // Lays the controls out for at most this height: one column where it fits,
    // else two side by side (the size hint follows).
    void flowInto(int height);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void flow();
    QWidget* teamRows(bool home);
    QPushButton* makeButton(const QString& name, const QString& title, std::function<void()> press);

    BasketballViewController& m_controller;
    QWidget* m_panel = nullptr;  // the column of buttons; the only part drawn and taking taps
    BasketballStatusWidget* m_status = nullptr;
    QLabel* m_homeTeam = nullptr;
    QLabel* m_awayTeam = nullptr;
    QWidget* m_homeRows = nullptr;
    QWidget* m_awayRows = nullptr;
    QWidget* m_periodRow = nullptr;
    QWidget* m_clockRow = nullptr;
    QPushButton* m_resetTime = nullptr;
    QPushButton* m_clock = nullptr;
    QPushButton* m_liveStream = nullptr;
    QLabel* m_liveStreamLabel = nullptr;
    QPushButton* m_editGame = nullptr;
    std::array<QPushButton*, 4> m_periods{};
    // The groups of controls in their order down the column, and the two columns.
    std::vector<QWidget*> m_groups;
    QVBoxLayout* m_firstColumn = nullptr;
    QVBoxLayout* m_secondColumn = nullptr;
    int m_height = QWIDGETSIZE_MAX;
};
