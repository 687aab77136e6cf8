#include "editors/EditorsHost.h"

#include "app/Settings.h"
#include "app/TQAlert.h"
#include "editors/BrandingWidget.h"
#include "editors/EditAttributesWidget.h"
#include "editors/EditScoreboardWidget.h"
#include "editors/GameClockPanel.h"
#include "editors/HockeyPanelWidget.h"
#include "editors/NineBallPanelWidget.h"
#include "editors/PositionWidget.h"
#include "editors/SelectStyleWidget.h"
#include "editors/StyleThumbnail.h"
#include "main_screen/CameraScreenView.h"
#include "platform/RememberedWindowSize.h"
#include "platform/UserDefaults.h"
#include "platform/WindowPlacement.h"
#include "scoreboard/BoardPlacement.h"
#include "scoreboard/SBStorage.h"
#include "scoreboard/ScoreboardBase.h"
#include "scoreboard/ScoreboardServices.h"
#include "scoreboard/VDUtils.h"
#include "platform/WindowKeyboard.h"

#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace {
// Between a window and the board or window it opens beside.
constexpr int kWindowGap = 8;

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

EditorsHost::EditorsHost(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)) {}

EditorsHost::~EditorsHost() {
    // The editor's controller calls back into this host, and a panel drives the board,
    // which may go before the screen that shows the panel.
    delete m_editor.data();
    delete m_panel.data();
}

void EditorsHost::setCameraScreen(CameraScreenView* screen) { m_screen = screen; }

void EditorsHost::openEditor(const QRectF& boardArea, bool connectedToRemote, BoardEditorClient& client) {
    m_client = &client;
    if (m_editor) {
        WindowKeyboard::takeAsItOpens(*m_editor);
        return;
    }
    auto controller = std::make_unique<EditScoreboardController>(
        m_deps.storage, m_deps.settings, m_deps.center, m_deps.images, static_cast<EditScoreboardDelegate&>(*this));
    controller->setConnectedToRemote(connectedToRemote);
    // A tool window over the camera screen. Closing it keeps the work, as Done does.
    auto* editor = new EditScoreboardWidget(std::move(controller), m_screen);
    editor->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    editor->setWindowTitle(tr("Scoreboard"));
    editor->setAttribute(Qt::WA_DeleteOnClose);
    m_editor = editor;
    connect(editor, &EditScoreboardWidget::finished, editor, &QWidget::close);
    connect(editor, &EditScoreboardWidget::noticeRequested, this,
            [](const QString& title, const QString& message) { TQAlert::displayAlert(title, message); });
    connect(editor, &EditScoreboardWidget::toastRequested, this,
            [](const QString& title, const QString& message, double duration) {
                TQAlert::makeOkToast(message, title, duration);
            });
    connect(editor, &EditScoreboardWidget::subEditorRequested, this, &EditorsHost::openSubEditor);
    connect(editor, &EditScoreboardWidget::valuesChanged, this, [this](bool teamsChangedSides) {
        if (auto* attributes = qobject_cast<EditAttributesWidget*>(m_subEditor.data()))
            attributes->showBuffer(teamsChangedSides);
        if (auto* picker = qobject_cast<SelectStyleWidget*>(m_subEditor.data()))
            picker->showCurrent(m_editor->controller().styleName());
        if (auto* position = qobject_cast<PositionWidget*>(m_subEditor.data())) {
            // The board at the editor's scale (its slider), in the editor's style.
            const PositionBoard shown = positionBoard(m_positionBoard);
            if (shown.style == m_positionBoard.style && shown.scale == m_positionBoard.scale) return;
            m_positionBoard = shown;
            position->setBoard(shown.picture, shown.scale, shown.size);
        }
    });
    if (m_deps.chooser) editor->setImageFileChooser(m_deps.chooser);
    if (m_deps.cameraPicture) editor->setCameraPicture(m_deps.cameraPicture);
    // At the size the user gave it last, else one that shows all its rows.
    RememberedWindowSize::attach(*editor, QStringLiteral("WindowSize-BoardEditor"), editor->size(),
                                 m_deps.settings.defaults());
    if (m_screen) placeEditor(*editor, boardArea);
    editor->show();
    WindowPlacement::keepInside(*editor);
    WindowKeyboard::takeAsItOpens(*editor);
}

void EditorsHost::placeEditor(QWidget& editor, const QRectF& boardArea) const {
    // Beside the board where it covers none of it: below, above, right, left; else
    // beside the camera window; else left of the side bar. Always on the screen the
    // board is on.
    const QRect window(m_screen->mapToGlobal(QPoint(0, 0)), m_screen->size());
    const QRect area = boardArea.toAlignedRect().intersected(m_screen->rect());
    const QRect board = area.isEmpty() ? QRect() : QRect(m_screen->mapToGlobal(area.topLeft()), area.size());
    const QRect controls = cameraControls();
    // Narrowed, where need be, to fit between the screen's left edge and the side bar,
    // so the record and stop buttons stay in reach while it is open.
    const QScreen* screen = WindowPlacement::screenFor(window.center(), m_screen);
    if (!controls.isEmpty() && screen) {
        const int frame = editor.frameGeometry().width() - editor.width();
        const int room = controls.left() - kWindowGap - screen->availableGeometry().left() - frame;
        if (editor.width() > room && room >= editor.minimumSizeHint().width()) editor.resize(room, editor.height());
    }
    const QSize size = editor.frameGeometry().size();
    const QPoint centre = board.isEmpty() ? window.center() : board.center();
    const int x = centre.x() - size.width() / 2;
    std::vector<QPoint> places;
    if (!board.isEmpty()) {
        places = {QPoint(x, board.bottom() + 1 + kWindowGap), QPoint(x, board.top() - kWindowGap - size.height()),
                  QPoint(board.right() + 1 + kWindowGap, board.top()),
                  QPoint(board.left() - kWindowGap - size.width(), board.top())};
    }
    places.push_back(QPoint(window.right() + 1 + kWindowGap, window.top()));
    places.push_back(QPoint(window.left() - kWindowGap - size.width(), window.top()));
    if (!controls.isEmpty()) places.push_back(QPoint(controls.left() - kWindowGap - size.width(), window.top()));
    if (board.isEmpty()) places.insert(places.begin(), QPoint(x, centre.y() - size.height() / 2));
    // Never over the record, stop and photo buttons: recording goes on while the board
    // is edited. Then not over the board where there is a choice; and free screen
    // beside the camera window before its picture.
    WindowPlacement::place(editor, places, centre, {controls, board, window});
}

QRect EditorsHost::cameraControls() const {
    const QWidget* bar = m_screen ? m_screen->sideBar() : nullptr;
    return bar && bar->isVisibleTo(m_screen) ? QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()) : QRect();
}

void EditorsHost::closeEditor() {
    // The client stays known: the style change comes after Done has closed the window.
    if (m_editor) m_editor->close();
}

void EditorsHost::closeForQuit() {
    if (m_editor) m_editor->closeKeepingWhatReads();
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

QPushButton* EditorsHost::clockStartButton() const {
    switch (placedPanel()) {
    case BoardPanel::GameClock:
        if (auto* panel = qobject_cast<GameClockPanel*>(m_panel.data())) return panel->startResumeButton();
        break;
    case BoardPanel::Hockey:
        if (auto* panel = qobject_cast<HockeyPanelWidget*>(m_panel.data())) return panel->startResumeButton();
        break;
    case BoardPanel::NineBall:
    case BoardPanel::None: break;
    }
    return nullptr;
}

bool EditorsHost::gameClockPanelIsRunning() const {
    const QPushButton* button = clockStartButton();
    return button && button->isVisibleTo(m_panel.data()) && button->isChecked();
}

void EditorsHost::toggleGameClockPanel() {
    // Through the button, so the panel stores the clocks' times and shows the new state.
    if (QPushButton* button = clockStartButton()) button->click();
}

// ---- The board editor's sub-editors

int64_t EditorsHost::orientation() const {
    ScoreboardBase* board = m_deps.board ? m_deps.board() : nullptr;
    // A desktop records landscape unless the board says otherwise.
    return board ? board->sbOrientation() : 3;
}

QSize EditorsHost::canvasSize() const {
    ScoreboardBase* board = m_deps.board ? m_deps.board() : nullptr;
    if (board && !board->scoreboardCanvasSize().isEmpty()) return board->scoreboardCanvasSize();
    return BoardPlacement::canvasSize(m_deps.settings.videoResolutionType(), orientation()).value_or(QSize(1920, 1080));
}

QImage EditorsHost::styleThumbnail(SBStyle style) {
    const int64_t turned = orientation();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSizeF screenSize = screen ? QSizeF(screen->size()) : QSizeF(1920, 1080);
    // The sample board works on a copy of the board's values: making a board may store
    // a style's first-run values (a game type, its set-up flag), and picking through
    // the styles must not change the user's board.
    if (!m_thumbnailFolder || !m_thumbnailFolder->isValid()) m_thumbnailFolder = std::make_unique<QTemporaryDir>();
    UserDefaults defaults(QDir(m_thumbnailFolder->path()).filePath(QStringLiteral("sample-board.json")));
    SBStorage sample(defaults, m_deps.settings);
    const SBStorage& live = m_deps.storage;
    sample.setAwayTeam(live.awayTeam());
    sample.setHomeTeam(live.homeTeam());
    sample.setAwayScore(live.awayScore());
    sample.setHomeScore(live.homeScore());
    sample.setPeriod(live.period());
    sample.setGameType(live.gameType());
    sample.setColorAwayTeam(live.colorAwayTeam());
    sample.setColorHomeTeam(live.colorHomeTeam());
    sample.setStyle(style);
    return StyleThumbnail::render(style, ScoreboardServices{sample,
                                                            m_deps.settings,
                                                            m_thumbnailCenter,
                                                            m_deps.scheduler,
                                                            m_deps.images,
                                                            [turned] { return turned; },
                                                            [screenSize] { return screenSize; },
                                                            {}});
}

EditorsHost::PositionBoard EditorsHost::positionBoard(const std::optional<PositionBoard>& before) {
    const EditScoreboardController& editor = m_editor->controller();
    const QSize canvas = canvasSize();
    PositionBoard board;
    board.style = VDUtils::stringToStyle(editor.styleName());
    board.scale = BoardPlacement::scaleFactor(QSizeF(canvas), orientation(), editor.scalePercentage());
    // The picture has the stored scale; the editor may have moved the slider since.
    board.picture = before && before->style == board.style ? before->picture : styleThumbnail(board.style);
    const double stored = BoardPlacement::scaleFactor(QSizeF(canvas), orientation(), m_deps.storage.scalePercentage());
    board.size = board.picture.isNull() ? QSizeF(480, 120) * board.scale
                                        : QSizeF(board.picture.size()) * (board.scale / stored);
    return board;
}

void EditorsHost::openSubEditor(BoardSubEditor which) {
    if (!m_editor) return;
    if (m_subEditor) m_subEditor->close();
    QWidget* sub = makeSubEditor(which);
    if (!sub) return;
    // A tool window over the board editor, gone with it.
    sub->setParent(m_editor, Qt::Tool);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    RememberedWindowSize::attach(*sub, QStringLiteral("WindowSize-%1").arg(QLatin1String(sub->metaObject()->className())),
                                 sub->size(), m_deps.settings.defaults());
    // Beside the board editor, right or else left, on its screen; never over the
    // camera window's record and stop buttons where it can be helped.
    const QRect editor = m_editor->frameGeometry();
    const int width = sub->frameGeometry().width();
    const QRect controls = cameraControls();
    std::vector<QPoint> places{QPoint(editor.right() + 1 + kWindowGap, editor.top()),
                               QPoint(editor.left() - kWindowGap - width, editor.top())};
    if (!controls.isEmpty()) places.push_back(QPoint(controls.left() - kWindowGap - width, editor.top()));
    WindowPlacement::place(*sub, places, editor.center(), {controls, editor});
    m_subEditor = sub;
    sub->show();
    WindowPlacement::keepInside(*sub);
    WindowKeyboard::takeAsItOpens(*sub);
}

QWidget* EditorsHost::makeSubEditor(BoardSubEditor which) {
    EditScoreboardWidget* editor = m_editor;
    EditScoreboardController& board = editor->controller();
    switch (which) {
    case BoardSubEditor::StylePicker: {
        auto* picker =
            new SelectStyleWidget([this](SBStyle style) { return styleThumbnail(style); }, board.styleName());
        connect(picker, &SelectStyleWidget::styleSelected, this, [this, picker](const QString& name) {
            if (!m_editor) return;
            if (const auto notice = m_editor->controller().selectStyle(name))
                TQAlert::displayAlertOnce(notice->title, notice->message);
            m_editor->refresh();
            picker->close();
        });
        return picker;
    }
    case BoardSubEditor::Position: {
        const PositionBoard shown = positionBoard(std::nullopt);
        auto controller = std::make_unique<PositionController>(m_deps.storage, QSizeF(canvasSize()), shown.scale,
                                                               shown.size, [this] {
                                                                   if (m_editor) m_editor->done();
                                                               });
        auto* position = new PositionWidget(std::move(controller), shown.picture);
        m_positionBoard = shown;
        connect(position, &PositionWidget::finished, position, &QWidget::close);
        connect(position, &PositionWidget::finished, editor, &EditScoreboardWidget::refresh);
        return position;
    }
    case BoardSubEditor::Attributes: {
        UserDefaults& lists = m_deps.lists ? *m_deps.lists : UserDefaults::standardUserDefaults();
        auto* attributes = new EditAttributesWidget(board.buffer(), lists);
        connect(attributes, &EditAttributesWidget::bufferChanged, this, [this] {
            if (m_editor) m_editor->showAttributes();
        });
        connect(attributes, &EditAttributesWidget::finished, this, [this, attributes] {
            if (m_editor) {
                m_editor->controller().attributesDone();
                m_editor->refresh();
                if (!attributes->leftWithNotice().isEmpty()) m_editor->showNotice(attributes->leftWithNotice());
            }
            attributes->close();
        });
        return attributes;
    }
    case BoardSubEditor::BrandingOne:
    case BoardSubEditor::BrandingTwo: {
        const int slot = which == BoardSubEditor::BrandingTwo ? 2 : 1;
        auto complete = [this, slot](bool done, const BrandSettings& record, const QImage& image, bool changed) {
            if (!m_editor) return;
            m_editor->controller().brandingComplete(slot, record, image, changed);
            m_editor->refresh();
            if (done) m_editor->done();
        };
        auto controller = std::make_unique<BrandingController>(board.brandingForEditor(slot), board.brandingImage(slot),
                                                               canvasSize(), std::move(complete));
        auto* branding =
            new BrandingWidget(std::move(controller), m_deps.chooser ? m_deps.chooser : ImageFileChoosers::standard());
        branding->setWindowTitle(slot == 2 ? tr("Branding Image 2") : tr("Branding Image 1"));
        connect(branding, &BrandingWidget::finished, branding, &QWidget::close);
        // The board editor follows the store and its own changes; the branding editor
        // follows the record as the board editor then holds it.
        connect(editor, &EditScoreboardWidget::valuesChanged, branding, [this, branding, slot] {
            if (m_editor && !branding->controller().closed())
                branding->follow(m_editor->controller().brandingForEditor(slot));
        });
        return branding;
    }
    case BoardSubEditor::TeamLogo:
    case BoardSubEditor::None: break;
    }
    return nullptr;
}
