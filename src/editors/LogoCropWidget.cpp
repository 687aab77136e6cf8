/*
 * Shows a picture for cutting out a logo. LogoCropCanvas fits the picture into its area, dims
 * everything outside the controller's rectangle and draws the frame with corner handles. It also
 * turns mouse, wheel and key input from widget pixels into picture pixels before calling the
 * controller. LogoCropWidget owns the controller, adds a hint and the Cancel and OK buttons, and
 * ends through accept or reject. Only accept emits cropped with the whole-pixel rectangle, and
 * both then emit finished. Closing it any other way counts as reject.
 */
#include "editors/LogoCropWidget.h"

#include "app/AppLook.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {
// A corner is grabbed this close to it (widget pixels).
constexpr double kCornerReach = 12;
// This is the side of the square handle drawn at each corner, in widget pixels.
constexpr double kHandleSize = 9;
// One wheel notch or one + or - sizes the rectangle by this factor.
constexpr double kSizeStep = 1.06;
// The arrow keys move this many widget pixels, ten times as many with Shift.
constexpr double kKeyStep = 1;
constexpr double kShiftKeyStep = 10;
}  // namespace

// The picture, fitted into the widget, with the rectangle over it. Turns the mouse,
// wheel and keys into the controller's moves and sizes.
class LogoCropCanvas final : public QWidget {
public:
    LogoCropCanvas(const QImage& picture, LogoCropController& controller, QWidget* parent)
        : QWidget(parent), m_picture(picture), m_controller(controller) {
        setObjectName(QStringLiteral("cropCanvas"));
        // Strong focus lets both Tab and a click give the canvas the arrow and +/- keys.
        setFocusPolicy(Qt::StrongFocus);
        // Mouse tracking delivers moves with no button held, which updateCursor uses to show the
        // grab cursors.
        setMouseTracking(true);
        setMinimumSize(LogoCropWidget::kSmallestCanvas);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    QSize sizeHint() const override {
        // The picture is fitted into the largest canvas with its shape kept, and the result is
        // never smaller than the smallest canvas.
        const QSize fitted = m_picture.size().scaled(LogoCropWidget::kLargestCanvas, Qt::KeepAspectRatio);
        return fitted.expandedTo(LogoCropWidget::kSmallestCanvas);
    }

    // Widget pixels per picture pixel, and where the picture lies in the widget.
    double scale() const {
        if (m_picture.isNull()) return 1;
        // The smaller ratio fits the whole picture. A 400 x 300 canvas over a 2000 x 1000 picture
        // gives min(0.2, 0.3) = 0.2.
        return std::min(double(width()) / m_picture.width(), double(height()) / m_picture.height());
    }
    QRectF pictureRect() const {
        const QSizeF size = QSizeF(m_picture.size()) * scale();
        // The picture is centred with equal margins. In the example above it is shown 400 x 200 at
        // (0, 50).
        return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    }
    // In that example, widget point (100, 70) becomes picture point (100 / 0.2, 20 / 0.2) = (500,
    // 100).
    QPointF toPicture(QPointF point) const { return (point - pictureRect().topLeft()) / scale(); }
    QRectF toWidget(const QRectF& rect) const {
        return QRectF(pictureRect().topLeft() + rect.topLeft() * scale(), rect.size() * scale());
    }

    // Handles a move or size key; false for any other key.
    bool takeKey(const QKeyEvent& event) {
        // Dividing by the scale keeps a key press the same distance on screen at any zoom. At
        // scale 0.2 one press moves the frame 5 picture pixels, and 50 with Shift.
        const double step = (event.modifiers() & Qt::ShiftModifier ? kShiftKeyStep : kKeyStep) / scale();
        switch (event.key()) {
        case Qt::Key_Left: m_controller.moveBy(QPointF(-step, 0)); break;
        case Qt::Key_Right: m_controller.moveBy(QPointF(step, 0)); break;
        case Qt::Key_Up: m_controller.moveBy(QPointF(0, -step)); break;
        case Qt::Key_Down: m_controller.moveBy(QPointF(0, step)); break;
        // The = and _ keys are accepted alongside + and -, because on many layouts they are the
        // same keys without and with Shift.
        case Qt::Key_Plus:
        case Qt::Key_Equal: m_controller.scaleBy(kSizeStep); break;
        case Qt::Key_Minus:
        case Qt::Key_Underscore: m_controller.scaleBy(1 / kSizeStep); break;
        default: return false;
        }
        update();
        return true;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Base));
        const QRectF picture = pictureRect();
        p.drawImage(picture.topLeft(), shownPicture(picture.size().toSize()));
        const QRectF crop = toWidget(m_controller.rect());
        // What is cut away is dimmed.
        QPainterPath outside;
        outside.addRect(picture);
        outside.addRect(crop);
        // With odd-even filling, the area inside both rectangles stays unfilled, so only the
        // picture outside the crop is darkened.
        outside.setFillRule(Qt::OddEvenFill);
        p.fillPath(outside, QColor(0, 0, 0, 140));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(crop);
        p.setPen(QPen(QColor(0, 0, 0, 160), 1));
        p.setBrush(Qt::white);
        // Each handle is centred on its corner, so half of it lies outside the frame.
        for (const QPointF corner : {crop.topLeft(), crop.topRight(), crop.bottomLeft(), crop.bottomRight()})
            p.drawRect(QRectF(corner - QPointF(kHandleSize / 2, kHandleSize / 2), QSizeF(kHandleSize, kHandleSize)));
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
        setFocus(Qt::MouseFocusReason);
        const QPointF at = event->position();
        // A corner within reach wins over moving. A press outside both the frame and its corners
        // starts neither, so the following moves only update the cursor.
        m_corner = cornerAt(at);
        m_moving = !m_corner && toWidget(m_controller.rect()).contains(at);
        m_last = at;
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        const QPointF at = event->position();
        if (m_corner) {
            // The corner follows the pointer in picture pixels, and the controller keeps the shape
            // and the bounds.
            m_controller.dragCorner(*m_corner, toPicture(at));
        } else if (m_moving) {
            // The frame moves by the pointer's change since the last event. m_last still advances
            // when the controller stops the frame at an edge, so the frame moves back as soon as
            // the pointer does.
            m_controller.moveBy((at - m_last) / scale());
        } else {
            // With no drag going on, a move only changes the cursor.
            updateCursor(at);
            return;
        }
        m_last = at;
        update();
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
        m_corner.reset();
        m_moving = false;
        updateCursor(event->position());
    }

    void wheelEvent(QWheelEvent* event) override {
        // Only over the picture: elsewhere the wheel means nothing here.
        if (!pictureRect().contains(event->position())) return event->ignore();
        // angleDelta counts 120 per standard notch. Half a notch from a touchpad gives 0.5, which
        // scales by 1.06 to the power 0.5.
        const double notches = event->angleDelta().y() / 120.0;
        // Purely horizontal wheel motion is ignored here and so passes to the parent.
        if (notches == 0) return event->ignore();
        m_controller.scaleBy(std::pow(kSizeStep, notches));
        update();
        event->accept();
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (!takeKey(*event)) QWidget::keyPressEvent(event);
    }

private:
    // The picture at the size it is shown, made once per size: a camera photo of many
    // megapixels is not scaled again for every move of the frame.
    const QImage& shownPicture(QSize size) {
        // The picture is rescaled only when the shown size changes. An empty size keeps the last
        // scaled image.
        if (m_shown.size() != size && !size.isEmpty())
            m_shown = m_picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return m_shown;
    }

    std::optional<LogoCropController::Corner> cornerAt(QPointF at) const {
        using Corner = LogoCropController::Corner;
        const QRectF crop = toWidget(m_controller.rect());
        const std::pair<QPointF, Corner> corners[] = {{crop.topLeft(), Corner::TopLeft},
                                                      {crop.topRight(), Corner::TopRight},
                                                      {crop.bottomLeft(), Corner::BottomLeft},
                                                      {crop.bottomRight(), Corner::BottomRight}};
        // Corners are tested in the listed order, so when a small frame puts two corners within
        // reach, the first one listed wins.
        for (const auto& [point, corner] : corners)
            if (std::hypot(at.x() - point.x(), at.y() - point.y()) <= kCornerReach) return corner;
        return std::nullopt;
    }

    void updateCursor(QPointF at) {
        using Corner = LogoCropController::Corner;
        const std::optional<Corner> corner = cornerAt(at);
        // TopLeft and BottomRight share the falling-diagonal cursor; the other two corners share
        // the rising one.
        if (corner)
            setCursor(*corner == Corner::TopLeft || *corner == Corner::BottomRight ? Qt::SizeFDiagCursor
                                                                                    : Qt::SizeBDiagCursor);
        else if (toWidget(m_controller.rect()).contains(at))
            setCursor(Qt::SizeAllCursor);
        else
            unsetCursor();
    }

    const QImage& m_picture;
    QImage m_shown;
    LogoCropController& m_controller;
    std::optional<LogoCropController::Corner> m_corner;
    bool m_moving = false;
    QPointF m_last;
};

LogoCropWidget::LogoCropWidget(const QImage& picture, QSize logoSize, QWidget* parent)
    : QWidget(parent), m_picture(picture), m_controller(picture.size(), logoSize) {
    setWindowTitle(tr("Crop Logo"));
    m_canvas = new LogoCropCanvas(m_picture, m_controller, this);
    auto* hint = new QLabel(tr("Drag the frame to move it. Drag a corner, or turn the wheel over the picture, to "
                               "size it. Arrow keys move it, + and - size it."));
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1; font-size: 11px").arg(QLatin1String(AppLook::kSecondaryText)));

    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName(QStringLiteral("cropCancel"));
    cancel->setAutoDefault(true);  // Enter on a focused button presses that button
    auto* ok = new QPushButton(tr("OK"));
    ok->setObjectName(QStringLiteral("cropOk"));
    ok->setAutoDefault(true);
    connect(cancel, &QPushButton::clicked, this, &LogoCropWidget::reject);
    connect(ok, &QPushButton::clicked, this, &LogoCropWidget::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_canvas, 1);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    // The canvas starts with focus so the arrow keys work at once.
    m_canvas->setFocus();
}

LogoCropWidget::~LogoCropWidget() = default;

QWidget* LogoCropWidget::canvas() const { return m_canvas; }

QRectF LogoCropWidget::rectOnCanvas() const { return m_canvas->toWidget(m_controller.rect()); }

double LogoCropWidget::canvasScale() const { return m_canvas->scale(); }

void LogoCropWidget::accept() {
    // m_finished makes accept and reject act only once. close() below leads to closeEvent and
    // another call to reject, which returns here straight away.
    if (m_finished) return;
    m_finished = true;
    // cropped is emitted before finished, so a listener of finished already has the rectangle.
    emit cropped(m_controller.cropRect());
    emit finished();
    close();
}

void LogoCropWidget::reject() {
    if (m_finished) return;
    m_finished = true;
    emit finished();
    close();
}

void LogoCropWidget::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    // These keys arrive here whenever the focused child leaves them unhandled. The canvas does,
    // because takeKey returns false for them.
    case Qt::Key_Enter: accept(); return;
    case Qt::Key_Escape: reject(); return;
    default:
        // Keys the focused button did not take still move and size the frame.
        if (!m_canvas->takeKey(*event)) QWidget::keyPressEvent(event);
    }
}

void LogoCropWidget::closeEvent(QCloseEvent* event) {
    // Closed any other way (its close box, the board editor, a quit): a crop nobody
    // said OK to is not taken.
    reject();
    QWidget::closeEvent(event);
}
