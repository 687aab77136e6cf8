/*
 * Shows one external screen's arena board as a frameless full-screen window. The board's frame,
 * boxes and captions are painted once per window size into a cached image. Each paint copies that
 * image and then draws the controller's current label texts over it. The controller's change
 * handler calls update(), so any text or frame change schedules a repaint, and every resize first
 * hands the new size to the controller as its frame.
 */
#include "main_screen/ExternalScreenView.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <cmath>

namespace {
const QColor kBoardColor(48, 48, 48);

// Scales the layout's font size by the view's scale factor, never below 1 pixel, then shrinks the
// pixel size and elides the text to fit; for example, a 20-point style at scale 1.5 starts from 30
// pixels.
void drawText(QPainter& p, const QString& text, const ExternalScreenLayout::Text& style, const QRectF& view) {
    const QRectF rect = ExternalScreenLayout::placedRect(style.rect, view);
    const double s = ExternalScreenLayout::scaleFactor(view.size());
    const int size = std::max(1, static_cast<int>(std::lround(style.fontSize * s)));
    // Fitted a little inside the box, so a long text does not touch its edges.
    const QSizeF room = rect.adjusted(3 * s, 0, -3 * s, 0).size();
    const QFont font = ExternalScreenLayout::textFont(
        style.fontName, ExternalScreenLayout::fittedPixelSize(style.fontName, size, text, room), text);
    p.setFont(font);
    p.setPen(style.color);
    p.drawText(rect, static_cast<int>(style.alignment), ExternalScreenLayout::fittedText(font, text, room.width()));
}
}  // namespace

ExternalScreenView::ExternalScreenView(QScreen* screen, const QRect& geometry,
                                       std::unique_ptr<ExternalScreenViewController> controller)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_controller(std::move(controller)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The camera window decides when the program ends, not a board left open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(tr("Vardlo Scoreboard"));
    setCursor(Qt::BlankCursor);
    m_controller->setChangeHandler([this] { update(); });
    if (screen) setScreen(screen);
    setGeometry(geometry);
    // Set before any resize event arrives, so the controller's scale matches the window from its
    // first paint.
    m_controller->setFrame(QRectF(QPointF(0, 0), geometry.size()));
    showFullScreen();
}

// Cleared because the controller is destroyed after this body, so no change reported from then on
// calls update() on this widget.
ExternalScreenView::~ExternalScreenView() { m_controller->setChangeHandler({}); }

void ExternalScreenView::setScreenGeometry(const QRect& geometry) {
    setGeometry(geometry);
    if (isFullScreen()) showFullScreen();  // the window manager resizes it to the new screen
}

void ExternalScreenView::resizeEvent(QResizeEvent* event) {
    m_controller->setFrame(QRectF(QPointF(0, 0), event->size()));
    QWidget::resizeEvent(event);
}

const QImage& ExternalScreenView::background() {
    const QRectF view(QPointF(0, 0), size());
    // The cached image is reused while its size matches; any other size rebuilds it here, inside
    // the paint that follows the resize.
    if (m_background.size() == size()) return m_background;
    m_background = QImage(size(), QImage::Format_RGB32);
    m_background.fill(Qt::black);  // the bars beside a board of another shape
    QPainter p(&m_background);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = ExternalScreenLayout::scaleFactor(view.size());
    const QRectF board = ExternalScreenLayout::boardRect(view);
    const double border = ExternalScreenLayout::kBorderWidth * s;
    p.fillRect(board, Qt::white);
    // The dark fill is inset by the scaled border width, leaving a white frame of that width
    // around the board.
    p.fillRect(board.adjusted(border, border, -border, -border), kBoardColor);
    for (const ExternalScreenLayout::Box& box : ExternalScreenLayout::boxes()) {
        const QRectF r = box.rect;
        // Box rectangles are in layout units from the board's top-left corner; at scale 2, a box
        // at (10, 20) lands 20 and 40 pixels from that corner.
        p.fillRect(QRectF(board.left() + r.left() * s, board.top() + r.top() * s, r.width() * s, r.height() * s), Qt::black);
    }
    for (const auto& [text, style] : ExternalScreenLayout::captions()) drawText(p, text, style, view);
    return m_background;
}

void ExternalScreenView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, background());
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF view(QPointF(0, 0), size());
    for (const ExternalScreenLayout::Label& label : ExternalScreenLayout::labels())
        drawText(p, m_controller->text(label.element), label.style, view);
}
