#pragma once
#include "editors/EditScoreboardController.h"
#include "editors/EditScoreboardWidget.h"
#include "editors/GameClockPanel.h"
#include "editors/ImageFileChooser.h"
#include "main_screen/BoardControlsHost.h"
#include "platform/NotificationCenter.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>

class CameraScreenView;
class ImageStore;
class NotificationCenter;
class Scheduler;
class SBStorage;
class ScoreboardBase;
class Settings;
class UserDefaults;
class QPushButton;
class QTemporaryDir;
class QWidget;

// Makes the board editor's window and the control panels for the camera screen. The
// editor is a tool window at the board; a panel goes into the screen's controls
// container. Both are held through QPointer: a window or panel that went away (closed
// by the user, or the screen deleted) reads as none.
class EditorsHost final : public QObject, public BoardControlsHost, private EditScoreboardDelegate {
    Q_OBJECT
public:
    struct Dependencies {
        SBStorage& storage;
        Settings& settings;
        NotificationCenter& center;
        const ImageStore& images;
        Scheduler& scheduler;
        std::function<ScoreboardBase*()> board;  // the capture's board; none before it exists
        UserDefaults* lists = nullptr;           // where the pick lists live; the standard defaults if none
        ImageFileChooser chooser = {};           // asks for picture files; the platform's dialog if empty
        std::function<QImage()> cameraPicture = {};  // the running camera's picture; none: no camera for logos
    };
    explicit EditorsHost(Dependencies dependencies, QObject* parent = nullptr);
    ~EditorsHost() override;

    // The screen whose controls container takes the panels and at whose board the editor opens.
    void setCameraScreen(CameraScreenView* screen);

    // BoardControlsHost
    void openEditor(const QRectF& boardArea, bool connectedToRemote, BoardEditorClient& client) override;
    void closeEditor() override;
    void placePanel(BoardPanel kind) override;
    BoardPanel placedPanel() const override;
    void removePanel() override;
    void showGameClockPanelStopped() override;
    bool gameClockPanelIsRunning() const override;
    void toggleGameClockPanel() override;

    // The program is quitting: the board editor keeps the numbers that read,
    // drops one that does not, and closes without asking.
    void closeForQuit();

    EditScoreboardWidget* editor() const { return m_editor; }
    // The editor opened from one of the board editor's rows, while it is open.
    QWidget* subEditor() const { return m_subEditor; }
    // The video canvas the board and branding are laid out on.
    QSize canvasSize() const;
    // A style's board as it is recorded; null for a style without a board yet.
    QImage styleThumbnail(SBStyle style);
    QWidget* panel() const { return m_panel; }

private:
    // EditScoreboardDelegate
    void editScoreboardDidSelectDone(bool redraw, bool updateDisplay) override;
    void editScoreboardStyleDidChange(SBStyle style) override;
    void editScoreboardDidSelectCancel() override;

    // Puts the editor's window beside the board (in the screen's coordinates), on the screen.
    void placeEditor(QWidget& editor, const QRectF& boardArea) const;
    // The camera window's side bar (record, stop, photo) on the desktop; empty when hidden.
    QRect cameraControls() const;
    QWidget* makePanel(BoardPanel kind);
    // The placed panel's start/pause button of the game clock; none without such a panel.
    QPushButton* clockStartButton() const;
    void openSubEditor(BoardSubEditor which);
    // The board the position editor shows: the board editor's style at the editor's
    // scale; the picture is made again only for another style than `before`'s.
    struct PositionBoard {
        SBStyle style = SBStyle::Flipboard;
        QImage picture;
        double scale = 1;
        QSizeF size;
    };
    PositionBoard positionBoard(const std::optional<PositionBoard>& before);
    QWidget* makeSubEditor(BoardSubEditor which);
    int64_t orientation() const;
    void dropPanel();

    Dependencies m_deps;
    QPointer<CameraScreenView> m_screen;
    QPointer<EditScoreboardWidget> m_editor;
    BoardEditorClient* m_client = nullptr;  // set while the editor is open
    QPointer<QWidget> m_panel;
    BoardPanel m_panelKind = BoardPanel::None;
    QPointer<GameClockPanel> m_gameClockPanel;
    QPointer<QWidget> m_subEditor;
    PositionBoard m_positionBoard;  // as the open position editor shows it
    // Thumbnail boards post on their own centre, so no screen reacts to them.
    NotificationCenter m_thumbnailCenter;
    std::unique_ptr<QTemporaryDir> m_thumbnailFolder;  // the sample boards' own store
};
