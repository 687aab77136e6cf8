#pragma once
#include <QWidget>
#include <array>
#include <vector>

class ArvenzaWizardViewController;
class HLButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

// Draws the partner basketball set-up wizard from its controller and forwards
// clicks, typing and picks: the log-in page, the organisation and event lists,
// the schedule, the teams page (names, list of known names, colours, scores),
// Next/Back and the busy overlay. Every control has an object name for tests.
// GUI thread; the controller must outlive the widget.
class ArvenzaWizardWidget : public QWidget {
    Q_OBJECT
public:
    ArvenzaWizardWidget(ArvenzaWizardViewController& controller, QWidget* parent = nullptr);

    // The fixed colours offered to each side.
    static std::vector<QColor> teamColors();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildLoginPage();
    QWidget* buildOrganizationPage();
    QWidget* buildSchedulePage();
    QWidget* buildTeamsPage();
    QPushButton* addButton(const QString& name, const QString& title);
    void placeTeamList();
    void refresh();
    void refreshTables();
    void refreshTeams();

    ArvenzaWizardViewController& m_controller;
    QStackedWidget* m_pages = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_previous = nullptr;
    QLabel* m_working = nullptr;
    QLineEdit* m_username = nullptr;
    QLineEdit* m_password = nullptr;
    QListWidget* m_organizations = nullptr;
    QListWidget* m_events = nullptr;
    QTreeWidget* m_schedule = nullptr;
    QWidget* m_teamsPage = nullptr;
    std::array<QLineEdit*, 2> m_names{};
    std::array<QLineEdit*, 2> m_scores{};
    std::array<QPushButton*, 2> m_selects{};
    std::array<QLabel*, 2> m_scoreLabels{};
    QListWidget* m_teamList = nullptr;
};
