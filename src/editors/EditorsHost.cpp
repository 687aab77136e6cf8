#include "editors/EditorsHost.h"

#include "editors/EditScoreboardWidget.h"
#include "editors/GameClockPanel.h"
#include "editors/HockeyPanelWidget.h"
#include "editors/NineBallPanelWidget.h"
#include "app/TQAlert.h"
#include "main_screen/CameraScreenView.h"

#include <QPushButton>
#include <memory>

namespace {
constexpr double kComingToastSeconds = 6;

// What a row of the editor would open, as the user reads it.
QString subEditorName(BoardSubEditor editor) {
    switch (editor) {
    case BoardSubEditor::StylePicker: return QStringLiteral("Choosing the board style");
    case BoardSubEditor::Position: return QStringLiteral("Placing the board");
    case BoardSubEditor::Attributes: return QStringLiteral("Editing team names, colours and texts");
    case BoardSubEditor::BrandingOne:
    case BoardSubEditor::BrandingTwo: return QStringLiteral("Choosing a branding image");
    case BoardSubEditor::TeamLogo: return QStringLiteral("Choosing a team logo");
    case BoardSubEditor::None: break;
    }
    return QStringLiteral("This editor");
}

// Keeps a panel's controller alive as long as its widget: a child of the widget,
// deleted after the widget's own destructor has unhooked from the controller.
template <class Controller>
class ControllerKeeper final : public QObject {
public:
    ControllerKeeper(std::unique_ptr<Controller> controller, QObject* widget)
        : QObject(widget), m_controller(std::move(controller)) {}

private:
    std::unique_ptr<Controller> m_controller;
};
}  // namespace

EditorsHost::EditorsHost(Dependencies dependencies, QObject* parent) : QObject(parent), m_deps(std::move(dependencies)) {}

EditorsHost::~EditorsHost() {
    // The editor's controller calls back into this host, and a panel drives the board,
    // which may go before the screen that shows the panel.
    delete m_editor.data();
    delete m_panel.data();
}

void EditorsHost::setCameraScreen(CameraScreenView* screen) {
    m_screen = screen;
}

void EditorsHost::openEditor(const QRectF& boardArea, bool connectedToRemote, BoardEditorClient& client) {
    m_client = &client;
    if (m_editor) {
        m_editor->raise();
        m_editor->activateWindow();
        return;
    }
    auto controller = std::make_unique<EditScoreboardController>(m_deps.storage, m_deps.settings, m_deps.center,
                                                                 m_deps.images,
                                                                 static_cast<EditScoreboardDelegate&>(*this));
    controller->setConnectedToRemote(connectedToRemote);
    // A tool window over the camera screen: it closes only through Done or Cancel.
    auto* editor = new EditScoreboardWidget(std::move(controller), m_screen);
    editor->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    editor->setWindowTitle(tr("Scoreboard"));
    editor->setAttribute(Qt::WA_DeleteOnClose);
    m_editor = editor;
    connect(editor, &EditScoreboardWidget::finished, editor, &QWidget::close);
    connect(editor, &EditScoreboardWidget::noticeRequested, this,
            [](const QString& title, const QString& message) { TQAlert::displayAlert(title, message); });
    // Rows whose editor is not built yet say so instead of doing nothing.
    connect(editor, &EditScoreboardWidget::subEditorRequested, this, [](BoardSubEditor which) {
        TQAlert::makeToast(QStringLiteral("%1 is coming in a later version of Vardlo.").arg(subEditorName(which)),
                           QStringLiteral("Not Available Yet"), kComingToastSeconds);
    });
    editor->adjustSize();
    if (m_screen) {
        // Below the board when there is room, else above it.
        const QRect area = boardArea.toAlignedRect();
        const QPoint below = m_screen->mapToGlobal(QPoint(area.left(), area.bottom() + 1));
        const QPoint above = m_screen->mapToGlobal(QPoint(area.left(), area.top() - editor->height()));
        const bool room = area.bottom() + editor->height() <= m_screen->height() || area.top() < editor->height();
        editor->move(room ? below : above);
    }
    editor->show();
    editor->raise();
    editor->activateWindow();
}

void EditorsHost::closeEditor() {
    // The client stays known: the style change comes after Done has closed the window.
    if (m_editor) m_editor->close();
}

void EditorsHost::editScoreboardDidSelectDone(bool redraw, bool updateDisplay) {
    if (m_client) m_client->boardEditorDidSelectDone(redraw, updateDisplay);
}

void EditorsHost::editScoreboardStyleDidChange(SBStyle) {
    if (m_client) m_client->boardEditorStyleDidChange();
}

void EditorsHost::editScoreboardDidSelectCancel() {
    if (m_client) m_client->boardEditorDidSelectCancel();
}

// ---- Panels

QWidget* EditorsHost::makePanel(BoardPanel kind) {
    ScoreboardBase* board = m_deps.board ? m_deps.board() : nullptr;
    switch (kind) {
    case BoardPanel::GameClock: {
        auto controller = std::make_unique<GameClockPanelController>(m_deps.storage, m_deps.center, m_deps.scheduler);
        controller->setupScoreboard(board);
        auto* panel = new GameClockPanel(std::move(controller));
        m_gameClockPanel = panel;
        return panel;
    }
    case BoardPanel::Hockey: {
        auto controller = std::make_unique<HockeyPanelController>(m_deps.storage, m_deps.center, m_deps.scheduler);
        controller->setupScoreboard(board);
        auto* panel = new HockeyPanelWidget(*controller);
        new ControllerKeeper<HockeyPanelController>(std::move(controller), panel);
        return panel;
    }
    case BoardPanel::NineBall: {
        auto controller = std::make_unique<NineBallPanelController>(m_deps.storage, m_deps.center);
        controller->setScoreboard(board);
        auto* panel = new NineBallPanelWidget(*controller);
        new ControllerKeeper<NineBallPanelController>(std::move(controller), panel);
        return panel;
    }
    case BoardPanel::None: break;
    }
    return nullptr;
}

void EditorsHost::placePanel(BoardPanel kind) {
    if (!m_screen) return;
    // A new panel every time, even over one of its kind.
    QWidget* panel = makePanel(kind);
    if (!panel) return;
    dropPanel();
    m_screen->addControlsToContainerView(panel);
    m_panel = panel;
    m_panelKind = kind;
}

BoardPanel EditorsHost::placedPanel() const {
    if (!m_panel || !m_screen || m_screen->controlsVC() != m_panel.data()) return BoardPanel::None;
    return m_panel->isHidden() ? BoardPanel::None : m_panelKind;
}

void EditorsHost::removePanel() {
    if (m_screen && m_panel && m_screen->controlsVC() == m_panel.data()) m_screen->removeCurrentControls();
    dropPanel();
}

void EditorsHost::dropPanel() {
    // The container keeps a removed panel as a hidden child; it is not shown again.
    if (m_panel) m_panel->deleteLater();
    m_panel = nullptr;
    m_panelKind = BoardPanel::None;
}

void EditorsHost::showGameClockPanelStopped() {
    if (m_gameClockPanel) m_gameClockPanel->controller().setRunning(false);
}
