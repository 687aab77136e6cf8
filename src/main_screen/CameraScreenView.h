#pragma once
#include "main_screen/CameraScreenLayout.h"
#include "main_screen/MainViewController.h"

#include <QPointer>
#include <QRegion>
#include <QWidget>

class QMessageBox;
#include <array>
#include <vector>
#include <map>

class BlinkingImage;
class CameraPreviewView;
class LiveStreamStatusView;
class ElidedLabel;
class QLabel;
class QPushButton;
class QShortcut;
class QTimer;
class QTouchEvent;
class RecordingTimeLabel;
class Scheduler;
class ScreenButton;
class UIEngine;

// The main camera screen's widget: the camera picture (the capture puts its
// preview into the picture host, behind everything here), the paused veil, the live status overlay,
// the top bar opposite the board, the side bar with the record, stop, photo,
// mute and live buttons, the live status area and the launch splash. It only
// draws the controller's state and forwards input.
class CameraScreenView : public QWidget {
    Q_OBJECT
public:
    // Registers its status widgets with `ui`.
    CameraScreenView(MainViewController& controller, UIEngine& ui, Scheduler& scheduler, QWidget* parent = nullptr);

    // The controls container: one child screen at a time, pinned to its edges.
    // While the partner basketball controls replace the camera controls the
    // container covers the whole screen; their widget leaves the picture
    // clear, and clicks it does not take reach the picture.
    void addControlsToContainerView(QWidget* screen);
    void removeCurrentControls();
    // Where the controls that cover the screen take clicks (container
    // coordinates); empty: everywhere. Elsewhere the picture takes them.
    void setControlsClickArea(const QRegion& area);
    // The camera screen's own status widgets into UIEngine again (after
    // other controls registered theirs).
    void registerStatusWidgets();
    // The help pages over this screen, as on a first start or from the settings.
    void displayHelpScreen();
    QWidget* controlsVC() const { return m_controlsVC; }
    QWidget* controlsContainerView() const { return m_controlsContainer; }

    ScreenButton* startResumeButton() const { return m_record; }
    ScreenButton* stopButton() const { return m_stop; }
    ScreenButton* liveStreamIconButton() const { return m_live; }
    ScreenButton* showScoreboardButton() const { return m_board; }
    ScreenButton* remoteButton() const { return m_remote; }
    ScreenButton* settingsButton() const { return m_settingsButton; }
    QWidget* topBar() const { return m_topBar; }
    QWidget* sideBar() const { return m_sidebar; }
    // The capture's preview goes in here: the window left of the side bar.
    QWidget* pictureHost() const { return m_pictureHost; }
    // Where each piece went at the last layout.
    const CameraScreenLayout& layout() const { return m_layout; }
    QWidget* pausedOverlay() const { return m_paused; }
    QWidget* splash() const { return m_splash; }
    ScreenButton* photoButton() const { return m_photo; }
    ScreenButton* cameraButton() const { return m_camera; }
    // The highlight length prompt and its four length buttons.
    QWidget* clipDurationPrompt() const { return m_prompt; }
    QPushButton* clipDurationButton(int index) const { return m_promptButtons.at(size_t(index)); }
    QWidget* cameraZoomView() const { return m_zoomRow; }
    QPushButton* zoomButton(int index) const { return m_zoomButtons.at(size_t(index)); }

    // The desktop's forms of the touch gestures: a drag of this length is a
    // swipe, a press held this long (or a right-click) is a long press.
    static constexpr int kSwipeDistance = 40;
    static constexpr int kLongPressMs = 500;
    // A wheel pinch ends when the wheel rests this long.
    static constexpr int kWheelPinchEndMs = 250;
    // A finger that moves further than this makes its touch a drag or a pinch, not a tap.
    static constexpr int kTouchTapSlop = 20;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // A right-click is a long press: on the board it opens the editor (as the
    // menu key does), elsewhere it locks focus. Each click of a double-click
    // is a tap of its own, scored at once.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Ctrl+wheel pinches; so does a touchpad's pinch.
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The photo button's press and hold, and its right-click.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    // The application window full screen exactly while the controller prefers no status bar.
    void applyStatusBarPreference();
    void buildZoomRow();
    void buildClipDurationPrompt();
    void setupShortcuts();
    void showClipDurationPrompt(bool shown);
    // A window of the program over the camera window (the settings) would hide the prompt drawn in it.
    bool promptIsCovered() const;
    // `other`, a window shown, lies over the prompt's place in the camera window.
    bool promptIsUnder(const QWidget& other) const;
    // The prompt shown in the window goes on as the same question in its box.
    void carryClipDurationIntoABox();
    // The same question as a message box of its own, above the windows over the camera window.
    void askClipDurationInABox(const QStringList& titles);
    void closeClipDurationBox();
    void keepToastsOffThePrompt();
    void flash();
    void pinchBy(double factor);
    void endPinch();
    // A press, drag and release of the mouse or of one finger.
    void pressAt(QPointF point);
    void moveTo(QPointF point);
    void releaseAt(QPointF point);
    // One finger as the mouse, two- and three-finger taps and the pinch of two
    // fingers. False for a touch left to the control under it.
    bool readTouch(const QTouchEvent& touch);
    bool takesTouchAt(QPointF point) const;
    bool openBoardEditorAt(const QPointF& point);
    void relayout();
    bool coversScreen() const;
    // The capture's preview in the picture host; none before the capture put it there.
    CameraPreviewView* cameraPreview() const;
    CameraScreenLayoutInput layoutInput() const;
    void fadeOutSplash();
    // Fades from the screen as it looks now to its next look.
    void crossDissolve(int milliseconds);

    MainViewController& m_controller;
    UIEngine& m_ui;
    QWidget* m_pictureHost = nullptr;
    CameraScreenLayout m_layout;
    bool m_relayingOut = false;
    QWidget* m_paused = nullptr;
    LiveStreamStatusView* m_statusOverlay = nullptr;
    QWidget* m_topBar = nullptr;
    QWidget* m_sidebar = nullptr;
    QWidget* m_liveStatus = nullptr;
    QLabel* m_health = nullptr;
    ElidedLabel* m_liveName = nullptr;
    QLabel* m_stats = nullptr;
    RecordingTimeLabel* m_time = nullptr;
    BlinkingImage* m_light = nullptr;
    ScreenButton* m_record = nullptr;
    ScreenButton* m_stop = nullptr;
    ScreenButton* m_photo = nullptr;
    ScreenButton* m_audio = nullptr;
    ScreenButton* m_live = nullptr;
    ScreenButton* m_board = nullptr;
    ScreenButton* m_remote = nullptr;
    ScreenButton* m_settingsButton = nullptr;
    ScreenButton* m_camera = nullptr;
    QWidget* m_zoomRow = nullptr;
    std::array<QPushButton*, 4> m_zoomButtons{};
    QWidget* m_prompt = nullptr;
    std::array<QPushButton*, 4> m_promptButtons{};
    std::vector<QShortcut*> m_promptKeys;  // its children; act only while the prompt is shown
    QPointer<QMessageBox> m_promptBox;     // the prompt asked in a box while covered; null when none is open
    // A press on the picture: where it began, whether it became a long press or a drag.
    QTimer* m_holdTimer = nullptr;
    QPointF m_pressPos;
    bool m_pressActive = false;
    bool m_pressHeld = false;
    bool m_pressMoved = false;
    QTimer* m_photoHoldTimer = nullptr;
    bool m_photoHeld = false;
    QTimer* m_pinchEndTimer = nullptr;
    bool m_pinching = false;
    double m_pinchScale = 1.0;
    // A touch on the picture, from its first finger down to its last up.
    struct FingerTouch {
        bool several = false;  // a second finger came: no tap or swipe of the first
        std::map<int, QPointF> landed;  // by finger
        std::map<int, QPointF> at;  // the fingers down, by finger
        bool moved = false;  // a finger moved past kTouchTapSlop
        int mostFingers = 0;
        std::array<int, 2> pinchIds{-1, -1};
        double pinchStartDistance = 0;
        bool pinching = false;
        double pinchBaseScale = 1.0;  // the zoom when the fingers began to pinch
    };
    FingerTouch m_touch;
    QWidget* m_splash = nullptr;
    QWidget* m_controlsContainer = nullptr;
    QPointer<QWidget> m_controlsVC;
    QRegion m_controlsClickArea;
    bool m_controlsShown = false;
    QString m_healthImage;
};
