/*
 * Draws the HUD as a child widget that covers the view and keeps it there. It filters the resize
 * events of the view and the move events of each watched ancestor, then re-places itself, its
 * button and the area toasts keep clear of. setState copies the state, runs the spinner timer only
 * in Indeterminate, shows the button only in Text mode with a title, restacks the widget, and
 * takes the keyboard or gives it back. bezelRect is the single layout computation shared by
 * painting, button placement and the toast area, so all three agree. dismiss undoes the filters,
 * the focus and the keyboard layer before deleting the widget later.
 */
#include "capture/ProgressHudWidget.h"

#include "app/KeyboardLayer.h"
#include "platform/ToastWidget.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <cmath>
#include <utility>

namespace {
// Sizes in pixels: kIndicator is the side of the square that holds the spinner, ring or tick; the
// bezel is at least kMinWidth by kMinHeight, and details wrap at kDetailsWidth when measured.
constexpr int kMargin = 20;
constexpr int kIndicator = 37;
constexpr int kMinWidth = 175;
constexpr int kMinHeight = 125;
constexpr int kDetailsWidth = 260;
const QColor kBezel(40, 40, 40, 235);

QFont labelFont(const QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    // Bold and 15% larger than the widget's font; bezelRect and paintEvent both use it, so the
    // measured height and the drawn height match.
    f.setPointSizeF(f.pointSizeF() * 1.15);
    return f;
}

bool hasIndicator(ProgressHud::Mode mode) { return mode != ProgressHud::Mode::Text; }

// The view's highest ancestor-or-self in its window that lets clicks through
// to what lies behind it (Qt does so for its children too); null when none does.
QWidget* hudClickThroughTop(QWidget* view) {
    QWidget* top = nullptr;
    // The walk stops before the window, so the window's own attribute never counts, and the last
    // match on the way up is the highest. Example: view C inside B inside A, with B and C both
    // click-through, gives B.
    for (QWidget* w = view; w && !w->isWindow(); w = w->parentWidget())
        if (w->testAttribute(Qt::WA_TransparentForMouseEvents)) top = w;
    return top;
}

QWidget* hudHost(QWidget* view) {
    QWidget* top = hudClickThroughTop(view);
    // With no click-through ancestor the HUD is the view's own child; otherwise it is a sibling of
    // that top widget, so clicks stop at the HUD and do not pass through.
    return top ? top->parentWidget() : view;
}
}  // namespace

ProgressHudWidget::ProgressHudWidget(QWidget* view)
    : QWidget(hudHost(view)), m_view(view), m_button(new QPushButton(this)) {
    setAttribute(Qt::WA_NoSystemBackground);
    for (QWidget* w = view; w && w != parentWidget(); w = w->parentWidget()) {
        w->installEventFilter(this);
        m_between.emplace_back(w);
    }
    followView();
    m_button->hide();
    m_button->setAutoDefault(false);
    setFocusProxy(m_button);  // the keyboard given to the message goes to its answer
    m_button->setStyleSheet(
        "QPushButton { color: white; background: rgba(255,255,255,40); border: 1px solid white; border-radius: 4px;"
        " padding: 4px 18px; }");
    // Runs the action last given by setState; a click before any setState does nothing.
    QObject::connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_buttonAction) m_buttonAction();
    });
    // 80 ms per step over 12 spokes: the brightest spoke goes once around every 960 ms.
    m_spin.setInterval(80);
    QObject::connect(&m_spin, &QTimer::timeout, this, [this] {
        // m_step stays in 0 to 11 and tells paintEvent which spoke is faintest.
        m_step = (m_step + 1) % 12;
        update();
    });
    stackOverView();
    show();
}

void ProgressHudWidget::setState(const ProgressHud::State& state, std::function<void()> buttonAction) {
    m_state = state;
    m_buttonAction = std::move(buttonAction);
    if (state.mode == ProgressHud::Mode::Indeterminate) m_spin.start();
    else m_spin.stop();
    m_button->setText(state.buttonTitle);
    const bool withButton = state.mode == ProgressHud::Mode::Text && !state.buttonTitle.isEmpty();
    m_button->setVisible(withButton);
    // Runs after setVisible because layoutButton and bezelRect read whether the button is hidden;
    // the bezel grows to fit the button only while the button shows.
    layoutButton();
    stackOverView();
    // While its button shows, the message has keys of its own: the screen's do not act under it.
    if (withButton) {
        takeKeyboard();
        KeyboardLayer::attach(*this);
    } else {
        giveKeyboardBack();
        KeyboardLayer::detach(*this);
    }
    // Called last, so the area toasts keep clear of reflects the button just shown or hidden.
    keepToastsOffTheButton();
    update();
}

// A toast never covers the message's answer: the window's toasts keep clear of it.
void ProgressHudWidget::keepToastsOffTheButton() {
    QWidget* host = window();
    const bool answerable = isVisible() && !m_button->isHidden();
    const QRect bezel = bezelRect();
    // The bezel is mapped into window coordinates for the window's toasts; with no visible button,
    // an empty rectangle goes under the same key.
    ToastWidget::keepClear(host, QStringLiteral("progressHudMessage"),
                           answerable ? QRect(mapTo(host, bezel.topLeft()), bezel.size()) : QRect());
}

void ProgressHudWidget::dismiss() {
    m_spin.stop();
    // The filters are removed one by one because the watched widgets outlive this one; QPointer
    // skips any that are already destroyed.
    for (const QPointer<QWidget>& w : m_between)
        if (w) w->removeEventFilter(this);
    giveKeyboardBack();
    KeyboardLayer::detach(*this);
    hide();
    // Runs after hide(), so isVisible() is false and the empty rectangle is passed.
    keepToastsOffTheButton();
    deleteLater();
}

void ProgressHudWidget::followView() {
    if (!m_view) return;
    // The view's top-left mapped into this widget's parent, with the view's size, so the HUD
    // covers exactly the view.
    setGeometry(QRect(m_view->mapTo(parentWidget(), QPoint(0, 0)), m_view->size()));
}

// Over the view and what it holds, under what the screen lays over the view.
void ProgressHudWidget::stackOverView() {
    // As a sibling of the click-through top, the HUD goes just under the first widget after that
    // top in the parent's children list (Qt keeps that list in stacking order). This puts it over
    // the view but under any overlay that sits above. In any other case the HUD is raised.
    QWidget* top = m_view ? hudClickThroughTop(m_view) : nullptr;
    if (!top || top->parentWidget() != parentWidget()) {
        raise();
        return;
    }
    const QObjectList& siblings = parentWidget()->children();
    for (qsizetype i = siblings.indexOf(top) + 1; i < siblings.size(); ++i) {
        auto* above = qobject_cast<QWidget*>(siblings[i]);
        // This widget is skipped so it is not stacked under itself, and windows are skipped
        // because they do not stack with children.
        if (above && above != this && !above->isWindow()) {
            stackUnder(above);
            return;
        }
    }
    raise();
}

void ProgressHudWidget::takeKeyboard() {
    // Returns early, so a second call while the button already has focus does not overwrite
    // m_focusBefore with the button.
    if (m_button->hasFocus()) return;
    QWidget* focus = window()->focusWidget();
    // Focus inside the HUD is not remembered, so giving the keyboard back never returns focus to
    // the HUD itself.
    if (focus && !isAncestorOf(focus)) m_focusBefore = focus;
    m_button->setFocus(Qt::OtherFocusReason);
}

void ProgressHudWidget::giveKeyboardBack() {
    QWidget* focus = window()->focusWidget();
    const bool hadIt = focus && isAncestorOf(focus);
    // m_focusBefore is cleared in every case, so a later call never restores a stale widget.
    QPointer<QWidget> before = std::exchange(m_focusBefore, nullptr);
    // Focus is moved only while it is still inside the HUD; if the user has already put it
    // elsewhere, it stays there.
    if (!hadIt) return;
    if (before && before->isVisible() && before->isEnabled()) before->setFocus(Qt::OtherFocusReason);
    else if (parentWidget()) parentWidget()->setFocus(Qt::OtherFocusReason);
}

void ProgressHudWidget::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Only while the button is visible; other keys, and these keys with no button, go to QWidget's
    // default handling.
    if (!m_button->isHidden() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
        event->accept();
        // click() emits clicked, so these keys run the same action as a mouse click.
        m_button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

QRect ProgressHudWidget::bezelRect() const {
    const QFontMetrics label(labelFont(this));
    const QFontMetrics small(font());
    // Width fits the label plus both margins: a 200-pixel label gives max(175, 240) = 240.
    int width = std::max(kMinWidth, label.horizontalAdvance(m_state.label) + 2 * kMargin);
    int height = kMargin;
    // The indicator square plus 12 pixels of spacing, the same advance paintEvent uses.
    if (hasIndicator(m_state.mode)) height += kIndicator + 12;
    if (!m_state.label.isEmpty()) height += label.height();
    if (!m_state.details.isEmpty()) {
        // The 1000-pixel-high box only bounds the measurement; the width of 260 sets where the
        // lines wrap.
        const QRect r = small.boundingRect(QRect(0, 0, kDetailsWidth, 1000), Qt::TextWordWrap | Qt::AlignHCenter,
                                           m_state.details);
        width = std::max(width, r.width() + 2 * kMargin);
        height += 8 + r.height();
    }
    if (!m_button->isHidden()) height += 12 + m_button->sizeHint().height();
    // Example: Text mode with only a 20-pixel-high label gives 20 + 20 + 20 = 60, which is raised
    // to kMinHeight, 125.
    height = std::max(kMinHeight, height + kMargin);
    // At most the widget's width less 20, but never below kMinWidth: in a 150-pixel widget the
    // bezel is still 175 wide.
    width = std::min(width, std::max(kMinWidth, this->width() - 20));
    // Centred in the widget; if the bezel is larger than the widget, the offsets go negative.
    return QRect((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

void ProgressHudWidget::layoutButton() {
    // Returns when the button is hidden; a hidden button keeps its last geometry.
    if (!!m_button->isHidden()) return;
    const QRect bezel = bezelRect();
    const QSize size = m_button->sizeHint();
    // Centred horizontally, with its bottom kMargin above the bezel's bottom, inside the height
    // bezelRect added for it.
    m_button->setGeometry(bezel.center().x() - size.width() / 2, bezel.bottom() - kMargin - size.height(),
                          size.width(), size.height());
}

bool ProgressHudWidget::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A resize counts only for the view, because only the view's size sets the HUD's size; a move
    // of any watched widget changes where the view lies in the parent.
    if ((type == QEvent::Resize && watched == m_view) || type == QEvent::Move) {
        followView();
        layoutButton();
        keepToastsOffTheButton();
    }
    // The event is passed on and never consumed, so the watched widgets still handle it.
    return QWidget::eventFilter(watched, event);
}

void ProgressHudWidget::mousePressEvent(QMouseEvent* event) { event->accept(); }
void ProgressHudWidget::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void ProgressHudWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Recomputed on every paint from the current size and state, so it matches where layoutButton
    // placed the button.
    const QRect bezel = bezelRect();
    p.setPen(Qt::NoPen);
    p.setBrush(kBezel);
    p.drawRoundedRect(bezel, 10, 10);

    int y = bezel.top() + kMargin;
    const QRectF indicator(bezel.center().x() - kIndicator / 2.0, y, kIndicator, kIndicator);
    switch (m_state.mode) {
    case ProgressHud::Mode::Indeterminate:
        for (int i = 0; i < 12; ++i) {
            QColor c(Qt::white);
            // Opacity falls off from the step: at m_step 3, spoke 3 gets 0.15, spoke 4 about 0.23,
            // and spoke 2 the full 1.0.
            c.setAlphaF(0.15 + 0.85 * double((i + 12 - m_step) % 12) / 11.0);
            p.save();
            p.translate(indicator.center());
            // Twelve spokes 30 degrees apart, each a 4 by 10 rounded bar at the top edge of the
            // rotated square.
            p.rotate(i * 30.0);
            p.setBrush(c);
            p.drawRoundedRect(QRectF(-2, -kIndicator / 2.0, 4, 10), 2, 2);
            p.restore();
        }
        break;
    case ProgressHud::Mode::AnnularDeterminate: {
        const QRectF ring = indicator.adjusted(2, 2, -2, -2);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 50), 3));
        p.drawEllipse(ring);
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        // Qt angles are in sixteenths of a degree: the arc starts at 12 o'clock (90°), and a
        // negative span runs clockwise, so progress 0.25 gives -1440, a quarter turn.
        p.drawArc(ring, 90 * 16, -int(std::lround(m_state.progress * 360 * 16)));
        break;
    }
    case ProgressHud::Mode::CustomView: {
        // "Checkmark", drawn as a template image in the content colour.
        QPainterPath tick;
        tick.moveTo(indicator.left() + 4, indicator.center().y());
        tick.lineTo(indicator.left() + 14, indicator.bottom() - 6);
        tick.lineTo(indicator.right() - 3, indicator.top() + 5);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
        break;
    }
    case ProgressHud::Mode::Text:
        break;
    }
    // The same advance as in bezelRect, so the text lands where that height was reserved.
    if (hasIndicator(m_state.mode)) y += kIndicator + 12;

    p.setPen(Qt::white);
    if (!m_state.label.isEmpty()) {
        p.setFont(labelFont(this));
        const int h = QFontMetrics(p.font()).height();
        p.drawText(QRect(bezel.left() + 8, y, bezel.width() - 16, h), Qt::AlignCenter, m_state.label);
        y += h;
    }
    if (!m_state.details.isEmpty()) {
        p.setFont(font());
        y += 8;
        const QRect area(bezel.left() + kMargin, y, bezel.width() - 2 * kMargin, bezel.bottom() - y);
        // Top-aligned, so the lines start right under the label, whatever room is left below them.
        p.drawText(area, Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop, m_state.details);
    }
}
