#include "capture/ProgressHudWidget.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <cmath>

namespace {
constexpr int kMargin = 20;
constexpr int kIndicator = 37;
constexpr int kMinWidth = 175;
constexpr int kMinHeight = 125;
constexpr int kDetailsWidth = 260;
const QColor kBezel(40, 40, 40, 235);

QFont labelFont(const QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.15);
    return f;
}

bool hasIndicator(ProgressHud::Mode mode) { return mode != ProgressHud::Mode::Text; }
}  // namespace

ProgressHudWidget::ProgressHudWidget(QWidget* view) : QWidget(view), m_button(new QPushButton(this)) {
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(view->rect());
    view->installEventFilter(this);
    m_button->hide();
    m_button->setStyleSheet(
        "QPushButton { color: white; background: rgba(255,255,255,40); border: 1px solid white; border-radius: 4px;"
        " padding: 4px 18px; }");
    QObject::connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_buttonAction) m_buttonAction();
    });
    m_spin.setInterval(80);
    QObject::connect(&m_spin, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % 12;
        update();
    });
    raise();
    show();
}

void ProgressHudWidget::setState(const ProgressHud::State& state, std::function<void()> buttonAction) {
    m_state = state;
    m_buttonAction = std::move(buttonAction);
    if (state.mode == ProgressHud::Mode::Indeterminate) m_spin.start();
    else m_spin.stop();
    m_button->setText(state.buttonTitle);
    m_button->setVisible(state.mode == ProgressHud::Mode::Text && !state.buttonTitle.isEmpty());
    layoutButton();
    raise();
    update();
}

void ProgressHudWidget::dismiss() {
    m_spin.stop();
    if (parentWidget()) parentWidget()->removeEventFilter(this);
    hide();
    deleteLater();
}

QRect ProgressHudWidget::bezelRect() const {
    const QFontMetrics label(labelFont(this));
    const QFontMetrics small(font());
    int width = std::max(kMinWidth, label.horizontalAdvance(m_state.label) + 2 * kMargin);
    int height = kMargin;
    if (hasIndicator(m_state.mode)) height += kIndicator + 12;
    if (!m_state.label.isEmpty()) height += label.height();
    if (!m_state.details.isEmpty()) {
        const QRect r = small.boundingRect(QRect(0, 0, kDetailsWidth, 1000), Qt::TextWordWrap | Qt::AlignHCenter,
                                           m_state.details);
        width = std::max(width, r.width() + 2 * kMargin);
        height += 8 + r.height();
    }
    if (!m_button->isHidden()) height += 12 + m_button->sizeHint().height();
    height = std::max(kMinHeight, height + kMargin);
    width = std::min(width, std::max(kMinWidth, this->width() - 20));
    return QRect((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

void ProgressHudWidget::layoutButton() {
    if (!!m_button->isHidden()) return;
    const QRect bezel = bezelRect();
    const QSize size = m_button->sizeHint();
    m_button->setGeometry(bezel.center().x() - size.width() / 2, bezel.bottom() - kMargin - size.height(),
                          size.width(), size.height());
}

bool ProgressHudWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutButton();
    }
    return QWidget::eventFilter(watched, event);
}

void ProgressHudWidget::mousePressEvent(QMouseEvent* event) { event->accept(); }
void ProgressHudWidget::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void ProgressHudWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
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
            c.setAlphaF(0.15 + 0.85 * double((i + 12 - m_step) % 12) / 11.0);
            p.save();
            p.translate(indicator.center());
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
        p.drawText(area, Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop, m_state.details);
    }
}
