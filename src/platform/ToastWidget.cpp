/*
 * Draws a toast bubble as a child widget over its host window and keeps it placed there. The
 * constructor lays it out, shows it, starts its duration timer and fades in; the timer's dismiss()
 * fades out and deletes it, while a left click deletes it at once. layoutInHost() sizes the bubble
 * from the text and places it at the top, center or bottom. It then moves the bubble clear of the
 * host's keep-clear areas and open message boxes, masking out what it cannot avoid. An event
 * filter on the host lays it out again on resize or property change, and moves it to another
 * window when the host is hidden.
 */
#include "platform/ToastWidget.h"

#include "platform/TopWindow.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QRegion>
#include <QVariantMap>
#include <vector>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kShadow = 10;       // room around the bubble for its shadow
constexpr int kEdgeMargin = 16;   // distance from the window's edge at top/bottom
constexpr int kTitleGap = 6;      // between the title and the message
constexpr int kTextFlags = Qt::TextWordWrap;

// Rounds to the nearest pixel, halves away from zero: 2.5 gives 3.
int px(double value) { return static_cast<int>(std::lround(value)); }

QRect textBounds(const QFont& font, int maxWidth, Qt::Alignment alignment, const QString& text) {
    if (text.isEmpty()) return {};
    const QFontMetrics metrics(font);
    // A very tall rectangle lets word wrapping measure the full height at this width; empty text
    // takes no space, which also drops the title gap.
    return metrics.boundingRect(QRect(0, 0, std::max(1, maxWidth), 100000),
                                static_cast<int>(alignment) | kTextFlags, text);
}

}  // namespace

ToastWidget::ToastWidget(ToastRequest request, QWidget* host)
    : QWidget(host), m_request(std::move(request)), m_host(host) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Assistive tools get the title and message on two lines, or the message alone.
    setAccessibleName(m_request.title.isEmpty() ? m_request.message
                                                : m_request.title + QLatin1Char('\n') + m_request.message);
    // Watching the host lets the toast follow its resizes, keep-clear changes and hiding.
    host->installEventFilter(this);

    layoutInHost();
    raise();
    show();

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ToastWidget::dismiss);
    // A duration of 2.5 gives 2500 ms; a negative one expires at once.
    m_timer.start(std::max(0, px(m_request.duration * 1000.0)));
    // Starts from m_opacity's initial 0.
    fadeTo(1.0, false);
}

void ToastWidget::keepClear(QWidget* window, const QString& name, const QRect& area) {
    if (!window) return;
    QVariantMap areas = window->property(kKeepClearProperty).toMap();
    const QVariant before = areas.value(name);
    if (area.isEmpty()) areas.remove(name);
    else areas.insert(name, area);
    // Unchanged areas set no property, so toasts are not laid out again for nothing.
    if (areas.value(name) == before) return;
    window->setProperty(kKeepClearProperty, areas);
}

void ToastWidget::setOpacity(qreal opacity) {
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    update();
}

void ToastWidget::dismiss() {
    // A second dismiss, or one after a click, does nothing.
    if (m_leaving) return;
    m_leaving = true;
    m_timer.stop();
    // While fading out, it lets clicks through to the window below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    fadeTo(0.0, true);
}

void ToastWidget::fadeTo(qreal target, bool deleteWhenDone) {
    // A new fade replaces a running one, which deletes itself on stop because it was started with
    // DeleteWhenStopped.
    if (m_fade) m_fade->stop();
    const int ms = px(std::max(0.0, m_request.style.fadeDuration) * 1000.0);
    if (ms == 0) {
        setOpacity(target);
        if (deleteWhenDone) deleteLater();
        return;
    }
    m_fade = new QPropertyAnimation(this, "opacity", this);
    // Scaled by the distance left: a 0.3 s fade from opacity 0.6 to 0 takes 180 ms, plus 1.
    m_fade->setDuration(static_cast<int>(std::lround(ms * std::abs(target - m_opacity))) + 1);
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(target);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    // Deletion waits for the fade to finish.
    if (deleteWhenDone) connect(m_fade, &QPropertyAnimation::finished, this, &QObject::deleteLater);
    m_fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ToastWidget::layoutInHost() {
    if (!m_host) return;
    const ToastStyle& style = m_request.style;
    const QSize area = m_host->size();
    // A host wider than tall uses the landscape share.
    const double widthShare = area.width() > area.height() ? style.maxWidthPercentageLandscape
                                                           : style.maxWidthPercentage;
    const int maxWidth = std::max(1, px(area.width() * std::clamp(widthShare, 0.0, 1.0)));
    const int maxHeight = std::max(1, px(area.height() * std::clamp(style.maxHeightPercentage, 0.0, 1.0)));
    const int hPad = px(style.horizontalPadding);
    const int vPad = px(style.verticalPadding);
    // The text gets what remains inside the padding, at least one pixel.
    const int textMax = std::max(1, maxWidth - 2 * hPad);

    const QRect title = textBounds(style.titleFont, textMax, style.titleAlignment, m_request.title);
    const QRect message = textBounds(style.messageFont, textMax, style.messageAlignment, m_request.message);
    const int gap = (!title.isEmpty() && !message.isEmpty()) ? kTitleGap : 0;
    // The bubble narrows to the wider text: a 200-pixel message with 12 pixels of padding makes a
    // 224-pixel bubble when that fits.
    const int textWidth = std::min(textMax, std::max(title.width(), message.width()));
    const int bubbleWidth = std::min(maxWidth, textWidth + 2 * hPad);
    // Height is capped by the height share; text beyond it is cut off when painted.
    const int bubbleHeight = std::min(maxHeight, title.height() + gap + message.height() + 2 * vPad);

    // The bubble sits kShadow pixels inside the widget, leaving room for the shadow on every side.
    m_bubble = QRect(kShadow, kShadow, bubbleWidth, bubbleHeight);
    m_titleRect = QRect(kShadow + hPad, kShadow + vPad, textWidth, title.height());
    m_messageRect = QRect(kShadow + hPad, m_titleRect.bottom() + 1 + gap, textWidth, message.height());

    const QSize outer(bubbleWidth + 2 * kShadow, bubbleHeight + 2 * kShadow);
    // Centered across the host; x and y are the widget's corner, kShadow up and left of the
    // bubble.
    const int x = (area.width() - bubbleWidth) / 2 - kShadow;
    int y = 0;
    switch (m_request.position) {
    // This puts the bubble's top kEdgeMargin below the host's top.
    case ToastPosition::Top: y = kEdgeMargin - kShadow; break;
    case ToastPosition::Center: y = (area.height() - bubbleHeight) / 2 - kShadow; break;
    case ToastPosition::Bottom: y = area.height() - kEdgeMargin - bubbleHeight - kShadow; break;
    }
    // Clear of what the window keeps clear, as near its place as the window allows.
    std::vector<QRect> keep;
    for (const QVariant& area : m_host->property(kKeepClearProperty).toMap())
        if (const QRect r = area.toRect(); r.isValid() && !r.isEmpty()) keep.push_back(r);
    // A question open over the window is a window of its own, above this one:
    // a toast under it would not be seen.
    for (const QMessageBox* box : m_host->findChildren<QMessageBox*>()) {
        if (!box->isWindow() || !box->isVisible()) continue;
        const QRect over = box->frameGeometry();
        // The box's frame is mapped from global coordinates into the host and cut to it, then kept
        // clear like the named areas.
        const QRect r = QRect(m_host->mapFromGlobal(over.topLeft()), over.size()).intersected(m_host->rect());
        if (!r.isEmpty()) keep.push_back(r);
    }
    const auto clearAt = [&](int top) {
        const QRect bubble(x + kShadow, top, bubbleWidth, bubbleHeight);
        // A place counts only if the bubble stays kEdgeMargin inside the host's top and bottom and
        // meets no kept area.
        if (top < kEdgeMargin || bubble.bottom() >= area.height() - kEdgeMargin) return false;
        return std::none_of(keep.begin(), keep.end(), [&](const QRect& r) { return r.intersects(bubble); });
    };
    // Moves only when the preferred place is blocked.
    if (!keep.empty() && !clearAt(y + kShadow)) {
        std::vector<int> tops;
        for (const QRect& r : keep) {
            // Each kept area offers two tops: kEdgeMargin below it, or kEdgeMargin above it.
            tops.push_back(r.bottom() + 1 + kEdgeMargin);
            tops.push_back(r.top() - kEdgeMargin - bubbleHeight);
        }
        // Tried in order of distance from y; if none is clear, y keeps the position's place and
        // the mask below applies.
        std::sort(tops.begin(), tops.end(), [&](int a, int b) { return std::abs(a - y) < std::abs(b - y); });
        for (int top : tops) {
            if (clearAt(top)) {
                y = top - kShadow;
                break;
            }
        }
    }
    // No room: what is kept clear shows through and takes its own clicks.
    QRegion shown(QRect(QPoint(0, 0), outer));
    // Kept areas are in host coordinates; shifting by the widget's corner puts them in its own.
    for (const QRect& r : keep) shown -= r.translated(-x, -y);
    // An untouched region means nothing overlaps, so no mask is set.
    if (shown == QRegion(QRect(QPoint(0, 0), outer))) clearMask();
    else setMask(shown);
    setGeometry(QRect(QPoint(x, y), outer));
}

void ToastWidget::paintEvent(QPaintEvent*) {
    const ToastStyle& style = m_request.style;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    const double radius = std::max(0.0, style.cornerRadius);

    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(m_bubble), radius, radius);

    if (style.displayShadow) {
        // A soft shadow below the bubble, kept off the bubble itself so a
        // translucent background is not darkened by it.
        QPainterPath outside;
        // The clip is the whole widget minus the bubble, so the shadow is painted only outside it.
        outside.addRect(QRectF(rect()));
        p.save();
        p.setClipPath(outside.subtracted(bubble));
        p.setPen(Qt::NoPen);
        // Ten layers of alpha 9, each 3 pixels lower, run from widest to narrowest, so the shadow
        // stacks darker nearer the bubble.
        for (int i = kShadow; i >= 1; --i) {
            const double spread = i;
            QPainterPath layer;
            layer.addRoundedRect(QRectF(m_bubble).adjusted(-spread, -spread + 3, spread, spread + 3),
                                 radius + spread, radius + spread);
            p.setBrush(QColor(0, 0, 0, 9));
            p.drawPath(layer);
        }
        p.restore();
    }

    // An invalid color leaves the bubble unfilled.
    if (style.backgroundColor.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(style.backgroundColor);
        p.drawPath(bubble);
    }

    // Text that runs past the bubble is cut at its rounded edge.
    p.setClipPath(bubble);
    if (!m_request.title.isEmpty()) {
        p.setFont(style.titleFont);
        p.setPen(style.titleColor);
        p.drawText(m_titleRect, static_cast<int>(style.titleAlignment) | kTextFlags, m_request.title);
    }
    if (!m_request.message.isEmpty()) {
        p.setFont(style.messageFont);
        p.setPen(style.messageColor);
        p.drawText(m_messageRect, static_cast<int>(style.messageAlignment) | kTextFlags, m_request.message);
    }
}

void ToastWidget::mousePressEvent(QMouseEvent* event) {
    // Taken here so the release comes back to the toast, not the window below.
    event->accept();
}

void ToastWidget::mouseReleaseEvent(QMouseEvent* event) {
    // Only a release inside the widget dismisses it, so pressing and dragging off it cancels.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        // A tap hides it now; the fade is for the timer running out.
        m_leaving = true;
        // m_leaving set above makes later dismiss() calls and host hides do nothing while it goes.
        m_timer.stop();
        hide();
        deleteLater();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

bool ToastWidget::eventFilter(QObject* watched, QEvent* event) {
    // keepClear() changes a dynamic property on the host, so the toast re-places itself as the
    // areas change.
    if (watched == m_host && (event->type() == QEvent::Resize || event->type() == QEvent::DynamicPropertyChange))
        layoutInHost();
    // Its window goes (closed, hidden, deleted; not minimised): the toast
    // stays for its time on the window that stays.
    if (watched == m_host && event->type() == QEvent::Hide && !event->spontaneous() && !m_leaving) {
        // With no window to go to, the toast stays with its hidden host.
        if (QWidget* stays = TopWindow::outliving(m_host)) {
            m_host->removeEventFilter(this);
            m_host = stays;
            // Reparenting hides a widget, hence the show() below.
            setParent(stays);
            stays->installEventFilter(this);
            layoutInHost();
            raise();
            show();
        }
    }
    return QWidget::eventFilter(watched, event);
}
