#pragma once
#include "main_screen/MainViewController.h"

#include <QPointer>
#include <QWidget>

class BlinkingImage;
class LiveStreamStatusView;
class QLabel;
class RecordingTimeLabel;
class Scheduler;
class ScreenButton;
class UIEngine;

// The main camera screen's widget: the camera picture (the capture puts its
// preview behind everything here), the paused veil, the live status overlay,
// the top bar opposite the board, the side bar with the record, stop, photo,
// mute and live buttons, the live status area and the launch splash. It only
// draws the controller's state and forwards input.
class CameraScreenView : public QWidget {
    Q_OBJECT
public:
    // Registers its status widgets with `ui`.
    CameraScreenView(MainViewController& controller, UIEngine& ui, Scheduler& scheduler, QWidget* parent = nullptr);

    // The controls container: one child screen at a time, pinned to its edges.
    void addControlsToContainerView(QWidget* screen);
    void removeCurrentControls();
    QWidget* controlsVC() const { return m_controlsVC; }
    QWidget* controlsContainerView() const { return m_controlsContainer; }

    ScreenButton* startResumeButton() const { return m_record; }
    ScreenButton* stopButton() const { return m_stop; }
    ScreenButton* liveStreamIconButton() const { return m_live; }
    ScreenButton* showScoreboardButton() const { return m_board; }
    QWidget* topBar() const { return m_topBar; }
    QWidget* pausedOverlay() const { return m_paused; }
    QWidget* splash() const { return m_splash; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // A right-click (or the menu key) or a double-click on the board opens its editor.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void apply();
    bool openBoardEditorAt(const QPointF& point);
    void relayout();
    void fadeOutSplash();
    // Fades from the screen as it looks now to its next look.
    void crossDissolve(int milliseconds);

    MainViewController& m_controller;
    UIEngine& m_ui;
    QWidget* m_paused = nullptr;
    LiveStreamStatusView* m_statusOverlay = nullptr;
    QWidget* m_topBar = nullptr;
    QWidget* m_sidebar = nullptr;
    QWidget* m_liveStatus = nullptr;
    QLabel* m_health = nullptr;
    QLabel* m_liveName = nullptr;
    QLabel* m_stats = nullptr;
    RecordingTimeLabel* m_time = nullptr;
    BlinkingImage* m_light = nullptr;
    ScreenButton* m_record = nullptr;
    ScreenButton* m_stop = nullptr;
    ScreenButton* m_photo = nullptr;
    ScreenButton* m_audio = nullptr;
    ScreenButton* m_live = nullptr;
    ScreenButton* m_board = nullptr;
    QWidget* m_splash = nullptr;
    QWidget* m_controlsContainer = nullptr;
    QPointer<QWidget> m_controlsVC;
    bool m_controlsShown = false;
    QString m_healthImage;
};
