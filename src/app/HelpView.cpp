/*
 * A swipeable help overlay that covers its host widget. It paints the page pictures and text
 * itself and slides between pages by moving a fractional page position, while a HelpViewController
 * makes every paging and dismissal decision. Keys, clicks, drags and the two buttons call the
 * controller. The controller answers through its changed, pageRequested and dismissRequested
 * signals, which refresh the buttons, move the position or fade the overlay out. A swipe's landing
 * is reported through didFinishAnimating when its slide ends, or earlier when another slide or a
 * press cuts it short.
 */
#include "app/HelpView.h"

#include "app/HLButton.h"
#include "app/HelpPageArt.h"
#include "app/HelpViewController.h"
#include "app/KeyboardLayer.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kSlideMs = 320;
constexpr int kFadeMs = 250;
constexpr double kTapSlop = 8.0;           // pixels a click may move
// Release rule: a drag goes on to the neighbouring page once it has moved more than 0.22 of a
// page, or any distance that way at more than 1.2 pages per second.
constexpr double kSettleFraction = 0.22;   // of a page, to go on after a drag
constexpr double kFlickSpeed = 1.2;        // pages per second that go on anyway
// Past the first or last page the position moves 0.3 as far as the pointer: dragging half a page
// before page 0 shows -0.15.
constexpr double kRubberBand = 0.3;        // how far past either end a drag follows
constexpr int kPrimaryWidth = 120;
constexpr int kPrimaryHeight = 44;
const char* const kSecondaryStyle =
    "QPushButton { color: rgb(200,208,224); background: transparent; border: none; font-size: 16px;"
    " font-weight: 600; padding: 8px 14px; }"
    "QPushButton:hover { color: white; }";
const char* const kPrimaryStyle =
    "QPushButton { color: white; background: rgb(255,149,0); border: none; border-radius: 8px; font-size: 16px;"
    " font-weight: 600; }"
    "QPushButton:hover { background: rgb(255,170,51); }";
}  // namespace

HelpView::HelpView(QWidget* host)
    : QWidget(host), m_controller(new HelpViewController(this)), m_host(host) {
    setObjectName("HelpViewController");
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_AcceptTouchEvents, false);  // touches arrive as mouse drags
    // It covers its host: a click on it, taken or not, is no click on what lies under it.
    setAttribute(Qt::WA_NoMousePropagation);

    m_dismissButton = new QPushButton(this);
    m_dismissButton->setObjectName("dismissButton");
    m_dismissButton->setFlat(true);
    m_dismissButton->setCursor(Qt::PointingHandCursor);
    m_dismissButton->setFocusPolicy(Qt::NoFocus);
    m_nextButton = new HLButton(tr("Next"), this);
    m_nextButton->setObjectName("nextButton");
    m_nextButton->setNewBackgroundColor(QColor(255, 149, 0));
    m_nextButton->setFocusPolicy(Qt::NoFocus);

    m_slide = new QVariantAnimation(this);
    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    // m_position is the page on show, fractional during slides and drags: at 1.3, page 1 fills 70%
    // of the area and page 2 fills 30%. The animation drives it and repaints.
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_position = v.toDouble();
        update();
    });
    connect(m_slide, &QVariantAnimation::finished, this, &HelpView::finishSlide);

    connect(m_dismissButton, &QPushButton::clicked, m_controller, &HelpViewController::dismissButtonAction);
    connect(m_nextButton, &QPushButton::clicked, m_controller, &HelpViewController::gotoNextPage);
    connect(m_controller, &HelpViewController::changed, this, &HelpView::refresh);
    connect(m_controller, &HelpViewController::pageRequested, this,
            [this](int page, bool animated) {
                // A request without animation jumps: the slide is stopped and both the position
                // and the target are set, so targetPage and later slides start from the new page.
                if (animated) slideTo(page, false);
                else {
                    m_slide->stop();
                    m_position = m_slideTarget = page;
                    update();
                }
            });
    connect(m_controller, &HelpViewController::dismissRequested, this, &HelpView::fadeOutAndClose);

    if (host) {
        host->installEventFilter(this);
        setGeometry(host->rect());
    }
    // The overlay starts hidden until present shows it.
    hide();
    refresh();
    KeyboardLayer::attach(*this);
}

HelpView::~HelpView() {
    // The filter is removed from the host, which may outlive this widget.
    if (m_host) m_host->removeEventFilter(this);
}

void HelpView::present() {
    if (m_host) setGeometry(m_host->rect());
    show();
    raise();
    // Without animation the overlay simply appears, with no effect installed.
    if (!m_animate) return;
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0);
    setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(kFadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // The effect goes once in: it would slow every repaint.
    connect(fade, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

bool HelpView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_host && event->type() == QEvent::Resize) setGeometry(m_host->rect());
    // Host events pass on unchanged; the filter only watches for resizes.
    return QWidget::eventFilter(watched, event);
}

QRect HelpView::helpArea() const {
    // Pages and buttons share this column: at most 920 px wide, with 24 px of margin on each side,
    // centred, starting 28 px down and keeping 126 px below. A 1200×800 overlay gives x 140, width
    // 920 and height 674; under 126 px tall, the height is 0.
    const int bottomBar = 86;
    const int w = std::min(width() - 48, 920);
    const int h = std::max(0, height() - bottomBar - 40);
    return {(width() - w) / 2, 28, w, h};
}

void HelpView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeButtons();
}

QRect HelpView::primaryButtonRect() const {
    const QRect area = helpArea();
    // The primary button is right-aligned under the help area, 66 px above the bottom.
    return {area.right() - kPrimaryWidth, height() - 66, kPrimaryWidth, kPrimaryHeight};
}

void HelpView::placeButtons() {
    const QRect primary = primaryButtonRect();
    m_nextButton->setFixedSize(primary.size());
    m_nextButton->move(primary.topLeft());
    // Without "Next", "Done" is the way on: it takes Next's place and look,
    // so the pointer that clicked through the pages finds it there.
    const bool dismissIsPrimary = m_controller->nextButtonHidden();
    m_dismissButton->setStyleSheet(dismissIsPrimary ? kPrimaryStyle : kSecondaryStyle);
    if (dismissIsPrimary) {
        m_dismissButton->setGeometry(primary);
    } else {
        // Secondary look: natural size, at the help area's left, vertically centred on the primary
        // button's row.
        m_dismissButton->adjustSize();
        m_dismissButton->move(helpArea().left(), primary.y() + (primary.height() - m_dismissButton->height()) / 2);
    }
}

void HelpView::refresh() {
    m_dismissButton->setText(m_controller->dismissButtonTitle());
    // Runs on every controller change and re-places the buttons, because the dismiss button may
    // have to swap its look.
    m_nextButton->setVisible(!m_controller->nextButtonHidden());
    placeButtons();
    update();
}

int HelpView::targetPage() const {
    // While a slide runs this is the page being headed for, so repeated arrow keys step on from
    // there rather than from the page being left.
    return m_slide->state() == QAbstractAnimation::Running ? m_slideTarget : m_controller->currentPage();
}

void HelpView::slideTo(int page, bool swipe) {
    // A slide still under way lands first, so the controller hears of every page.
    if (m_slide->state() == QAbstractAnimation::Running) {
        m_slide->stop();
        // stop does not emit finished, so the interrupted swipe is reported here as a change.
        if (m_pendingSwipe) m_controller->didFinishAnimating(*std::exchange(m_pendingSwipe, std::nullopt), true);
    }
    m_slideTarget = page;
    m_pendingSwipe = swipe ? std::optional<int>(page) : std::nullopt;
    // With nothing to animate, the slide lands at once, and finishSlide still reports any swipe.
    if (!m_animate || std::abs(m_position - page) < 1e-6) {
        m_position = page;
        finishSlide();
        update();
        return;
    }
    m_slide->setStartValue(m_position);
    m_slide->setEndValue(static_cast<double>(page));
    m_slide->start();
}

void HelpView::finishSlide() {
    m_position = m_slideTarget;
    // The swipe is taken out of m_pendingSwipe, so it is reported only once. It counts as a change
    // only when the controller is not already on that page.
    if (const std::optional<int> page = std::exchange(m_pendingSwipe, std::nullopt))
        m_controller->didFinishAnimating(*page, *page != m_controller->currentPage());
    update();
}

void HelpView::swipe(bool forward) {
    const int from = targetPage();
    const std::optional<int> to =
        forward ? m_controller->viewControllerAfter(from) : m_controller->viewControllerBefore(from);
    // The controller supplies the neighbour; at either end there is none, and nothing slides.
    if (to) slideTo(*to, true);
}

void HelpView::pressPrimaryButton() {
    // "Done" takes Next's place on the last page.
    if (m_controller->nextButtonHidden()) m_controller->dismissButtonAction();
    else m_controller->gotoNextPage();
}

void HelpView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_PageDown: swipe(true); break;
    case Qt::Key_Left:
    case Qt::Key_PageUp: swipe(false); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // Return, Enter and Space act as the primary button, whichever one it is on this page.
    case Qt::Key_Space: pressPrimaryButton(); break;
    case Qt::Key_Escape: m_controller->dismissButtonAction(); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void HelpView::mousePressEvent(QMouseEvent* event) {
    // Only left presses inside the help area start a drag; any other press goes to the base
    // handler.
    if (event->button() != Qt::LeftButton || !helpArea().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Catch a sliding page where it is.
    if (m_slide->state() == QAbstractAnimation::Running) {
        m_slide->stop();
        if (m_pendingSwipe) m_controller->didFinishAnimating(*std::exchange(m_pendingSwipe, std::nullopt), true);
    }
    // Drag state: the pointer and page position at the press, plus a clock that times each move
    // for the release speed.
    m_pressed = true;
    m_dragging = false;
    m_pressPos = m_lastPos = event->position();
    m_pressPosition = m_position;
    m_velocity = 0;
    m_moveClock.start();
    event->accept();
}

void HelpView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed) return;
    const QPointF pos = event->position();
    // Only horizontal travel beyond 8 px turns the press into a drag; anything smaller still
    // counts as a click on release.
    if (!m_dragging && std::abs(pos.x() - m_pressPos.x()) > kTapSlop) m_dragging = true;
    if (!m_dragging) return;
    const double pageWidth = std::max(1, helpArea().width());
    const double last = m_controller->pageCount() - 1;
    // Moving the pointer left moves forward: on a 900 px page, dragging 225 px left from page 0
    // gives 0.25.
    double position = m_pressPosition + (m_pressPos.x() - pos.x()) / pageWidth;
    if (position < 0) position *= kRubberBand;
    else if (position > last) position = last + (position - last) * kRubberBand;
    // The clock restarts on every move, so the velocity is the last step's pages per second,
    // positive toward later pages. The 1 ms floor prevents a division by zero.
    const double seconds = std::max(0.001, m_moveClock.restart() / 1000.0);
    m_velocity = (m_lastPos.x() - pos.x()) / pageWidth / seconds;
    m_lastPos = pos;
    m_position = position;
    update();
    event->accept();
}

void HelpView::mouseReleaseEvent(QMouseEvent* event) {
    // A release without a matching left press is ignored.
    if (!m_pressed || event->button() != Qt::LeftButton) return;
    m_pressed = false;
    event->accept();
    const int current = m_controller->currentPage();
    if (!m_dragging) {
        // A click first returns any half-caught slide to the current page, then asks the
        // controller to move on a page.
        if (std::abs(m_position - current) > 1e-6) slideTo(current, false);
        m_controller->gotoNextPage();  // a click on the page
        return;
    }
    m_dragging = false;
    // A drag that ended a while ago carries no speed.
    if (m_moveClock.elapsed() > 120) m_velocity = 0;
    // Example: 0.25 past the current page with no speed beats 0.22 and goes to the next page, and
    // 0.1 at 2 pages per second flicks on too. At either end value_or keeps the current page, and
    // the view slides back.
    const double offset = m_position - current;
    int target = current;
    if (offset > kSettleFraction || (offset > 0 && m_velocity > kFlickSpeed))
        target = m_controller->viewControllerAfter(current).value_or(current);
    else if (offset < -kSettleFraction || (offset < 0 && m_velocity < -kFlickSpeed))
        target = m_controller->viewControllerBefore(current).value_or(current);
    // This is reported as a swipe even when it returns to the same page; finishSlide then reports
    // it as no change.
    slideTo(target, true);
}

void HelpView::fadeOutAndClose() {
    // A second dismiss request during the fade does nothing.
    if (m_closing) return;
    m_closing = true;
    // Hides the overlay, tells the controller the dismissal is done, then deletes the overlay once
    // control returns to the event loop.
    auto finish = [this] {
        hide();
        m_controller->dismissalCompleted();
        deleteLater();
    };
    if (!m_animate) {
        finish();
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(1);
    setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(kFadeMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, this, finish);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void HelpView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, height());
    bg.setColorAt(0, QColor(22, 29, 46));
    bg.setColorAt(1, QColor(8, 10, 18));
    p.fillRect(rect(), bg);

    const QRect area = helpArea();
    p.save();
    p.setClipRect(area);
    // Only the page at floor(m_position) and the next one can be in view. At 1.3 in a 900 px area,
    // page 1 starts 270 px left of the area and page 2 starts 630 px into it.
    const int first = static_cast<int>(std::floor(m_position));
    for (int page = first; page <= first + 1; ++page) {
        // At rubber-band positions below 0 or past the last page, the page that does not exist is
        // skipped.
        if (page < 0 || page >= m_controller->pageCount()) continue;
        const double x = area.x() + (page - m_position) * area.width();
        const QRectF pageRect(x, area.y(), area.width(), area.height());
        // Each page draws only inside its own part of the help area.
        const QRectF visible = pageRect.intersected(QRectF(area));
        if (visible.width() < 0.5) continue;
        p.save();
        p.setClipRect(visible, Qt::IntersectClip);
        paintPage(p, pageRect, page);
        p.restore();
    }
    p.restore();
    // The dots are drawn after the restore, outside the help-area clip.
    paintIndicator(p);
}

void HelpView::paintPage(QPainter& p, const QRectF& area, int page) {
    const auto& info = HelpViewController::pages().at(page);
    // The text block below the art takes 30% of the height, kept within 110 to 170 px. A 674 px
    // area gives 170 px, a 32 px title and 18 px body text.
    const double textBlock = std::clamp(area.height() * 0.3, 110.0, 170.0);
    const QRectF art = area.adjusted(24, 12, -24, -textBlock);
    // The picture sits on a soft card.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 10));
    p.drawRoundedRect(art.adjusted(-12, -8, 12, 8), 18, 18);
    p.restore();
    HelpPageArt::paint(p, art.adjusted(12, 12, -12, -12), page);

    const QRectF text(area.x() + 40, art.bottom() + 22, area.width() - 80, textBlock - 22);
    QFont title(QStringLiteral("Liberation Sans"));
    title.setPixelSize(static_cast<int>(std::clamp(area.height() / 16.0, 22.0, 32.0)));
    title.setWeight(QFont::Bold);
    p.setFont(title);
    p.setPen(Qt::white);
    const QFontMetricsF titleMetrics(title);
    p.drawText(QRectF(text.x(), text.y(), text.width(), titleMetrics.height()), Qt::AlignHCenter | Qt::AlignTop,
               info.title);
    QFont body(QStringLiteral("Liberation Sans"));
    body.setPixelSize(static_cast<int>(std::clamp(area.height() / 30.0, 14.0, 18.0)));
    p.setFont(body);
    p.setPen(QColor(184, 192, 208));
    // The body text wraps within at most 620 px, centred under the title.
    const double bodyWidth = std::min(text.width(), 620.0);
    p.drawText(QRectF(text.center().x() - bodyWidth / 2, text.y() + titleMetrics.height() + 10, bodyWidth,
                      text.height() - titleMetrics.height() - 10),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, info.text);
}

void HelpView::paintIndicator(QPainter& p) {
    const int count = m_controller->pageCount();
    const double dot = 8, gap = 10;
    const double total = count * dot + (count - 1) * gap;
    // The dots sit 22 px into the 44 px primary-button row, on its centre line. Six pages make a
    // row 98 px wide, centred in the overlay.
    const double y = height() - 66 + 22;
    double x = width() / 2.0 - total / 2 + dot / 2;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i, x += dot + gap) {
        // The lit dot follows the controller's pageIndicator, not m_position.
        p.setBrush(i == m_controller->pageIndicator() ? QColor(255, 255, 255) : QColor(255, 255, 255, 70));
        p.drawEllipse(QPointF(x, y), dot / 2, dot / 2);
    }
}
