// The camera screen's mouse, wheel, key, touchpad and touchscreen input,
// turned into the touch gestures the controller knows: a click is a tap, a
// drag of at least kSwipeDistance a swipe, a press held kLongPressMs or a
// right-click a long press, two- and three-finger touches (or keys 2 and 3)
// the two- and three-finger taps, and a pinch of two fingers, Ctrl+wheel or a
// touchpad pinch a pinch. One finger works as the mouse Qt makes of it.
// Buttons take their own clicks, never these.
#include "main_screen/CameraScreenView.h"

#include "app/Settings.h"
#include "main_screen/ScreenButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QShortcut>
#include <QTimer>
#include <QTouchEvent>
#include <QWheelEvent>
#include <cmath>

namespace {
// One wheel notch zooms by this factor.
constexpr double kWheelStep = 1.1;
}  // namespace

void CameraScreenView::setupShortcuts() {
    // The screen's keys act only while the keyboard is in this screen: never
    // while the library, the settings or an editor is the active window (a
    // window's shortcuts would also fire from a tool window over it, as the
    // board editor is). So the screen takes the keyboard itself. Nor while a
    // layer with keys of its own lies over the screen (the help, the save's
    // message): that one has the keyboard, and these keys are its plain keys
    // (KeyboardLayer).
    setFocusPolicy(Qt::StrongFocus);
    // Touches come here as well as the mouse events Qt makes of one finger.
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Each key stands for a button and acts only where a click on it would:
    // while that button is shown and enabled, and then as the click does. A
    // dimmed stop button stops nothing, so S asks nothing either. P and H
    // name the photo and the highlight, which the gestures on the picture
    // also give: they follow the photo button where its click is theirs.
    // Keys with no button: the two- and three-finger taps, and the settings,
    // which Ctrl+, opens also while a partner's set-up hides their button.
    struct Key {
        QKeySequence keys;
        std::function<ScreenButton*()> button;  // the one it stands for now; none: no button
        std::function<bool()> called;            // the button's state calls for this key's action
        std::function<void()> action;
    };
    MainViewController& c = m_controller;
    const auto always = [] { return true; };
    const auto none = [] { return static_cast<ScreenButton*>(nullptr); };
    const auto photoButtonWhenItsClickIs = [this](GestureOption option) {
        return [this, option] { return m_controller.photoButtonSingleTap() == option ? m_photo : nullptr; };
    };
    const std::vector<Key> keys = {
        {QKeySequence(Qt::Key_R), [this] { return m_record; }, [&c] { return !c.startResumeButton().selected; },
         [&c] { c.toggleStartRecordingFromUI(); }},
        {QKeySequence(Qt::Key_Space), [this] { return m_record; },
         [&c] { return c.videoRecordingIsActive() || c.videoRecordingIsPaused(); }, [&c] { c.toggleStartRecordingFromUI(); }},
        {QKeySequence(Qt::Key_S), [this] { return m_stop; }, always, [&c] { c.stopRecord(); }},
        {QKeySequence(Qt::Key_L), [this] { return m_live; }, always, [&c] { c.liveStreamStartStopAction(); }},
        {QKeySequence(Qt::Key_P), photoButtonWhenItsClickIs(GestureOption::GestureOptionPhotoCapture), always,
         [&c] { c.handleGestureOption(int(GestureOption::GestureOptionPhotoCapture)); }},
        {QKeySequence(Qt::Key_H), photoButtonWhenItsClickIs(GestureOption::GestureOptionHighlights), always,
         [&c] { c.captureHighlightClip(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Comma), none, always, [&c] { c.showSettings(); }},
        {QKeySequence(Qt::Key_2), none, always, [&c] { c.handleTwoFingerTap(); }},
        {QKeySequence(Qt::Key_3), none, always, [&c] { c.handleThreeFingerTap(); }},
    };
    for (const Key& key : keys) {
        auto* shortcut = new QShortcut(key.keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, key] {
            const ScreenButton* button = key.button();
            // While the partner's controls replace the camera's own, the keys
            // stand in for the buttons those hide, dimmed or not as they are.
            const bool shown = button && (button->isVisibleTo(this) || m_controller.whiteLabelUserInterfaceIsShown());
            if (button && !(shown && button->isEnabled())) return;
            if (key.called()) key.action();
        });
    }

    m_holdTimer = new QTimer(this);
    m_holdTimer->setSingleShot(true);
    m_holdTimer->setInterval(kLongPressMs);
    connect(m_holdTimer, &QTimer::timeout, this, [this] {
        m_pressHeld = true;
        m_controller.handleLongPress(m_pressPos, false);
    });
    m_photoHoldTimer = new QTimer(this);
    m_photoHoldTimer->setSingleShot(true);
    m_photoHoldTimer->setInterval(kLongPressMs);
    connect(m_photoHoldTimer, &QTimer::timeout, this, [this] {
        m_photoHeld = true;
        m_photo->setDown(false);
        m_controller.handleLongPressOnButton();
    });
    m_pinchEndTimer = new QTimer(this);
    m_pinchEndTimer->setSingleShot(true);
    m_pinchEndTimer->setInterval(kWheelPinchEndMs);
    connect(m_pinchEndTimer, &QTimer::timeout, this, &CameraScreenView::endPinch);
}

bool CameraScreenView::openBoardEditorAt(const QPointF& point) {
    const QRectF area = m_controller.boardArea();
    if (area.isEmpty() || !area.contains(point)) return false;
    m_controller.showEditScoreboardSettings();
    return true;
}

void CameraScreenView::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // The menu key opens the editor wherever the pointer is.
        if (!openBoardEditorAt(m_controller.boardArea().center())) event->ignore();
        return;
    }
    m_controller.handleLongPress(event->pos(), false);
}

void CameraScreenView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second click of a double-click is one more tap: a scorer taps twice for two points.
    mousePressEvent(event);
}

void CameraScreenView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressAt(event->position());
    event->accept();
}

void CameraScreenView::mouseMoveEvent(QMouseEvent* event) {
    moveTo(event->position());
}

void CameraScreenView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressActive) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    releaseAt(event->position());
}

void CameraScreenView::pressAt(QPointF point) {
    m_pressPos = point;
    m_pressActive = true;
    m_pressHeld = false;
    m_pressMoved = false;
    m_holdTimer->start();
}

void CameraScreenView::moveTo(QPointF point) {
    if (!m_pressActive) return;
    // A press that wanders is a drag, not a hold.
    if ((point - m_pressPos).manhattanLength() > QApplication::startDragDistance()) {
        m_pressMoved = true;
        m_holdTimer->stop();
    }
}

void CameraScreenView::releaseAt(QPointF point) {
    m_pressActive = false;
    m_holdTimer->stop();
    if (m_pressHeld) return;
    const QPointF delta = point - m_pressPos;
    const double width = this->width();
    if (std::abs(delta.y()) >= kSwipeDistance && std::abs(delta.y()) >= std::abs(delta.x())) {
        if (delta.y() < 0) m_controller.handleSwipeUp(m_pressPos, width);
        else m_controller.handleSwipeDown(m_pressPos, width);
        return;
    }
    if (std::abs(delta.x()) >= kSwipeDistance) {
        if (delta.x() < 0) m_controller.handleSwipeLeft();
        else m_controller.handleSwipeRight();
        return;
    }
    if (m_pressMoved) return;
    // At once, however soon the next tap comes: each one counts.
    m_controller.handleSingleTap(m_pressPos);
}

void CameraScreenView::pinchBy(double factor) {
    if (!std::isfinite(factor) || factor <= 0) return;
    if (!m_pinching) {
        m_pinching = true;
        m_pinchScale = m_controller.pinchBegan();
    }
    m_pinchScale = std::clamp(m_pinchScale * factor, 1.0, 10.0);
    m_controller.pinchChanged(m_pinchScale);
}

void CameraScreenView::endPinch() {
    if (!std::exchange(m_pinching, false)) return;
    m_controller.pinchEnded(m_pinchScale);
}

void CameraScreenView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QWidget::wheelEvent(event);
        return;
    }
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) return;
    pinchBy(std::pow(kWheelStep, notches));
    m_pinchEndTimer->start();
    event->accept();
}

namespace {
double distanceBetween(const std::map<int, QPointF>& at, const std::array<int, 2>& ids) {
    const auto a = at.find(ids[0]);
    const auto b = at.find(ids[1]);
    if (a == at.end() || b == at.end()) return 0;
    const QPointF d = a->second - b->second;
    return std::hypot(d.x(), d.y());
}
}  // namespace

bool CameraScreenView::takesTouchAt(QPointF point) const {
    // A control under the finger takes it as the click Qt makes of it.
    for (QWidget* under = childAt(point.toPoint()); under && under != this; under = under->parentWidget())
        if (qobject_cast<QAbstractButton*>(under) || (under->focusPolicy() & Qt::ClickFocus)) return false;
    return true;
}

bool CameraScreenView::readTouch(const QTouchEvent& touch) {
    if (touch.points().isEmpty()) return false;
    if (touch.type() == QEvent::TouchBegin) {
        m_touch = {};
        if (!takesTouchAt(touch.points().front().position())) return false;
    }
    const bool ending = touch.type() == QEvent::TouchEnd || touch.type() == QEvent::TouchCancel;
    int down = 0;
    for (const QEventPoint& point : touch.points()) {
        if (point.state() == QEventPoint::Released) m_touch.at.erase(point.id());
        else ++down;
        // A still finger keeps the place it had: its event may not repeat it.
        if (point.state() == QEventPoint::Stationary) continue;
        const QPointF start = m_touch.landed.try_emplace(point.id(), point.position()).first->second;
        if ((point.position() - start).manhattanLength() > kTouchTapSlop) m_touch.moved = true;
        if (point.state() != QEventPoint::Released) m_touch.at[point.id()] = point.position();
    }
    m_touch.mostFingers = std::max(m_touch.mostFingers, down);
    if (down >= 2 && !m_touch.several) {
        // The first finger's press was taken as the start of a tap: it is none.
        m_touch.several = true;
        m_pressActive = false;
        m_holdTimer->stop();
        m_touch.pinchIds = {m_touch.at.begin()->first, std::next(m_touch.at.begin())->first};
        m_touch.pinchStartDistance = distanceBetween(m_touch.at, m_touch.pinchIds);
    }
    if (!m_touch.several) {
        // One finger taps, swipes and holds as the mouse does.
        const QEventPoint& finger = touch.points().front();
        if (touch.type() == QEvent::TouchCancel) {
            m_pressActive = false;
            m_holdTimer->stop();
        } else if (touch.type() == QEvent::TouchBegin) {
            pressAt(finger.position());
        } else if (ending) {
            if (m_pressActive) releaseAt(finger.position());
        } else if (finger.state() != QEventPoint::Stationary) {
            moveTo(finger.position());
        }
        if (ending) m_touch = {};
        return true;
    }
    const bool bothDown = m_touch.at.count(m_touch.pinchIds[0]) && m_touch.at.count(m_touch.pinchIds[1]);
    const double distance = distanceBetween(m_touch.at, m_touch.pinchIds);
    if (!m_touch.pinching && bothDown && m_touch.pinchStartDistance > 0 &&
        std::abs(distance - m_touch.pinchStartDistance) > kTouchTapSlop) {
        m_touch.pinching = true;
        if (!m_pinching) {
            m_pinching = true;
            m_pinchScale = m_controller.pinchBegan();
        }
        m_touch.pinchBaseScale = m_pinchScale;
    }
    if (m_touch.pinching && bothDown && distance > 0) {
        // The zoom follows the fingers' spread since the pinch began, as a touch pinch does.
        m_pinchScale = std::clamp(m_touch.pinchBaseScale * distance / m_touch.pinchStartDistance, 1.0, 10.0);
        m_controller.pinchChanged(m_pinchScale);
    }
    if (m_touch.pinching && !bothDown) endPinch();
    if (!ending) return true;
    const FingerTouch done = std::exchange(m_touch, {});
    if (done.pinching || done.moved || touch.type() == QEvent::TouchCancel) return true;
    if (done.mostFingers == 2) m_controller.handleTwoFingerTap();
    else if (done.mostFingers == 3) m_controller.handleThreeFingerTap();
    return true;
}

bool CameraScreenView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // A touch taken here makes no mouse events; one left (on a control)
        // reaches it as the mouse events Qt makes of it.
        event->setAccepted(readTouch(*static_cast<QTouchEvent*>(event)));
        return event->isAccepted();
    default: break;
    }
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The touchpad gives the change of scale since its last event.
            pinchBy(1.0 + gesture->value());
            return true;
        }
        if (gesture->gestureType() == Qt::EndNativeGesture) {
            endPinch();
            return true;
        }
    }
    return QWidget::event(event);
}

bool CameraScreenView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_photo) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_photo->isEnabled()) {
            m_photoHeld = false;
            m_photoHoldTimer->start();
        }
        break;
    case QEvent::MouseButtonRelease:
        m_photoHoldTimer->stop();
        // A hold already ran the long-press option: the release is no click.
        if (std::exchange(m_photoHeld, false)) return true;
        break;
    case QEvent::ContextMenu:
        m_photoHoldTimer->stop();
        m_controller.handleLongPressOnButton();
        return true;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}
